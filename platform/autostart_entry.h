#pragma once

#include "common/atomic_file.h"

#include <QString>

// The one entry that starts the main program when the user logs in to the desktop. The installer's
// start-at-login tick and the main program's start-with-login dialog share it, so the program is never
// started twice at login.
inline constexpr const char* kAutostartEntryName = "belvora.desktop";
inline constexpr const char* kAutostartLinkName = "Belvora";

// The user's autostart folder ($XDG_CONFIG_HOME/autostart).
QString userAutostartFolder();
QString autostartEntryPath(const QString& autostartFolder);

// Makes the folder when needed and writes the entry (shown as name) starting program, replacing an entry
// already there.
FileResult writeAutostartEntry(const QString& autostartFolder, const QString& name, const QString& program);
// Removes the entry; when there is none, nothing is to be done and that is a success.
FileResult removeAutostartEntry(const QString& autostartFolder);
