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
    // At most 150 rows; a row that the file ends inside is not taken, an item it ends inside is.
    std::vector<TimetableRow> rows;
};

enum class TimetableFileState {
    Ok,
    Missing,    // the weekday has no timetable in that set
    Unreadable, // something is there but cannot be read: no permission, a folder, a device
};

// What is wrong with a file that was read all the same: its rows are used as far as they go.
struct TimetableFileFaults {
    bool tooLarge = false;  // larger than 1 MiB: read as a file that ends after its first 1 MiB
    bool cutShort = false;  // the file ends inside an item or a row
    bool notGbk = false;    // bytes that are no GBK character
    bool nul = false;       // NUL bytes, which no typed text holds
    bool overLimit = false; // rows after the 150th, which are not used
    bool damaged() const { return tooLarge || cutShort || notGbk || nul; }
    bool any() const { return damaged() || overLimit; }
};

struct TimetableFileRead {
    TimetableFileState state = TimetableFileState::Missing;
    TimetableFileContent content; // empty unless the state is Ok
    TimetableFileFaults faults;
};

TimetableFileRead loadTimetableFile(const QString& path);
// nullopt when the file is missing or cannot be read; an empty file gives an empty table.
std::optional<TimetableFileContent> readTimetableFile(const QString& path);

FileResult writeTimetableFile(const QString& path, const TimetableFileContent& content);
