#include "common/atomic_file.h"

#include "common/descriptor_writes.h"
#include "common/file_problem.h"
#include "common/folder_sync.h"
#include "common/plain_file.h"
#include "common/temporary_name.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Once the rename is done the new file is what every reader sees: the write has happened. The folder's
// sync only makes it survive a power cut, so a folder that cannot be opened for it (one that may be
// written but not read) or a sync that fails never turns a done write into a reported failure, which
// would leave the program believing the old content while the file holds the new one.
void syncAfterRename(const QString& path) {
    if (const FileResult synced = syncFolderOf(path); !synced) {
        qWarning("written, but the folder could not be synced: %s: %s", qPrintable(path),
                 qPrintable(synced.error));
    }
}

// The file a write replaces. A data file that its owner made a link to a file elsewhere is written where
// the link points, beside that file; a chain of links that never ends leaves the name itself.
QString fileToReplace(const QString& path) {
    QFileInfo info(path);
    int depth = 128;
    while (--depth > 0 && info.isSymLink()) {
        info.setFile(info.symLinkTarget());
    }
    return depth > 0 ? info.absoluteFilePath() : QFileInfo(path).absoluteFilePath();
}

mode_t modeOf(QFileDevice::Permissions p) {
    mode_t mode = 0;
    mode |= (p & (QFileDevice::ReadOwner | QFileDevice::ReadUser)) ? S_IRUSR : 0;
    mode |= (p & (QFileDevice::WriteOwner | QFileDevice::WriteUser)) ? S_IWUSR : 0;
    mode |= (p & (QFileDevice::ExeOwner | QFileDevice::ExeUser)) ? S_IXUSR : 0;
    mode |= (p & QFileDevice::ReadGroup) ? S_IRGRP : 0;
    mode |= (p & QFileDevice::WriteGroup) ? S_IWGRP : 0;
    mode |= (p & QFileDevice::ExeGroup) ? S_IXGRP : 0;
    mode |= (p & QFileDevice::ReadOther) ? S_IROTH : 0;
    mode |= (p & QFileDevice::WriteOther) ? S_IWOTH : 0;
    mode |= (p & QFileDevice::ExeOther) ? S_IXOTH : 0;
    return mode;
}

// Fills the temporary file open as fd; a failure says why.
using Filler = std::function<FileResult(int fd)>;

// A temporary file beside a target: removed again unless it was renamed over the target.
class Temporary {
public:
    Temporary(int folder, QByteArray target) : folder_(folder), target_(std::move(target)) {}
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    ~Temporary() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (!renamed_ && !name_.isEmpty()) {
            ::unlinkat(folder_, name_.constData(), 0);
        }
        if (folder_ >= 0) {
            ::close(folder_);
        }
    }
    // Opens the folder and makes the file in it; 0, or the error number.
    static int make(const QString& target, mode_t mode, std::optional<Temporary>& made) {
        const QFileInfo where(target);
        int folder = -1;
        do {
            folder =
                ::open(QFile::encodeName(where.absolutePath()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        } while (folder < 0 && errno == EINTR);
        if (folder < 0) {
            return errno;
        }
        made.emplace(folder, QFile::encodeName(where.fileName()));
        made->fd_ = createTemporaryFor(folder, made->target_, mode, made->name_);
        if (made->fd_ < 0) {
            const int why = errno;
            made->name_.clear();
            return why;
        }
        return 0;
    }
    int fd() const { return fd_; }
    // Syncs and closes the file and renames it over the target; 0, or the error number.
    int commit() {
        // The bytes reach the disk before the name does, so a power cut leaves the old file or the new one.
        if (::fsync(fd_) != 0 && errno != EINVAL && errno != ENOTSUP) {
            return errno;
        }
        const int closed = ::close(fd_);
        fd_ = -1;
        if (closed != 0 && errno != EINTR) {
            return errno;
        }
        if (::renameat(folder_, name_.constData(), folder_, target_.constData()) != 0) {
            return errno;
        }
        renamed_ = true;
        return 0;
    }

private:
    int folder_;
    QByteArray target_;
    QByteArray name_;
    int fd_ = -1;
    bool renamed_ = false;
};

// Writes the new content of path into a temporary file beside the file it replaces and renames it over that
// file. A new file is made with the permissions given, or else those of the file it replaces, or else the
// default ones within the umask; none of the content is in it before they are set.
FileResult replaceThroughTemporary(const QString& path, std::optional<QFileDevice::Permissions> permissions,
                                   const Filler& fill) {
    const QString target = fileToReplace(path);
    const QByteArray targetPath = QFile::encodeName(target);
    struct stat existing {};
    const bool exists = ::stat(targetPath.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        return FileResult::failure(fileProblem(EISDIR));
    }
    // A data file made read-only is one its owner does not want changed.
    if (exists && ::access(targetPath.constData(), W_OK) != 0) {
        return FileResult::failure(fileProblem(errno));
    }
    const bool ownMode = permissions.has_value() || exists;
    std::optional<Temporary> temporary;
    if (const int why = Temporary::make(target, ownMode ? 0600 : 0666, temporary); why != 0) {
        return FileResult::failure(fileProblem(why));
    }
    if (ownMode &&
        ::fchmod(temporary->fd(), permissions ? modeOf(*permissions) : existing.st_mode & 0777) != 0) {
        return FileResult::failure(fileProblem(errno));
    }
    if (FileResult filled = fill(temporary->fd()); !filled) {
        return filled;
    }
    if (const int why = temporary->commit(); why != 0) {
        return FileResult::failure(fileProblem(why));
    }
    temporary.reset();
    syncAfterRename(target);
    return FileResult::success();
}

FileResult writeBytes(const QString& path, const QByteArray& bytes,
                      std::optional<QFileDevice::Permissions> permissions) {
    return replaceThroughTemporary(path, permissions, [&bytes](int fd) {
        return writeAll(fd, bytes.constData(), bytes.size()) ? FileResult::success()
                                                             : FileResult::failure(fileProblem(errno));
    });
}

} // namespace

FileResult writeFileAtomically(const QString& path, const QByteArray& bytes) {
    return writeBytes(path, bytes, std::nullopt);
}

FileResult writeFileAtomically(const QString& path, const QByteArray& bytes,
                               QFileDevice::Permissions permissions) {
    return writeBytes(path, bytes, permissions);
}

FileResult copyFileAtomically(const QString& src, const QString& dst) {
    const QFileInfo from(src);
    const QFileInfo to(dst);
    if (to.exists() && from.canonicalFilePath() == to.canonicalFilePath()) {
        return FileResult::success();
    }
    // Only a regular file is copied: a named pipe or a device would be waited on or read for ever.
    QFile in;
    if (const PlainFileStatus opened = openPlainFile(src, in); opened != PlainFileStatus::Ok) {
        return FileResult::failure(plainFileProblem(opened));
    }
    return replaceThroughTemporary(dst, std::nullopt, [&in](int fd) {
        // Sound and video files can be large: they go across in pieces, never whole in memory.
        constexpr qint64 kPiece = 1 << 20;
        while (!in.atEnd()) {
            const QByteArray piece = in.read(kPiece);
            if (in.error() != QFileDevice::NoError || piece.isEmpty()) {
                return FileResult::failure(in.errorString());
            }
            if (!writeAll(fd, piece.constData(), piece.size())) {
                return FileResult::failure(fileProblem(errno));
            }
        }
        return FileResult::success();
    });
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
