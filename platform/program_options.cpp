#include "platform/program_options.h"

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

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
    const PlainFileRead read = readPlainFile(path, kMaxProgramOptionsBytes);
    options.fileStatus = read.status;
    if (read.status != PlainFileStatus::Ok) {
        return options;
    }
    // QSettings opens files by name only. It reads a private copy of what was read from the checked file,
    // so that nothing put under the name meanwhile is opened.
    QTemporaryFile copy(QDir::tempPath() + QStringLiteral("/belvora-options-XXXXXX.conf"));
    const bool copied = copy.open() && copy.write(read.bytes) == read.bytes.size() && copy.flush();
    if (!copied) {
        qWarning("could not copy %s to read it: %s", qPrintable(path), qPrintable(copy.errorString()));
    }
    const QSettings settings(copied ? copy.fileName() : path, QSettings::IniFormat);
    options.homePage = wholeLine(settings, QStringLiteral("links/home")).trimmed();
    options.downloadPage = wholeLine(settings, QStringLiteral("links/download")).trimmed();
    const QStringList words = QProcess::splitCommand(wholeLine(settings, QStringLiteral("shutdown/command")));
    if (!words.isEmpty()) {
        options.shutdownCommand = {words.first(), words.mid(1)};
    }
    options.masterPasswordHash = settings.value(QStringLiteral("password/master")).toString().trimmed();
    return options;
}
