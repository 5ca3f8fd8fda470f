/*
 * Owns descriptors and retries open and fsync when a signal interrupts them.
 */
#include "common/file_descriptor.h"

#include <cerrno>
#include <unistd.h>

Descriptor::~Descriptor() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

int openRetrying(int folder, const char* name, int flags, mode_t mode) {
    int fd = -1;
    do {
        fd = ::openat(folder, name, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool syncRetrying(int fd) {
    int rc = 0;
    do {
        rc = ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
    // EINVAL or ENOTSUP means the file system cannot sync this kind of file, which counts as
    // success.
    return rc == 0 || errno == EINVAL || errno == ENOTSUP;
}
