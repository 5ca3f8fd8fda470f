#include "common/plain_file.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes the descriptor however the read ends.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

PlainFileRead readPlainFile(const QString& path, qint64 maxBytes) {
    PlainFileRead result;
    const QByteArray name = QFile::encodeName(path);
    int fd = -1;
    do {
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        result.status =
            errno == ENOENT || errno == ENOTDIR ? PlainFileStatus::Missing : PlainFileStatus::Unreadable;
        return result;
    }
    const Descriptor file(fd);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        result.status = PlainFileStatus::Unreadable;
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.status = PlainFileStatus::NotPlain;
        return result;
    }
    if (info.st_size > maxBytes) {
        result.status = PlainFileStatus::TooLarge;
        return result;
    }
    // The file may grow while it is read: one byte beyond the limit is enough to tell.
    QByteArray bytes(static_cast<qsizetype>(info.st_size) + 1, Qt::Uninitialized);
    qsizetype used = 0;
    for (;;) {
        if (used == bytes.size()) {
            if (used > maxBytes) {
                result.status = PlainFileStatus::TooLarge;
                return result;
            }
            bytes.resize(std::min<qsizetype>(bytes.size() * 2, maxBytes + 1));
        }
        const ssize_t n = ::read(file.get(), bytes.data() + used, static_cast<size_t>(bytes.size() - used));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            result.status = PlainFileStatus::Unreadable;
            return result;
        }
        if (n == 0) {
            break;
        }
        used += n;
    }
    if (used > maxBytes) {
        result.status = PlainFileStatus::TooLarge;
        return result;
    }
    bytes.truncate(used);
    result.status = PlainFileStatus::Ok;
    result.bytes = std::move(bytes);
    return result;
}
