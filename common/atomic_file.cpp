#include "common/atomic_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <optional>

namespace {

FileResult writeThroughSaveFile(const QString& path, const QByteArray& bytes,
                                std::optional<QFileDevice::Permissions> permissions) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return FileResult::failure(file.errorString());
    }
    if (permissions && !file.setPermissions(*permissions)) {
        const QString why = file.errorString();
        file.cancelWriting();
        return FileResult::failure(why);
    }
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return FileResult::failure(why);
    }
    if (!file.commit()) {
        return FileResult::failure(file.errorString());
    }
    return FileResult::success();
}

} // namespace

FileResult writeFileAtomically(const QString& path, const QByteArray& bytes) {
    return writeThroughSaveFile(path, bytes, std::nullopt);
}

FileResult writeFileAtomically(const QString& path, const QByteArray& bytes,
                               QFileDevice::Permissions permissions) {
    return writeThroughSaveFile(path, bytes, permissions);
}

FileResult copyFileAtomically(const QString& src, const QString& dst) {
    const QFileInfo from(src);
    const QFileInfo to(dst);
    if (to.exists() && from.canonicalFilePath() == to.canonicalFilePath()) {
        return FileResult::success();
    }
    QFile in(src);
    if (!in.open(QIODevice::ReadOnly)) {
        return FileResult::failure(in.errorString());
    }
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        return FileResult::failure(in.errorString());
    }
    return writeFileAtomically(dst, bytes);
}

FileResult removeFile(const QString& path) {
    QFile file(path);
    if (!file.exists()) {
        return FileResult::success();
    }
    if (!file.remove()) {
        return FileResult::failure(file.errorString());
    }
    return FileResult::success();
}
