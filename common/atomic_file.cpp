#include "common/atomic_file.h"

#include "common/folder_sync.h"
#include "common/plain_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <optional>

namespace {

// Once the rename is done the new file is what every reader sees: the write has happened. The folder's
// sync only makes it survive a power cut, so a folder that cannot be opened for it (one that may be
// written but not read) or a sync that fails never turns a done write into a reported failure, which
// would leave the program believing the old content while the file holds the new one.
void syncAfterRename(const QString& path) {
    if (const FileResult synced = syncFolderOf(path); !synced) {
        qWarning("written, but the folder could not be synced: %s: %s", qPrintable(path),
                 qPrintable(synced.error));
    }
}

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
    syncAfterRename(path);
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
    // Only a regular file is copied: a named pipe or a device would be waited on or read for ever.
    QFile in;
    if (const PlainFileStatus opened = openPlainFile(src, in); opened != PlainFileStatus::Ok) {
        return FileResult::failure(plainFileProblem(opened));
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
    syncAfterRename(dst);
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
