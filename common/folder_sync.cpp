#include "common/folder_sync.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

FileResult syncFolderOf(const QString& path) {
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return FileResult::failure(QString::fromLocal8Bit(std::strerror(errno)));
    }
    int rc = 0;
    do {
        rc = ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
    const int error = rc == 0 ? 0 : errno;
    ::close(fd);
    if (rc == 0 || error == EINVAL || error == ENOTSUP) {
        return FileResult::success();
    }
    return FileResult::failure(QString::fromLocal8Bit(std::strerror(error)));
}
