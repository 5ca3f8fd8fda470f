#include "common/atomic_file.h"

#include "common/descriptor_writes.h"
#include "common/file_descriptor.h"
#include "common/file_problem.h"
#include "common/plain_file.h"
#include "common/replacement_file.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

// Writes the new content of path through a replacement of the file it names (see replacement_file.h). A new
// file is made with the permissions given, else those of the plain file it replaces, else the default ones
// within the umask.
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
    const QFileInfo where(target);
    // Opened for its path alone: a folder that may be written but not read still takes the file.
    const Descriptor folder(openRetrying(AT_FDCWD, QFile::encodeName(where.absolutePath()).constData(),
                                         O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) {
        return FileResult::failure(fileProblem(errno));
    }
    ReplacementFile replacement(folder.get(), QFile::encodeName(where.fileName()));
    const std::optional<mode_t> mode =
        permissions ? std::optional<mode_t>(modeOf(*permissions)) : std::nullopt;
    if (const int why =
            replacement.create(exists && S_ISREG(existing.st_mode) ? &existing : nullptr, mode, 0666);
        why != 0) {
        return FileResult::failure(fileProblem(why));
    }
    if (FileResult filled = fill(replacement.fd()); !filled) {
        return filled;
    }
    if (const int why = replacement.commit(); why != 0) {
        return FileResult::failure(fileProblem(why));
    }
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
        return copyAll(in.handle(), fd) ? FileResult::success() : FileResult::failure(fileProblem(errno));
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
