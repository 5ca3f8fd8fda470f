#pragma once

#include <QString>
#include <QStringList>

// Every data file is written to "<name>.XXXXXX" beside it and renamed over it; a write cut short by a kill
// leaves that temporary file behind. Removes the leftovers in folder of the files whose names match
// targetPattern (a whole-name regular expression) and returns those that could not be removed. Only
// regular files go; a link or a folder of that shape is left alone.
QStringList removeInterruptedWrites(const QString& folder, const QString& targetPattern);

// The data files of a program folder, as patterns for the function above: the settings and the mute period
// in the folder itself, the timetables in its "table" folder.
inline constexpr const char* kProgramDataFiles = "zv\\.log|jyshj\\.txt";
inline constexpr const char* kTimetableFiles = "zvfil[1-7][0-7]\\.txt";

// The leftovers beside the settings, the mute period and the timetables of a program folder.
QStringList removeInterruptedDataWrites(const QString& programFolder);
