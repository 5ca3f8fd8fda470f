#include "platform/program_options.h"

#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

CommandLine ProgramOptions::defaultShutdownCommand() {
    return {QStringLiteral("systemctl"), {QStringLiteral("poweroff")}};
}

QString programOptionsPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/belvora/belvora.conf");
}

ProgramOptions readProgramOptions(const QString& path) {
    ProgramOptions options;
    const QSettings settings(path, QSettings::IniFormat);
    const QVariant value = settings.value(QStringLiteral("shutdown/command"));
    // An unquoted INI value with a comma reads as a list; the command is the whole line.
    const QString line = value.typeId() == QMetaType::QStringList
                             ? value.toStringList().join(QLatin1Char(','))
                             : value.toString();
    const QStringList words = QProcess::splitCommand(line);
    if (!words.isEmpty()) {
        options.shutdownCommand = {words.first(), words.mid(1)};
    }
    options.masterPasswordHash = settings.value(QStringLiteral("password/master")).toString().trimmed();
    return options;
}
