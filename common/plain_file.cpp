/*
 * Opens a path only if it is a regular file, and reads it with a cap on its size. openPlainFile
 * opens without blocking, checks the file's type with fstat on that same descriptor, and hands the
 * descriptor to a QFile. readPlainFile opens through it and reads at most maxBytes.
 * plainFileProblem gives the reason in words for each status.
 */
#include "common/plain_file.h"

#include "common/file_descriptor.h"
#include "common/file_name_bytes.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

PlainFileStatus openPlainFile(const QString& path, QFile& file) {
    const QByteArray name = nameBytes::pathBytes(path);
    const int fd = openRetrying(AT_FDCWD, name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // ENOENT and ENOTDIR both mean nothing stands at the path; any other failure, such as
        // EACCES, counts as Unreadable.
        return errno == ENOENT || errno == ENOTDIR ? PlainFileStatus::Missing : PlainFileStatus::Unreadable;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return PlainFileStatus::Unreadable;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return PlainFileStatus::NotPlain;
    }
    // On success the QFile owns the descriptor and closes it (AutoCloseHandle); on failure it is
    // closed here, so it is never leaked.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return PlainFileStatus::Unreadable;
    }
    return PlainFileStatus::Ok;
}

PlainFileRead readPlainFile(const QString& path, qint64 maxBytes) {
    PlainFileRead result;
    QFile file;
    result.status = openPlainFile(path, file);
    if (result.status != PlainFileStatus::Ok) {
        return result;
    }
    const qint64 size = file.size();
    // A size equal to the limit is still Ok: with maxBytes 1048576, a file of 1048576 bytes is
    // read whole, while one of 1048577 gives its first 1048576 bytes and TooLarge.
    const bool tooLarge = size > maxBytes;
    // What the file held when it was opened, up to the limit; the programs replace their files whole, never
    // append, so anything added later is no part of it.
    QByteArray bytes = file.read(tooLarge ? maxBytes : size);
    // On a read error the bytes are dropped, so Unreadable always comes with empty bytes.
    if (file.error() != QFileDevice::NoError) {
        result.status = PlainFileStatus::Unreadable;
    } else {
        result.status = tooLarge ? PlainFileStatus::TooLarge : PlainFileStatus::Ok;
        result.bytes = std::move(bytes);
    }
    return result;
}

QString plainFileProblem(PlainFileStatus status) {
    switch (status) {
    case PlainFileStatus::Ok:
        return {};
    case PlainFileStatus::Missing:
        return QString::fromUtf8("文件不存在");
    case PlainFileStatus::NotPlain:
        return QString::fromUtf8("不是普通文件");
    case PlainFileStatus::TooLarge:
        return QString::fromUtf8("文件太大");
    case PlainFileStatus::Unreadable:
        break;
    }
    return QString::fromUtf8("文件无法读取");
}
