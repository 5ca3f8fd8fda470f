/*
 * Builds the text of a desktop entry and writes it to disk. quoteExecArgument and
 * escapeDesktopString prepare values, desktopEntryText lays out the keys in a fixed order,
 * writeDesktopEntry writes the file atomically and then sets its permissions, and
 * programDesktopEntry fills an entry from a program's path. The Exec value goes through both
 * helpers, quoted first and escaped second.
 */
#include "platform/desktop_entry.h"

#include <QFile>
#include <QFileInfo>

QString quoteExecArgument(const QString& argument) {
    QString out = QStringLiteral("\"");
    // Inside the double quotes these four characters take a backslash: a"b becomes "a\"b".
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\')) {
            out += QLatin1Char('\\');
        }
        out += c;
        // A lone percent sign would be read as a field code.
        if (c == QLatin1Char('%')) {
            // The sign is doubled: 50% becomes 50%%.
            out += QLatin1Char('%');
        }
    }
    out += QLatin1Char('"');
    return out;
}

QString escapeDesktopString(const QString& value) {
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == QLatin1Char('\\')) {
            out += QStringLiteral("\\\\");
        } else if (c == QLatin1Char('\n')) {
            out += QStringLiteral("\\n");
        } else if (c == QLatin1Char('\r')) {
            out += QStringLiteral("\\r");
        } else if (c == QLatin1Char('\t')) {
            out += QStringLiteral("\\t");
        } else if (c == QLatin1Char(' ') && i == 0) {
            out += QStringLiteral("\\s");
        } else {
            out += c;
        }
    }
    return out;
}

QByteArray desktopEntryText(const DesktopEntry& entry) {
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Version=1.0\n");
    text += QStringLiteral("Name=") + escapeDesktopString(entry.name) + QLatin1Char('\n');
    text +=
        QStringLiteral("Exec=") + escapeDesktopString(quoteExecArgument(entry.program)) + QLatin1Char('\n');
    // Path and Icon are written only when set; an empty value leaves the key out.
    if (!entry.workingFolder.isEmpty()) {
        text += QStringLiteral("Path=") + escapeDesktopString(entry.workingFolder) + QLatin1Char('\n');
    }
    if (!entry.icon.isEmpty()) {
        text += QStringLiteral("Icon=") + escapeDesktopString(entry.icon) + QLatin1Char('\n');
    }
    text += QStringLiteral("Terminal=false\n"
                           "Categories=Education;\n");
    return text.toUtf8();
}

FileResult writeDesktopEntry(const QString& path, const DesktopEntry& entry, bool executable) {
    if (FileResult r = writeFileAtomically(path, desktopEntryText(entry)); !r) {
        return r;
    }
    // Read and write for the owner, read for group and others; executable adds execute for
    // everyone.
    QFile::Permissions perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser |
                               QFile::ReadGroup | QFile::ReadOther;
    if (executable) {
        perms |= QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;
    }
    // On this failure the written entry stays on disk although the call reports failure.
    if (!QFile::setPermissions(path, perms)) {
        return FileResult::failure(QStringLiteral("cannot set the permissions of ") + path);
    }
    return FileResult::success();
}

DesktopEntry programDesktopEntry(const QString& name, const QString& program) {
    const QString folder = QFileInfo(program).absolutePath();
    // For the program /opt/b/app the entry starts in /opt/b and its icon is kProgramIconName in
    // /opt/b.
    return {name, program, folder, folder + QLatin1Char('/') + QString::fromUtf8(kProgramIconName)};
}
