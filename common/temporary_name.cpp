#include "common/temporary_name.h"

#include "common/file_descriptor.h"

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <climits>
#include <unistd.h>

namespace {

constexpr char kMark[] = ".belvora-part-";
constexpr qsizetype kMarkLength = sizeof kMark - 1;
constexpr qsizetype kSuffixLength = 6; // the dot is not counted

bool isLetterOrDigit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The longest name the folder's file system takes.
qsizetype nameLimit(int folder) {
    const long limit = ::fpathconf(folder, _PC_NAME_MAX);
    return limit > 0 ? static_cast<qsizetype>(limit) : NAME_MAX;
}

// The target's name as far as it fits in room bytes, never cut inside a UTF-8 character: the clean-up reads
// the names back as text.
QByteArray fitted(const QByteArray& name, qsizetype room) {
    if (name.size() <= room) {
        return name;
    }
    qsizetype cut = room < 1 ? 1 : room;
    while (cut > 1 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return name.left(cut);
}

} // namespace

int createTemporaryFor(int folder, const QByteArray& targetName, mode_t mode, QByteArray& temporaryName) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const QByteArray stem =
        kMark + fitted(targetName, nameLimit(folder) - kMarkLength - 1 - kSuffixLength) + '.';
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryName = stem;
        for (qsizetype i = 0; i < kSuffixLength; ++i) {
            temporaryName += letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
        }
        const int fd = openRetrying(folder, temporaryName.constData(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

bool isTemporaryName(const QByteArray& fileName) {
    // The mark, at least one byte of the target's name, a dot and the six letters or digits.
    if (fileName.size() < kMarkLength + 2 + kSuffixLength || !fileName.startsWith(kMark)) {
        return false;
    }
    const qsizetype dot = fileName.size() - kSuffixLength - 1;
    if (fileName[dot] != '.') {
        return false;
    }
    for (qsizetype i = dot + 1; i < fileName.size(); ++i) {
        if (!isLetterOrDigit(fileName[i])) {
            return false;
        }
    }
    return true;
}

bool isTemporaryName(const QString& fileName) {
    return isTemporaryName(QFile::encodeName(fileName));
}
