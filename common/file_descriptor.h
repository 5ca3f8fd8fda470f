#pragma once

#include <fcntl.h>
#include <sys/types.h>

// An open file descriptor, closed when its holder goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor();

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

// Opens name in the folder open as folder (AT_FDCWD: the working folder, or an absolute name), going on when
// a signal breaks into the open, which a slow medium or a named pipe can take long enough for. Returns the
// descriptor, or -1 with errno set.
int openRetrying(int folder, const char* name, int flags, mode_t mode = 0);

// Brings what was written through fd to the disk, going on when a signal breaks in. A file system that cannot
// sync such a file or folder has nothing to do, which counts as done. False with errno set when it fails.
bool syncRetrying(int fd);
