#pragma once

#include "installer/shell_links.h"

#include <QString>
#include <QStringList>

class Messages;

namespace setup {

// Whether folder holds an installation: the main program and its settings. The uninstaller removes
// nothing else, so a copy started from the package or any other folder deletes nothing.
bool looksLikeInstallation(const QString& folder);

// Removes the menu group and its links, the desktop link, the login entry, and from the program folder
// the program's files, timetables and music, then the folder when nothing else is left in it; returns
// what could not be removed.
QStringList removeInstallation(const QString& programFolder, const LinkFolders& folders);

// The uninstaller: asks, then removes. Returns the process's exit code.
int RunUninstaller(Messages& messages, const QString& programFolder, const LinkFolders& folders,
                   bool mainProgramRunning);

} // namespace setup
