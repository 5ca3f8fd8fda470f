#include "common/interrupted_writes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

QStringList removeInterruptedWrites(const QString& folder, const QString& targetPattern) {
    // The six characters that the temporary file's name adds are letters and digits.
    const QRegularExpression leftover(
        QRegularExpression::anchoredPattern(QStringLiteral("(?:%1)\\.[A-Za-z0-9]{6}").arg(targetPattern)));
    QStringList notRemoved;
    if (folder.isEmpty()) {
        return notRemoved;
    }
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::NoSort);
    for (const QString& name : names) {
        if (!leftover.match(name).hasMatch()) {
            continue;
        }
        const QString path = dir.filePath(name);
        if (!QFile::remove(path)) {
            notRemoved << path;
        }
    }
    return notRemoved;
}

QStringList removeInterruptedDataWrites(const QString& programFolder) {
    return removeInterruptedWrites(programFolder, QString::fromLatin1(kProgramDataFiles)) +
           removeInterruptedWrites(programFolder + QStringLiteral("/table"),
                                   QString::fromLatin1(kTimetableFiles));
}
