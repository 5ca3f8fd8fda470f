#include "common/replacement_file.h"

#include "common/atomic_file.h"
#include "common/file_descriptor.h"
#include "common/folder_sync.h"
#include "common/temporary_name.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {

// Gives the file open as fd the owner and group of the file it replaces, or the group alone, as far as the
// process may: a user may give a file only to a group of their own, an administrator to anyone.
void keepOwner(int fd, const struct stat& replaced) {
    struct stat made {};
    if (::fstat(fd, &made) != 0 || (made.st_uid == replaced.st_uid && made.st_gid == replaced.st_gid)) {
        return;
    }
    if (::fchown(fd, replaced.st_uid, replaced.st_gid) != 0 && made.st_gid != replaced.st_gid) {
        // Where it may not, the file stays the process's own, as a new file is.
        [[maybe_unused]] const int groupOnly = ::fchown(fd, static_cast<uid_t>(-1), replaced.st_gid);
    }
}

} // namespace

ReplacementFile::ReplacementFile(int folder, QByteArray targetName)
    : folder_(folder), target_(std::move(targetName)) {}

ReplacementFile::~ReplacementFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    if (!renamed_ && !name_.isEmpty()) {
        ::unlinkat(folder_, name_.constData(), 0);
    }
}

int ReplacementFile::create(const struct stat* replaced, std::optional<mode_t> permissions,
                            mode_t newFileMode) {
    if (replaced != nullptr && !permissions) {
        permissions = replaced->st_mode & 0777;
    }
    // Owner-only until its bits are set, so no one else can open it in between.
    fd_ = createTemporaryFor(folder_, target_, permissions ? 0600 : newFileMode, name_);
    if (fd_ < 0) {
        const int why = errno;
        name_.clear();
        return why;
    }
    // The bits before the owner: once the file is another account's, only an administrator could still set
    // them. No set-ID bit is among them, so the change of owner has none to clear.
    if (permissions && ::fchmod(fd_, *permissions) != 0) {
        return errno;
    }
    if (replaced != nullptr) {
        keepOwner(fd_, *replaced);
    }
    return 0;
}

int ReplacementFile::commit() {
    // The bytes reach the disk before the name does, so a power cut leaves the old file or the new one.
    if (!syncRetrying(fd_)) {
        return errno;
    }
    const int closed = ::close(fd_);
    fd_ = -1;
    // A close broken into by a signal has still released the descriptor, and the bytes were synced.
    if (closed != 0 && errno != EINTR) {
        return errno;
    }
    if (::renameat(folder_, name_.constData(), folder_, target_.constData()) != 0) {
        return errno;
    }
    renamed_ = true;
    // Reporting a done write as failed would leave the program believing the old content while the file
    // holds the new one, so a folder that cannot be synced (one that may be written but not read, or a file
    // system that fails it) is only told.
    if (const FileResult folderSynced = syncFolder(folder_); !folderSynced) {
        qWarning("written, but the folder could not be synced: %s: %s", target_.constData(),
                 qPrintable(folderSynced.error));
    }
    return 0;
}
