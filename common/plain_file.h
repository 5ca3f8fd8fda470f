#pragma once

#include <QByteArray>
#include <QString>

// A full timetable is about 16 KiB; a data file larger than this is no file the programs wrote.
inline constexpr qint64 kMaxDataFileBytes = 1024 * 1024;

enum class PlainFileStatus {
    Ok,
    Missing,    // nothing of that name
    Unreadable, // there, but it cannot be opened or read (no permission, an I/O error)
    NotPlain,   // a folder, a device, a named pipe or a socket: never read, so never waited on
    TooLarge,   // more bytes than the limit
};

struct PlainFileRead {
    PlainFileStatus status = PlainFileStatus::Missing;
    QByteArray bytes;
};

// Reads a regular file of at most maxBytes. The file is opened without waiting (a named pipe without a
// writer would block for good) and judged on the open descriptor, so what is read is what was checked.
PlainFileRead readPlainFile(const QString& path, qint64 maxBytes = kMaxDataFileBytes);

// Whether a read failed on the file's kind or size rather than on its absence or on access to it.
inline bool isStrangeFile(PlainFileStatus status) {
    return status == PlainFileStatus::NotPlain || status == PlainFileStatus::TooLarge;
}
