/*
 * Loops over read and write until every byte has moved or a call fails with something other than
 * EINTR.
 */
#include "common/descriptor_writes.h"

#include <cerrno>
#include <unistd.h>
#include <vector>

bool writeAll(int fd, const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // A short write moves the pointer on, so that only the rest of the bytes is written again.
        data += n;
        size -= n;
    }
    return true;
}

bool copyAll(int in, int out) {
    // One 1 MiB buffer serves every read.
    std::vector<char> piece(1 << 20);
    for (;;) {
        const ssize_t n = ::read(in, piece.data(), piece.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // A read of zero bytes means the end of the input.
        if (n == 0) {
            return true;
        }
        if (!writeAll(out, piece.data(), n)) {
            return false;
        }
    }
}
