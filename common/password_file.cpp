#include "common/password_file.h"

#include "common/password_record.h"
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

} // namespace

bool passwordFileAbsent(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0) {
        return false;
    }
    // Only these say that nothing is there; any other failure (a folder that may not be searched, a loop
    // of links) hides whether a password is set.
    return errno == ENOENT || errno == ENOTDIR;
}

PasswordFileContent readPasswordFile(const QString& path) {
    PasswordFileContent content;
    if (passwordFileAbsent(path)) {
        return content;
    }
    content.status = PasswordFileContent::Status::Damaged;
    TextRecordReader reader;
    // The program writes one short record: a file past the limit is none it wrote, whatever it begins with.
    if (!reader.open(path) || reader.cutAtLimit()) {
        return content;
    }
    const auto record = reader.tryReadText();
    // A verifier that asks more work of a check than the program's own do would hold the program up, or
    // exhaust its memory, at every entry: it is refused unread, as a garbled record is.
    if (record && isReadableRecord(*record) && (!isPasswordHash(*record) || hasAffordableCost(*record))) {
        content.status = PasswordFileContent::Status::Record;
        content.record = *record;
    }
    return content;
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
