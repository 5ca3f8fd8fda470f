#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// The outcome of a file operation: what failed is said in plain words for the message box.
struct FileResult {
    bool ok = true;
    QString error;

    static FileResult success() { return {}; }
    static FileResult failure(QString why) { return {false, std::move(why)}; }
    explicit operator bool() const { return ok; }
};

// Writes bytes to a temporary file beside path and renames it over path, so a failed write leaves the
// old file whole; the new file's mode, owner and group follow replacement_file.h. Success means the rename
// was done; the folder is then synced as far as it can be.
FileResult writeFileAtomically(const QString& path, const QByteArray& bytes);
// The same, the new file getting the given permissions before any byte is written into it.
FileResult writeFileAtomically(const QString& path, const QByteArray& bytes,
                               QFileDevice::Permissions permissions);

// Copies src over dst through a temporary file and a rename; a copy onto the same file does nothing.
FileResult copyFileAtomically(const QString& src, const QString& dst);

// Removes path; a file that is already gone counts as removed.
FileResult removeFile(const QString& path);
