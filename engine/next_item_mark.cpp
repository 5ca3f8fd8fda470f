// The yellow mark on the name box of the grid row that shows today's next item.
#include "engine/next_item_mark.h"

#include "engine/form1.h"
#include "engine/palette.h"

#include <QLineEdit>
#include <algorithm>

int editRowOfRunRow(int runRow, const std::vector<int>& insertedRows) {
    int row = runRow;
    for (const int inserted : insertedRows) {
        if (row >= inserted) {
            ++row;
        }
    }
    return row;
}

void Form1::paintNextItemMark() {
    // Only today's table as saved shows the schedule's rows; in an edited one the mark could point anywhere.
    if (tables.editDay != today() || grid.dataModified) {
        return;
    }
    // Each box gets its colour once: the grid follows the schedule at every tick of a playing row, and
    // a box cleared and marked again would repaint every time.
    const int marked = markedGridLine();
    for (int k = 1; k <= 10; ++k) {
        const QColor wanted = paletteColour(k == marked ? 14 : 15);
        if (backColour(ui.Text[k][0]) != wanted) {
            setBackColour(ui.Text[k][0], wanted);
        }
    }
}

int Form1::markedGridLine() const {
    // An empty table of today has no next item to mark.
    if (tables.todayMissing || schedule.nextRow > tables.runRowCount) {
        return 0;
    }
    // The mark goes where the grid shows the row, whatever position the schedule would scroll it to.
    const int row = editRowOfRunRow(schedule.nextRow, grid.insertedRows);
    const int d = row - grid.topRow;
    if (d < 0 || d > 9 || row > kMaxTimetableRows) {
        return 0;
    }
    // A table emptied by "清空表格" still names a next row; an empty row is no item to point at.
    const TimetableRow& shown = tables.editTable.row(row);
    if (std::all_of(shown.begin(), shown.begin() + kColFolder,
                    [](const QString& t) { return t.isEmpty(); })) {
        return 0;
    }
    return d + 1;
}
