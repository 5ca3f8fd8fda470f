#pragma once

#include "common/atomic_file.h"
#include "common/timetable.h"

#include <QString>
#include <optional>
#include <vector>

// table/zvfil<weekday><set>.txt in the program's folder: a folder line, then one six-text row a line.
QString timetableFilePath(const QString& programFolder, int weekday, int set);

struct TimetableFileContent {
    QString folder;
    // At most 150 rows; a row that the file ends inside is not taken.
    std::vector<TimetableRow> rows;
};

enum class TimetableFileState {
    Ok,
    Missing,    // the weekday has no timetable in that set
    Unreadable, // something is there but cannot be read: no permission, a folder, a device, over 1 MiB
};

struct TimetableFileRead {
    TimetableFileState state = TimetableFileState::Missing;
    TimetableFileContent content; // empty unless the state is Ok
};

TimetableFileRead loadTimetableFile(const QString& path);
// nullopt when the file is missing or cannot be read; an empty file gives an empty table.
std::optional<TimetableFileContent> readTimetableFile(const QString& path);

FileResult writeTimetableFile(const QString& path, const TimetableFileContent& content);
