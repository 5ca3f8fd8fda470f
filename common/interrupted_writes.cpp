#include "common/interrupted_writes.h"

#include "common/file_descriptor.h"
#include "common/file_name_bytes.h"
#include "common/temporary_name.h"

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

QStringList removeInterruptedWrites(const QString& folder) {
    QStringList notRemoved;
    if (folder.isEmpty()) {
        return notRemoved;
    }
    const int fd =
        openRetrying(AT_FDCWD, nameBytes::pathBytes(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return notRemoved;
    }
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return notRemoved;
    }
    // The names are taken as the file system holds them, so that one that is no valid text still goes; they
    // are all read before any goes, as removing entries while the folder is read may skip others.
    std::vector<QByteArray> marked;
    while (const dirent* entry = ::readdir(dir)) {
        if (QByteArray name(entry->d_name); isTemporaryName(name)) {
            marked.push_back(std::move(name));
        }
    }
    for (const QByteArray& name : marked) {
        struct stat info {};
        if (::fstatat(fd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) {
            continue;
        }
        if (::unlinkat(fd, name.constData(), 0) != 0 && errno != ENOENT) {
            notRemoved << folder + QLatin1Char('/') + nameBytes::toText(name);
        }
    }
    ::closedir(dir);
    return notRemoved;
}
