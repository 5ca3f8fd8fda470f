/*
 * Checks a typed folder for a backup or a restore, and works out the folders around a path. Both
 * checks first run driveFault in a fixed order (empty, relative, missing drive, read-only), then
 * add their own test: a backup must not lie in the program's folder, and a restore folder must
 * hold music and table. Paths are compared after resolvedPath, so a link into the program's folder
 * is caught too.
 */
#include "dialogs/backup_folder.h"

#include "platform/drive_types.h"

#include <QDir>
#include <QFileInfo>

QString defaultBackupFolder(const QString& homeFolder, const QDate& date) {
    return QStringLiteral("%1/zv%2%3%4").arg(homeFolder).arg(date.year()).arg(date.month()).arg(date.day());
}

QString withoutTrailingSlashes(const QString& path) {
    QString out = path;
    // Requiring a size above 1 keeps the root: "/a/b//" becomes "/a/b", and "//" becomes "/".
    while (out.size() > 1 && out.endsWith(QLatin1Char('/'))) {
        out.chop(1);
    }
    return out;
}

namespace {

// Where an absolute path really lies: the part that exists with its links resolved, the rest as written.
QString resolvedPath(const QString& path) {
    QString existing = QDir::cleanPath(path);
    QString rest;
    // Walks up to the nearest existing folder, gathering the missing tail; canonicalFilePath then
    // resolves links in the existing part, and is empty when that fails, so the cleaned path is
    // used instead.
    while (!QFileInfo::exists(existing) && existing != QLatin1String("/")) {
        const QFileInfo info(existing);
        rest = QLatin1Char('/') + info.fileName() + rest;
        existing = info.absolutePath();
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    return QDir::cleanPath((canonical.isEmpty() ? existing : canonical) + rest);
}

FolderFault driveFault(const QString& typed, const DriveTypes& drives, bool readOnlyServes) {
    if (typed.isEmpty()) {
        return FolderFault::Empty;
    }
    if (!QDir::isAbsolutePath(typed)) {
        return FolderFault::BadPath;
    }
    const DriveType type = drives.typeOf(typed);
    if (type == DriveType::Missing) {
        return FolderFault::MissingDrive;
    }
    if (type == DriveType::ReadOnly && !readOnlyServes) {
        return FolderFault::ReadOnlyDrive;
    }
    return FolderFault::None;
}

} // namespace

bool isSameOrInside(const QString& path, const QString& folder) {
    const QString p = resolvedPath(path);
    const QString f = resolvedPath(folder);
    // The added slash stops "/home/ab" counting as inside "/home/a"; the root already ends with
    // one.
    return p == f || p.startsWith(f == QLatin1String("/") ? f : f + QLatin1Char('/'));
}

FolderFault checkBackupFolder(const QString& typed, const QString& programFolder, const DriveTypes& drives) {
    if (const FolderFault fault = driveFault(typed, drives, false); fault != FolderFault::None) {
        return fault;
    }
    // The program's music and table folders would be copied onto themselves.
    if (isSameOrInside(typed, programFolder)) {
        return FolderFault::BadPath;
    }
    return FolderFault::None;
}

FolderFault checkRestoreFolder(const QString& typed, const DriveTypes& drives) {
    if (const FolderFault fault = driveFault(typed, drives, true); fault != FolderFault::None) {
        return fault;
    }
    const QDir folder(withoutTrailingSlashes(typed));
    if (!QFileInfo::exists(folder.path())) {
        return FolderFault::NoFolder;
    }
    if (!QFileInfo::exists(folder.filePath(kMusicFolderName)) ||
        !QFileInfo::exists(folder.filePath(kTableFolderName))) {
        return FolderFault::Incomplete;
    }
    return FolderFault::None;
}

QStringList folderChain(const QString& path) {
    QStringList chain;
    QString folder = QDir::cleanPath(path);
    // For "/a/b/c" with only /a existing, the chain is "/a/b", "/a/b/c"; it is empty when the path
    // already exists.
    while (folder != QLatin1String("/") && !QFileInfo::exists(folder)) {
        chain.prepend(folder);
        folder = QFileInfo(folder).absolutePath();
    }
    return chain;
}
