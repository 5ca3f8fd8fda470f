#include "platform/runtime_folder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

QString runtimeFolder() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty()) {
        base = QDir::tempPath();
    }
    const QString folder = base + QStringLiteral("/belvora");
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

QString mainProgramLockPath() {
    return runtimeFolder() + QStringLiteral("/zv.lock");
}

QString setupLockPath() {
    return runtimeFolder() + QStringLiteral("/setup.lock");
}

QString closeRequestServerPath() {
    return runtimeFolder() + QLatin1Char('/') + QString::fromUtf8(kApplicationTitle);
}
