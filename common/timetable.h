#pragma once

#include <QString>
#include <array>
#include <vector>

// Column order of a timetable row.
enum TimetableColumn {
    kColName = 0,
    kColStart = 1,
    kColFile = 2,
    kColDuration = 3,
    kColVolume = 4,
    kColFolder = 5,
};

inline constexpr int kTimetableColumns = 6;
inline constexpr int kMaxTimetableRows = 150;

using TimetableRow = std::array<QString, kTimetableColumns>;

// Rows 1..150 of six texts; row 0 exists only so that row numbers can be used as they are.
class Timetable {
public:
    QString& at(int row, int column) { return rows_[row][column]; }
    const QString& at(int row, int column) const { return rows_[row][column]; }
    TimetableRow& row(int row) { return rows_[row]; }
    const TimetableRow& row(int row) const { return rows_[row]; }

    // Empties rows 1..150.
    void clear();
    // Puts rows into rows 1.. (never past 150) and returns how many; a non-empty folderColumn takes the
    // place of every row's stored folder.
    int fill(const std::vector<TimetableRow>& rows, const QString& folderColumn = QString());
    // The last row 1..150 with text in any of columns 0..4, or 0; the folder column does not count.
    int usedRows() const;

private:
    std::array<TimetableRow, kMaxTimetableRows + 1> rows_{};
};
