#include "platform/program_options.h"

#include "common/descriptor_writes.h"

#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

CommandLine ProgramOptions::defaultShutdownCommand() {
    return {QStringLiteral("systemctl"), {QStringLiteral("poweroff")}};
}

QString programOptionsPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/belvora/belvora.conf");
}

namespace {

// Bytes in an anonymous file of the kernel's, which has a name that opens it only from this process.
class MemoryFile {
public:
    explicit MemoryFile(const QByteArray& bytes) {
        fd_ = ::memfd_create("belvora-options", MFD_CLOEXEC);
        if (fd_ >= 0 && !writeAll(fd_, bytes.constData(), bytes.size())) {
            ::close(fd_);
            fd_ = -1;
        }
        if (fd_ < 0) {
            error_ = errno;
        }
    }
    ~MemoryFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    bool usable() const { return fd_ >= 0; }
    int error() const { return error_; }
    QString path() const { return QStringLiteral("/proc/self/fd/%1").arg(fd_); }

private:
    int fd_ = -1;
    int error_ = 0;
};

// An unquoted INI value with a comma reads as a list; the setting is the whole line.
QString wholeLine(const QSettings& settings, const QString& key) {
    const QVariant value = settings.value(key);
    return value.typeId() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(','))
                                                    : value.toString();
}

} // namespace

ProgramOptions readProgramOptions(const QString& path) {
    ProgramOptions options;
    const PlainFileRead read = readPlainFile(path, kMaxProgramOptionsBytes);
    options.fileStatus = read.status;
    if (read.status != PlainFileStatus::Ok) {
        return options;
    }
    // QSettings opens files by name only. It reads a private copy of what was read from the checked file,
    // so that nothing put under the name meanwhile is opened; the copy lives in memory, never in a folder
    // where a kill could leave it behind.
    const MemoryFile copy(read.bytes);
    if (!copy.usable()) {
        qWarning("could not copy %s to read it: %s", qPrintable(path), std::strerror(copy.error()));
    }
    const QSettings settings(copy.usable() ? copy.path() : path, QSettings::IniFormat);
    options.homePage = wholeLine(settings, QStringLiteral("links/home")).trimmed();
    options.downloadPage = wholeLine(settings, QStringLiteral("links/download")).trimmed();
    const QStringList words = QProcess::splitCommand(wholeLine(settings, QStringLiteral("shutdown/command")));
    if (!words.isEmpty()) {
        options.shutdownCommand = {words.first(), words.mid(1)};
    }
    options.masterPasswordHash = settings.value(QStringLiteral("password/master")).toString().trimmed();
    return options;
}
