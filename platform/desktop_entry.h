#pragma once

#include "common/atomic_file.h"

#include <QByteArray>
#include <QString>

// Desktop entries, the menu, desktop and login links of Linux desktops (UTF-8 text files ending in
// .desktop). The installer makes them; the main program writes and removes its login entry.
struct DesktopEntry {
    QString name;
    QString program; // absolute path; started with no arguments
    QString workingFolder;
    QString icon;
};

// One argument of an Exec line: always quoted, so a path with blanks or shell characters stays one
// argument and means only itself.
QString quoteExecArgument(const QString& argument);
// The escapes every string value needs (a backslash, line breaks, tabs, a leading blank).
QString escapeDesktopString(const QString& value);

QByteArray desktopEntryText(const DesktopEntry& entry);
// Written through a temporary file and a rename; an entry on the desktop must be executable to be
// trusted by the file manager.
FileResult writeDesktopEntry(const QString& path, const DesktopEntry& entry, bool executable);

// The icon file that lies beside the installed program.
inline constexpr const char* kProgramIconName = "belvora.png";
// An entry that starts program from its own folder, with the icon beside it.
DesktopEntry programDesktopEntry(const QString& name, const QString& program);
