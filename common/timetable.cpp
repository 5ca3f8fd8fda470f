#include "common/timetable.h"

void Timetable::clear() {
    for (auto& r : rows_) {
        for (auto& cell : r) {
            cell.clear();
        }
    }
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
