#include "common/file_copy.h"

#include "common/descriptor_writes.h"
#include "common/file_name_bytes.h"
#include "common/file_problem.h"
#include "common/plain_file.h"
#include "common/temporary_name.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

int openRetrying(const QByteArray& path, int flags) {
    int fd = -1;
    do {
        fd = ::open(path.constData(), flags);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int openAtRetrying(int folder, const QByteArray& name, int flags) {
    int fd = -1;
    do {
        fd = ::openat(folder, name.constData(), flags);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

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

// Copies every byte from in to out; false with errno set on a failure.
bool copyBytes(int in, int out) {
    // Sound and video files can be large: they go across in pieces, never whole in memory.
    std::vector<char> piece(1 << 20);
    for (;;) {
        const ssize_t n = ::read(in, piece.data(), piece.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            return true;
        }
        if (!writeAll(out, piece.data(), n)) {
            return false;
        }
    }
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
    const Descriptor sourceFolder(
        refuseSourceLink ? openRetrying(sourceFolderName, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                         : -1);
    if (refuseSourceLink && !sourceFolder.valid()) {
        return openFailure(sourceFolderName, errno, true);
    }
    // Never waited on: a named pipe without a writer would block an open for good.
    constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const Descriptor in(refuseSourceLink
                            ? openAtRetrying(sourceFolder.get(), sourceName, kReadFlags | O_NOFOLLOW)
                            : openRetrying(src, kReadFlags));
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
    const Descriptor folder(
        openRetrying(folderName, O_RDONLY | O_DIRECTORY | O_CLOEXEC | (refuseFolderLink ? O_NOFOLLOW : 0)));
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
    const bool replacesPlainFile = exists && S_ISREG(existing.st_mode);

    QByteArray temporary;
    const Descriptor out(createTemporaryFor(folder.get(), name, from.st_mode & 0666, temporary));
    if (!out.valid()) {
        return FileResult::failure(fileProblem(errno));
    }
    const auto fail = [&](int errnum) {
        ::unlinkat(folder.get(), temporary.constData(), 0);
        return FileResult::failure(fileProblem(errnum));
    };
    if (replacesPlainFile && ::fchmod(out.get(), existing.st_mode & 07777) != 0) {
        return fail(errno);
    }
    if (!copyBytes(in.get(), out.get())) {
        return fail(errno);
    }
    // The bytes reach the disk before the name does, so a power cut leaves the old file or the new one.
    if (::fsync(out.get()) != 0 && errno != EINVAL) {
        return fail(errno);
    }
    if (::renameat(folder.get(), temporary.constData(), folder.get(), name.constData()) != 0) {
        return fail(errno);
    }
    // The rename lives in the folder's entries; a file system that cannot sync a folder has nothing to do.
    ::fsync(folder.get());
    return FileResult::success();
}
