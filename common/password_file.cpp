#include "common/password_file.h"

#include "common/text_record.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

FileResult makeOwnerOnlyFolder(const QString& folder) {
    if (!QDir().mkpath(folder)) {
        return FileResult::failure(QStringLiteral("cannot create ") + folder);
    }
    if (!QFile::setPermissions(folder, kOwnerOnlyFolder)) {
        return FileResult::failure(QStringLiteral("cannot restrict ") + folder);
    }
    return FileResult::success();
}

} // namespace

PasswordFileContent readPasswordFile(const QString& path) {
    PasswordFileContent content;
    if (!QFileInfo::exists(path)) {
        return content;
    }
    content.status = PasswordFileContent::Status::Damaged;
    TextRecordReader reader;
    if (!reader.open(path)) {
        return content;
    }
    const auto record = reader.tryReadText();
    if (record && isReadableRecord(*record)) {
        content.status = PasswordFileContent::Status::Record;
        content.record = *record;
    }
    return content;
}

FileResult writePasswordFile(const QString& path, const QString& record) {
    const FileResult folder = makeOwnerOnlyFolder(QFileInfo(path).absolutePath());
    if (!folder) {
        return folder;
    }
    TextRecordWriter writer;
    writer.WriteRecord({record});
    return writeFileAtomically(path, writer.bytes(), kOwnerOnlyFile);
}
