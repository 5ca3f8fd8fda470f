#include "common/password_file.h"

#include "common/password_record.h"
#include "common/plain_file.h"
#include "common/text_record.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>

namespace {

constexpr QFileDevice::Permissions kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Text that a person could have typed: no control characters and nothing that GBK could not decode.
bool isReadableRecord(const QString& record) {
    if (record.isEmpty()) {
        return false;
    }
    for (const QChar c : record) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar::ReplacementCharacter) {
            return false;
        }
    }
    return true;
}

// A folder the program makes for the password file is entered by its owner alone. A folder that is
// already there keeps its mode: it may be shared (a 1777 folder that the settings name), and taking it
// from its other users would lock them out of their own files.
FileResult ensureFolder(const QString& folder) {
    if (QFileInfo(folder).isDir()) {
        return FileResult::success();
    }
    const QString parent = QFileInfo(folder).absolutePath();
    if (!QDir().mkpath(parent)) {
        return FileResult::failure(QStringLiteral("cannot create ") + parent);
    }
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0) {
        // Made by someone else in the meantime: theirs, and left as it is.
        if (errno == EEXIST && QFileInfo(folder).isDir()) {
            return FileResult::success();
        }
        return FileResult::failure(QStringLiteral("cannot create ") + folder);
    }
    // The mask of the process may have taken bits from the owner too.
    if (!QFile::setPermissions(folder, kOwnerOnlyFolder)) {
        return FileResult::failure(QStringLiteral("cannot restrict ") + folder);
    }
    return FileResult::success();
}

enum class Presence { Absent, There, Unknown };

Presence presenceOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0) {
        return Presence::There;
    }
    // Only these say that nothing is there; any other failure (a folder that may not be searched, a loop
    // of links) hides whether a password is set.
    return errno == ENOENT || errno == ENOTDIR ? Presence::Absent : Presence::Unknown;
}

} // namespace

bool passwordFileAbsent(const QString& path) {
    return presenceOf(path) == Presence::Absent;
}

PasswordFileContent readPasswordFile(const QString& path) {
    using Problem = PasswordFileContent::Problem;
    PasswordFileContent content;
    switch (presenceOf(path)) {
    case Presence::Absent:
        return content;
    case Presence::Unknown:
        content.status = PasswordFileContent::Status::Damaged;
        content.problem = Problem::PresenceUnknown;
        return content;
    case Presence::There:
        break;
    }
    content.status = PasswordFileContent::Status::Damaged;
    TextRecordReader reader;
    reader.open(path);
    switch (reader.openStatus()) {
    case PlainFileStatus::Ok:
        break;
    case PlainFileStatus::NotPlain:
        content.problem = Problem::NotPlain;
        return content;
    case PlainFileStatus::TooLarge:
        // The program writes one short record: a file past the limit is none it wrote, whatever it
        // begins with.
        content.problem = Problem::TooLarge;
        return content;
    case PlainFileStatus::Missing:    // a link that leads nowhere
    case PlainFileStatus::Unreadable: // no permission, an I/O error
        content.problem = Problem::Unreadable;
        return content;
    }
    const auto record = reader.tryReadText();
    if (!record || !isReadableRecord(*record)) {
        content.problem = Problem::NoRecord;
        return content;
    }
    // A verifier that asks more work of a check than the program's own do would hold the program up, or
    // exhaust its memory, at every entry: it is refused unread.
    if (isPasswordHash(*record) && !hasAffordableCost(*record)) {
        content.problem = Problem::TooCostly;
        return content;
    }
    content.status = PasswordFileContent::Status::Record;
    content.record = *record;
    return content;
}

QString passwordFileProblem(PasswordFileContent::Problem problem) {
    using Problem = PasswordFileContent::Problem;
    switch (problem) {
    case Problem::None:
        return {};
    case Problem::PresenceUnknown:
        return QString::fromUtf8("无法进入它所在的文件夹");
    case Problem::NotPlain:
        return plainFileProblem(PlainFileStatus::NotPlain);
    case Problem::Unreadable:
        return plainFileProblem(PlainFileStatus::Unreadable);
    case Problem::TooLarge:
        return QString::fromUtf8("文件太大，超过了1 MiB");
    case Problem::NoRecord:
        return QString::fromUtf8("内容已损坏");
    case Problem::TooCostly:
        break;
    }
    return QString::fromUtf8("其中的密码校验值超出本软件自身的计算量");
}

FileResult writePasswordFile(const QString& path, const QString& record) {
    const FileResult folder = ensureFolder(QFileInfo(path).absolutePath());
    if (!folder) {
        return folder;
    }
    TextRecordWriter writer;
    writer.WriteRecord({record});
    return writeFileAtomically(path, writer.bytes(), kOwnerOnlyFile);
}
