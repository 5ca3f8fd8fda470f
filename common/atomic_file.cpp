#include "common/atomic_file.h"

#include "common/folder_sync.h"
#include "common/plain_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

FileResult writeFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return FileResult::failure(file.errorString());
    }
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return FileResult::failure(why);
    }
    if (!file.commit()) {
        return FileResult::failure(file.errorString());
    }
    return syncFolderOf(path);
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
