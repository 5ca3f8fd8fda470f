#pragma once

#include <QByteArray>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

// The one way the programs put new content in place of a file, whether they write it or copy it: a temporary
// file beside the target (see temporary_name.h) takes the content and is renamed over the target's name, so a
// reader sees the old file or the new one, never a part.
//
// The new file's permission bits are given to the temporary file before any byte goes into it:
// - those asked for, whatever stands at the name (the password file's owner-only bits);
// - else those of the plain file it replaces, without the set-user-ID, set-group-ID and sticky bits: a data
//   file or a sound needs none, and a set-ID bit kept over bytes copied from a folder others can write would
//   make those bytes a program that runs as the file's owner;
// - else the ones given for a new file, within the umask.
// A plain file replaced keeps its owner and group where the process may set them (a program run once by an
// administrator in a school account's folder must leave that account its files); where it may not, the new
// file is the process's own, as any new file is.
class ReplacementFile {
public:
    // A replacement of the name targetName (its bytes on disk) in the folder open as folder, a descriptor
    // that stays open while this lives (an O_PATH one serves).
    ReplacementFile(int folder, QByteArray targetName);
    // Removes the temporary file unless it was renamed over the target.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Makes the temporary file with its permission bits, owner and group as above. replaced is the plain file
    // that stands at the name now, or null. 0, or the error number.
    int create(const struct stat* replaced, std::optional<mode_t> permissions, mode_t newFileMode);
    // The temporary file, open for writing, once made.
    int fd() const { return fd_; }
    // Syncs the temporary file, closes it (a close that fails, as a full disk on a network file system makes
    // it, is a failed write) and renames it over the target. 0, or the error number. Once renamed the new
    // file is what every reader sees, so the folder's sync that follows only warns when it fails.
    int commit();

private:
    int folder_;
    QByteArray target_;
    QByteArray name_;
    int fd_ = -1;
    bool renamed_ = false;
};
