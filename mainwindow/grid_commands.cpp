// The grid commands. Every step that tests the cursor row reads it afresh: a focus move made by an earlier
// step has moved it.
#include "mainwindow/grid_commands.h"

#include "common/atomic_file.h"
#include "common/utf8_text.h"
#include "engine/form1.h"
#include "engine/palette.h"
#include "mainwindow/grid_editor.h"
#include "platform/messages.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace {

bool isTableRow(int r) {
    return r >= 1 && r <= kMaxTimetableRows;
}

void moveRow(Timetable& table, int to, int from) {
    for (int c = 0; c < kColFolder; ++c) {
        table.at(to, c) = table.at(from, c);
    }
}

void emptyRow(Timetable& table, int r) {
    for (int c = 0; c < kColFolder; ++c) {
        table.at(r, c).clear();
    }
}

} // namespace

GridCommands::GridCommands(Form1& form) : w_(form) {
    for (int i = 0; i < 7; ++i) {
        connect(w_.ui.Command2[i], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
    }
}

void GridCommands::Command2_Click(int index) {
    switch (index) {
    case 0:
        insertRow();
        break;
    case 1:
        addRow();
        break;
    case 2:
        deleteRow();
        break;
    case 3:
        clearTable();
        break;
    case 4:
        openMuteDialog(w_, muteDialogMemory_);
        break;
    case 5:
        w_.SaveData();
        break;
    case 6:
        w_.close();
        break;
    default:
        break;
    }
}

int GridCommands::gridRowOf(int r) const {
    return r - w_.grid.topRow + 1;
}

void GridCommands::insertRow() {
    GridState& g = w_.grid;
    int& rowCount = w_.tables.rowCount;
    if (!isTableRow(g.cursorRow)) {
        return;
    }
    w_.tjsumrec();
    // A full table has no row after its last one to move to or to push a row into.
    if (rowCount >= kMaxTimetableRows) {
        return;
    }
    if (g.cursorRow == rowCount && rowCount < 10) {
        focusGridBox(w_, rowCount + 1);
    }
    if (g.cursorRow == rowCount && rowCount >= 10) {
        g.topRow = rowCount - 8;
        w_.RefreshGrid();
        focusGridBox(w_, 10);
    }
    if (g.cursorRow > rowCount) {
        const int k = gridRowOf(rowCount + 1);
        if (k >= 2 && k <= 10) {
            focusGridBox(w_, k);
        }
    }
    if (g.cursorRow < rowCount) {
        Timetable& table = w_.tables.editTable;
        for (int j = rowCount + 1; j >= g.cursorRow + 2; --j) {
            moveRow(table, j, j - 1);
        }
        emptyRow(table, g.cursorRow + 1);
        if (gridShowsToday(w_) && !g.dataModified) {
            // Today's rows below the new one move down, and the next item's mark with them.
            g.insertedRows.push_back(g.cursorRow + 1);
        }
        ++rowCount;
        w_.RefreshGrid();
        const int k = gridRowOf(g.cursorRow + 1);
        if (k >= 2 && k <= 10) {
            focusGridBox(w_, k);
        }
    }
    w_.tjsumrec();
}

void GridCommands::addRow() {
    const int& rowCount = w_.tables.rowCount;
    w_.tjsumrec();
    if (rowCount >= kMaxTimetableRows) {
        return;
    }
    if (rowCount < 10) {
        focusGridBox(w_, rowCount + 1);
    } else {
        w_.grid.topRow = rowCount - 8;
        w_.RefreshGrid();
        focusGridBox(w_, 10);
    }
}

void GridCommands::deleteRow() {
    GridState& g = w_.grid;
    const int& rowCount = w_.tables.rowCount;
    if (!isTableRow(g.cursorRow)) {
        return;
    }
    w_.tjsumrec();
    if (g.cursorRow > rowCount) {
        // Nothing to delete below the last used row: the cursor moves up towards the table.
        if (rowCount < 10) {
            const int k = gridRowOf(g.cursorRow);
            if (k >= 1 && k <= 10) {
                focusGridBox(w_, k == 1 ? 1 : k - 1);
            }
        } else {
            if (g.topRow > 1) {
                --g.topRow;
            }
            w_.RefreshGrid();
            focusGridBox(w_, 10);
        }
        return;
    }

    g.dataModified = true;
    Timetable& table = w_.tables.editTable;
    for (int j = g.cursorRow; j <= rowCount - 1; ++j) {
        moveRow(table, j, j + 1);
    }
    emptyRow(table, rowCount);
    if (rowCount == g.topRow + 9 && g.topRow > 1) {
        --g.topRow;
    }
    w_.tjsumrec();
    w_.RefreshGrid();

    // The focus stays on the button when the cursor row is not shown, or when the rows above the deleted
    // one were empty as well.
    const int k = gridRowOf(g.cursorRow);
    const bool shown = k >= 1 && k <= 10;
    if (g.cursorRow == rowCount + 1 && rowCount <= 9) {
        if (shown) {
            focusGridBox(w_, k == 1 ? 1 : k - 1);
        }
    } else if (g.cursorRow == rowCount + 1) {
        focusGridBox(w_, 10);
    } else if (g.cursorRow <= rowCount && shown) {
        focusGridBox(w_, k);
    }
}

void GridCommands::clearTable() {
    if (w_.services().messages.show({u8("真的要清空上表中所有内容吗？"), u8("操作提示"),
                                     MessageIcon::Question, MessageButtons::YesNo, MessageAnswer::Yes}) !=
        MessageAnswer::Yes) {
        return;
    }
    const bool showsToday = gridShowsToday(w_);
    w_.tables.editTable.clear();
    if (showsToday) {
        w_.grid.insertedRows.clear();
    }
    for (int k = 1; k <= 10; ++k) {
        for (QLineEdit* box : w_.ui.Text[k]) {
            box->setText(QString());
        }
        setBackColour(w_.ui.Text[k][0], paletteColour(15));
    }
    // The file goes at once, as the question said; a file that cannot go is reported, and the grid stays
    // empty all the same so that what the user sees is what the question promised.
    if (QFileInfo::exists(w_.tables.editFile)) {
        const FileResult removed = removeFile(w_.tables.editFile);
        if (!removed) {
            w_.services().messages.show(
                {u8("无法删除作息表文件“%1”：%2").arg(w_.tables.editFile, removed.error), u8("错误提示"),
                 MessageIcon::Critical, MessageButtons::Ok, MessageAnswer::Ok});
        } else if (showsToday) {
            // The schedule follows the file, not the grid: today's bells end with the file, and a file
            // that stays rings on as it is.
            w_.followTodayFile();
        }
    }
    focusGridBox(w_, 1);
    w_.grid.tableCleared = true;
}
