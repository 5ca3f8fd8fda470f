/*
 * Fills, empties and measures the timetable's rows 1..150; none of the three touches row 0.
 */
#include "common/timetable.h"

void Timetable::clear() {
    for (auto& r : rows_) {
        for (auto& cell : r) {
            cell.clear();
        }
    }
}

int Timetable::fill(const std::vector<TimetableRow>& rows, const QString& folderColumn) {
    int i = 0;
    for (const TimetableRow& row : rows) {
        if (i == kMaxTimetableRows) {
            break;
        }
        // The increment comes first, so the first given row lands in row 1; the check above stops
        // the loop once row 150 is filled.
        rows_[++i] = row;
        if (!folderColumn.isEmpty()) {
            rows_[i][kColFolder] = folderColumn;
        }
    }
    return i;
}

int Timetable::usedRows() const {
    int used = 0;
    for (int i = 1; i <= kMaxTimetableRows; ++i) {
        for (int c = 0; c < kColFolder; ++c) {
            if (!rows_[i][c].isEmpty()) {
                used = i;
                break;
            }
        }
    }
    return used;
}
