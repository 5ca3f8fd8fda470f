#include "common/atomic_file.h"

#include "common/plain_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

namespace {

// The rename lives in the folder's own entries: a power cut before those reach the disk can bring the old
// file back, or none. A file system that cannot sync a folder has nothing to do.
bool syncFolderOf(const QString& path, QString& why) {
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    int rc = 0;
    do {
        rc = ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
    const int error = rc == 0 ? 0 : errno;
    ::close(fd);
    if (rc == 0 || error == EINVAL || error == ENOTSUP) {
        return true;
    }
    why = QString::fromLocal8Bit(std::strerror(error));
    return false;
}

QString plainFileProblem(PlainFileStatus status) {
    switch (status) {
    case PlainFileStatus::Missing:
        return QString::fromUtf8("文件不存在");
    case PlainFileStatus::NotPlain:
        return QString::fromUtf8("不是普通文件");
    case PlainFileStatus::TooLarge:
        return QString::fromUtf8("文件太大");
    default:
        return QString::fromUtf8("文件无法读取");
    }
}

} // namespace

FileResult writeFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return FileResult::failure(file.errorString());
    }
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return FileResult::failure(why);
    }
    if (!file.commit()) {
        return FileResult::failure(file.errorString());
    }
    QString why;
    if (!syncFolderOf(path, why)) {
        return FileResult::failure(why);
    }
    return FileResult::success();
}

FileResult copyFileAtomically(const QString& src, const QString& dst) {
    const QFileInfo from(src);
    const QFileInfo to(dst);
    if (to.exists() && from.canonicalFilePath() == to.canonicalFilePath()) {
        return FileResult::success();
    }
    // Only a regular file is copied: a named pipe or a device would be waited on or read for ever.
    const PlainFileRead in = readPlainFile(src, std::numeric_limits<qint64>::max() / 2);
    if (in.status != PlainFileStatus::Ok) {
        return FileResult::failure(plainFileProblem(in.status));
    }
    return writeFileAtomically(dst, in.bytes);
}

FileResult removeFile(const QString& path) {
    QFile file(path);
    if (!file.exists()) {
        return FileResult::success();
    }
    if (!file.remove()) {
        return FileResult::failure(file.errorString());
    }
    return FileResult::success();
}
