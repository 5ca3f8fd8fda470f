/*
 * Finds the per-user autostart folder and writes or removes the program's desktop entry in it.
 * Writing creates the folder first, and removing an entry that is not there counts as success.
 */
#include "platform/autostart_entry.h"

#include "platform/desktop_entry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

// Follows the XDG layout: a config location of ~/.config gives ~/.config/autostart.
QString userAutostartFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart");
}

QString autostartEntryPath(const QString& autostartFolder) {
    return autostartFolder + QLatin1Char('/') + QString::fromUtf8(kAutostartEntryName);
}

FileResult writeAutostartEntry(const QString& autostartFolder, const QString& name, const QString& program) {
    // An empty folder name is refused; mkpath also succeeds when the folder already exists.
    if (autostartFolder.isEmpty() || !QDir().mkpath(autostartFolder)) {
        return FileResult::failure(QStringLiteral("cannot create the folder ") + autostartFolder);
    }
    return writeDesktopEntry(autostartEntryPath(autostartFolder), programDesktopEntry(name, program), false);
}

FileResult removeAutostartEntry(const QString& autostartFolder) {
    const QString path = autostartEntryPath(autostartFolder);
    // A dangling link is an entry too, though exists() does not see it.
    if (!QFileInfo(path).isSymLink() && !QFileInfo::exists(path)) {
        return FileResult::success();
    }
    QFile file(path);
    // On failure, QFile's error text becomes the failure message.
    if (!file.remove()) {
        return FileResult::failure(file.errorString());
    }
    return FileResult::success();
}
