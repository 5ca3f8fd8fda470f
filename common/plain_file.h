#pragma once

#include <QByteArray>
#include <QString>

class QFile;

// A full timetable is about 16 KiB; a data file larger than this is no file the programs wrote.
inline constexpr qint64 kMaxDataFileBytes = 1024 * 1024;

enum class PlainFileStatus {
    Ok,
    Missing,    // nothing of that name
    Unreadable, // there, but it cannot be opened or read (no permission, an I/O error)
    NotPlain,   // a folder, a device, a named pipe or a socket: never read, so never waited on
    TooLarge,   // more bytes than the limit: only the first ones were read
};

// Opens a regular file for reading into file. The file is opened without waiting (a named pipe without a
// writer would block for good) and judged on the open descriptor, so what is read is what was checked.
// A path given as text reaches a file whose name is GBK bytes too (see file_name_bytes.h).
PlainFileStatus openPlainFile(const QString& path, QFile& file);

struct PlainFileRead {
    PlainFileStatus status = PlainFileStatus::Missing;
    // The whole file when Ok; its first maxBytes when TooLarge; else nothing.
    QByteArray bytes;
};

// Reads a regular file, and of a larger one than maxBytes only its first maxBytes: its size is in other
// hands, and a read must take a bounded time and memory whatever it is. A reader that can use what a
// damaged file holds takes those bytes as such a file; one that cannot takes TooLarge as unreadable.
PlainFileRead readPlainFile(const QString& path, qint64 maxBytes = kMaxDataFileBytes);

// The reason in words for a message: "不是普通文件" and the like.
QString plainFileProblem(PlainFileStatus status);
