/*
 * Finds a path's drive folder by counting its leading parts. typeOf checks that this folder
 * exists, then asks statvfs of the path's nearest existing folder whether its file system is
 * read-only.
 */
#include "platform/drive_types.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <sys/statvfs.h>

QString driveFolderOf(const QString& absolutePath) {
    const QStringList parts = QDir::cleanPath(absolutePath).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty()) {
        return QStringLiteral("/");
    }
    qsizetype depth = 1;
    if (parts[0] == QLatin1String("media")) {
        // /media/u/stick/x gives /media/u/stick; under /run/media one more part is kept.
        depth = 3;
    } else if (parts[0] == QLatin1String("run") && parts.size() > 1 && parts[1] == QLatin1String("media")) {
        depth = 4;
    }
    // A path that ends inside the media folders themselves lies on the top folder.
    if (parts.size() < depth) {
        depth = 1;
    }
    return QLatin1Char('/') + parts.mid(0, depth).join(QLatin1Char('/'));
}

DriveType SystemDriveTypes::typeOf(const QString& absolutePath) const {
    if (!QFileInfo(driveFolderOf(absolutePath)).isDir()) {
        return DriveType::Missing;
    }
    QString existing = QDir::cleanPath(absolutePath);
    // Walks up until something exists, so a path not yet made is judged by its folder; it stops at
    // /.
    while (!QFileInfo::exists(existing) && existing != QLatin1String("/")) {
        existing = QFileInfo(existing).absolutePath();
    }
    struct statvfs fs {};
    // When statvfs fails, the drive counts as Fixed.
    if (::statvfs(QFile::encodeName(existing).constData(), &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0) {
        return DriveType::ReadOnly;
    }
    return DriveType::Fixed;
}
