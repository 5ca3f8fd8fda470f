#include "common/file_copy.h"

#include "common/descriptor_writes.h"
#include "common/file_descriptor.h"
#include "common/file_name_bytes.h"
#include "common/file_problem.h"
#include "common/plain_file.h"
#include "common/replacement_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// The reason an open with O_NOFOLLOW failed: a link standing at the name says so rather than the error
// code the kernel chose for it (ELOOP or ENOTDIR).
FileResult openFailure(const QByteArray& path, int errnum, bool noFollow) {
    struct stat info {};
    if (noFollow && ::lstat(path.constData(), &info) == 0 && S_ISLNK(info.st_mode)) {
        return FileResult::failure(linkProblem());
    }
    return FileResult::failure(fileProblem(errnum));
}

// A path's folder and its last name; a path without a slash lies in the working folder.
std::pair<QByteArray, QByteArray> splitPath(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) {
        return {QByteArrayLiteral("."), path};
    }
    return {slash == 0 ? QByteArrayLiteral("/") : path.left(slash), path.mid(slash + 1)};
}

bool sameFolder(const QByteArray& a, const QByteArray& b) {
    char* realA = ::realpath(a.constData(), nullptr);
    char* realB = ::realpath(b.constData(), nullptr);
    const bool same = realA && realB && std::strcmp(realA, realB) == 0;
    std::free(realA);
    std::free(realB);
    return same;
}

} // namespace

FileResult copyFileReplacingName(const QString& src, const QString& dst, SourceLinks sourceLinks,
                                 FolderLinks folderLinks) {
    return copyFileReplacingName(nameBytes::pathBytes(src), nameBytes::pathBytes(dst), sourceLinks,
                                 folderLinks);
}

FileResult copyFileReplacingName(const QByteArray& src, const QByteArray& dst, SourceLinks sourceLinks,
                                 FolderLinks folderLinks) {
    const bool refuseSourceLink = sourceLinks == SourceLinks::Refuse;
    // Where links are refused, neither the file nor the folder it lies in may be one: a folder swapped for a
    // link while a restore runs would lead the copy elsewhere.
    const auto [sourceFolderName, sourceName] = splitPath(src);
    const Descriptor sourceFolder(refuseSourceLink
                                      ? openRetrying(AT_FDCWD, sourceFolderName.constData(),
                                                     O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                                      : -1);
    if (refuseSourceLink && !sourceFolder.valid()) {
        return openFailure(sourceFolderName, errno, true);
    }
    // Never waited on: a named pipe without a writer would block an open for good.
    constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const Descriptor in(
        refuseSourceLink ? openRetrying(sourceFolder.get(), sourceName.constData(), kReadFlags | O_NOFOLLOW)
                         : openRetrying(AT_FDCWD, src.constData(), kReadFlags));
    if (!in.valid()) {
        return openFailure(src, errno, refuseSourceLink);
    }
    struct stat from {};
    if (::fstat(in.get(), &from) != 0) {
        return FileResult::failure(fileProblem(errno));
    }
    if (!S_ISREG(from.st_mode)) {
        return FileResult::failure(plainFileProblem(PlainFileStatus::NotPlain));
    }

    const auto [folderName, name] = splitPath(dst);
    const bool refuseFolderLink = folderLinks == FolderLinks::Refuse;
    // Opened for its path alone, as the writer's is: a folder that may be written but not read still takes
    // it.
    const Descriptor folder(
        openRetrying(AT_FDCWD, folderName.constData(),
                     O_PATH | O_DIRECTORY | O_CLOEXEC | (refuseFolderLink ? O_NOFOLLOW : 0)));
    if (!folder.valid()) {
        return openFailure(folderName, errno, refuseFolderLink);
    }
    struct stat existing {};
    const bool exists = ::fstatat(folder.get(), name.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && existing.st_dev == from.st_dev && existing.st_ino == from.st_ino) {
        return FileResult::success();
    }
    // The very name copied from: a link there stays the link it is.
    if (exists && sourceName == name && sameFolder(sourceFolderName, folderName)) {
        return FileResult::success();
    }
    // A link or anything else standing at the name is replaced by a new file; a plain file by its successor.
    const bool replacesPlainFile = exists && S_ISREG(existing.st_mode);
    ReplacementFile out(folder.get(), name);
    if (const int why =
            out.create(replacesPlainFile ? &existing : nullptr, std::nullopt, from.st_mode & 0666);
        why != 0) {
        return FileResult::failure(fileProblem(why));
    }
    if (!copyAll(in.get(), out.fd())) {
        return FileResult::failure(fileProblem(errno));
    }
    if (const int why = out.commit(); why != 0) {
        return FileResult::failure(fileProblem(why));
    }
    return FileResult::success();
}
