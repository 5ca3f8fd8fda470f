#pragma once

#include "common/atomic_file.h"
#include "common/settings_file.h"
#include "common/timetable_file.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <vector>

// The work of the install sequence's steps, free of widgets. Each returns what failed, and the sequence
// carries on; the final check says whether the installation can run.
namespace setup {

class ShellLinks;

inline constexpr int kMaxTemplateRows = 100;

// The template's rows, at most 100; a missing or unreadable template has none.
std::vector<TimetableRow> readTimetableTemplate(const QString& path);

// A timetable as the installer creates it: the install folder's music folder in its first line and as
// every row's folder.
TimetableFileContent timetableFromTemplate(const std::vector<TimetableRow>& templateRows,
                                           const QString& installPath);

// Creates each of the 56 timetable files that does not exist yet and leaves the others alone; returns the
// files that could not be written.
QStringList createMissingTimetables(const QString& installPath,
                                    const std::vector<TimetableRow>& templateRows);

// Copies src over dst through a temporary file and a rename, then gives dst perms. A dst left read-only by
// an earlier installation is made writable first, so it is replaced all the same.
FileResult replaceFile(const QString& src, const QString& dst, QFile::Permissions perms);

QFile::Permissions programPermissions();
QFile::Permissions readOnlyProgramPermissions();
QFile::Permissions dataPermissions();

// Step 5: the main program and its icon; then the music and table folders.
FileResult installProgram(const QString& packageFolder, const QString& installPath);
QStringList makeDataFolders(const QString& installPath);
// Step 15.
FileResult installHelp(const QString& packageFolder, const QString& installPath);
// Step 20: the uninstaller, left read-only.
FileResult installUninstaller(const QString& packageFolder, const QString& installPath);

// Step 25: the menu group with its two links and the desktop link; returns what could not be made.
QStringList makeShortcuts(ShellLinks& links, const QString& installPath);
// The main program's configuration folder, where its password file lies: private to the user.
FileResult prepareConfigFolder(const QString& winDir);

// Step 40: every visible plain file of the package's music folder; returns the files not copied.
QStringList copySampleMusic(const QString& packageFolder, const QString& installPath);

// What the main program needs to run that is not in the install folder: its program, its settings and
// the 56 timetables; empty when the installation is complete.
QStringList missingInstalledFiles(const QString& installPath);

} // namespace setup
