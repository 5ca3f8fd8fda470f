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
    // Sound and video files can be large: they go across in pieces, never whole in memory.
    QSaveFile out(dst);
    if (!out.open(QIODevice::WriteOnly)) {
        return FileResult::failure(out.errorString());
    }
    constexpr qint64 kPiece = 1 << 20;
    while (!in.atEnd()) {
        const QByteArray piece = in.read(kPiece);
        if (in.error() != QFileDevice::NoError || piece.isEmpty()) {
            const QString why = in.errorString();
            out.cancelWriting();
            return FileResult::failure(why);
        }
        if (out.write(piece) != piece.size()) {
            const QString why = out.errorString();
            out.cancelWriting();
            return FileResult::failure(why);
        }
    }
    if (!out.commit()) {
        return FileResult::failure(out.errorString());
    }
    return FileResult::success();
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
