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

namespace {

// An unquoted INI value with a comma reads as a list; the setting is the whole line.
QString wholeLine(const QSettings& settings, const QString& key) {
    const QVariant value = settings.value(key);
    return value.typeId() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(','))
                                                    : value.toString();
}

} // namespace

ProgramOptions readProgramOptions(const QString& path) {
    ProgramOptions options;
    const QSettings settings(path, QSettings::IniFormat);
    options.homePage = wholeLine(settings, QStringLiteral("links/home")).trimmed();
    options.downloadPage = wholeLine(settings, QStringLiteral("links/download")).trimmed();
    const QStringList words = QProcess::splitCommand(wholeLine(settings, QStringLiteral("shutdown/command")));
    if (!words.isEmpty()) {
        options.shutdownCommand = {words.first(), words.mid(1)};
    }
    options.masterPasswordHash = settings.value(QStringLiteral("password/master")).toString().trimmed();
    return options;
}
