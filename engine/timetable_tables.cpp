// Filling the two timetables from their files, and showing ten rows of the edit table in the grid.
#include "common/timetable_file.h"
#include "common/weekday.h"
#include "engine/form1.h"
#include "platform/file_list_box.h"
#include "platform/media_player.h"

#include <QDir>
#include <QLineEdit>
#include <QScrollBar>

// Sets the edit day to today and rebuilds the run table through reloadRunTable. Only when today's
// file could be read are its rows copied into the edit table, so editing today starts from exactly
// what plays. When today is missing, rowCount stays 0, the edit table stays empty, and musicFolder
// and the file list keep their old values.
void Form1::LoadTodayTimetable() {
    const auto moment = clock_.hold();
    tables.editDay = today();
    tables.editFile = timetableFilePath(services_.programFolder, tables.editDay, module.currentSet);
    tables.rowCount = 0;
    tables.editTable.clear();
    grid.insertedRows.clear();
    // reloadRunTable sets todayMissing, so it must run before this check.
    reloadRunTable();
    if (tables.todayMissing) {
        return;
    }
    tables.musicFolder = services_.programFolder + QStringLiteral("/music");
    openFileDialog.initDir = tables.musicFolder;
    ui.File1->setPath(tables.musicFolder);
    for (int i = 1; i <= tables.runRowCount; ++i) {
        tables.editTable.row(i) = tables.runTable.row(i);
    }
    tables.rowCount = tables.runRowCount;
}

// The run table is cleared first, so any failed read leaves it empty with runRowCount 0.
// todayMissing is set for every state other than Ok, whether the file is missing or unreadable;
// todayUnreadable is set only for Unreadable.
void Form1::reloadRunTable() {
    tables.runTable.clear();
    tables.runRowCount = 0;
    tables.runDay = today();
    const QString path = timetableFilePath(services_.programFolder, tables.runDay, module.currentSet);
    const TimetableFileRead read = loadTimetableFile(path);
    // A file that is there but cannot be read plays nothing, like a missing one, and says so.
    tables.todayUnreadable = read.state == TimetableFileState::Unreadable;
    // Faults are reported whatever the state, including for a file that was read as Ok.
    reportTimetableFaults(path, read.faults);
    if (read.state != TimetableFileState::Ok) {
        tables.todayMissing = true;
        return;
    }
    // Today's sounds are always looked for in the program's music folder, whatever the file names: files
    // copied from another installation keep working.
    tables.runRowCount =
        tables.runTable.fill(read.content.rows, services_.programFolder + QStringLiteral("/music/"));
    tables.todayMissing = false;
}

// Stops only timetable playback; music started by hand plays on. Resetting highlightCleared lets
// the heartbeat clear the highlight again once today's table is edited.
void Form1::followTodayFile() {
    if (services_.player.playState() == kPlayPlaying && !playback.manualPlay) {
        services_.player.stop();
        services_.player.close();
    }
    LoadTodayTimetable();
    PrepareNextItem();
    grid.highlightCleared = false;
}

// Returns content only for an Ok read, moved out of the local result; faults are reported in every
// case.
std::optional<TimetableFileContent> Form1::readTimetableReporting(const QString& path) {
    TimetableFileRead read = loadTimetableFile(path);
    reportTimetableFaults(path, read.faults);
    if (read.state != TimetableFileState::Ok) {
        return std::nullopt;
    }
    return std::move(read.content);
}

// Today goes through the same load as the run table, so both tables agree. Any other day fills
// only the edit table, and the grid then starts again at row 1.
void Form1::LoadEditedTimetable() {
    if (tables.editDay == today()) {
        LoadTodayTimetable();
        PrepareNextItem();
        return;
    }
    grid.highlightCleared = false;
    tables.editFile = timetableFilePath(services_.programFolder, tables.editDay, module.currentSet);
    const auto content = readTimetableReporting(tables.editFile);
    if (content) {
        tables.musicFolder = content->folder;
        // A folder named in the file that no longer exists falls back to the program's music
        // folder.
        if (!QDir(tables.musicFolder).exists()) {
            tables.musicFolder = services_.programFolder + QStringLiteral("/music");
        }
        tables.rowCount = tables.editTable.fill(content->rows);
    } else {
        tables.rowCount = 0;
    }
    grid.cursorRow = 1;
    grid.topRow = 1;
    tjsumrec();
    RefreshGrid();
}

// rowCount is recomputed from the used rows, overriding what the caller set. With 25 rows the
// maximum is 16, so a top row of 16 shows rows 16 to 25. With 10 rows or fewer the maximum is 2,
// and the bar is hidden anyway.
void Form1::tjsumrec() {
    tables.rowCount = tables.editTable.usedRows();
    QScrollBar* bar = ui.VScroll1;
    // The maximum is set inside the guard too: lowering it must not move the grid.
    grid.suppressScroll = true;
    bar->setMaximum(tables.rowCount <= 10 ? 2 : tables.rowCount - 9);
    bar->setValue(grid.topRow < bar->maximum() ? grid.topRow : bar->maximum());
    grid.suppressScroll = false;
    bar->setVisible(tables.rowCount > 10);
}

// Shows rows topRow to topRow+9 in all five columns; rows outside 1..kMaxTimetableRows show empty.
// The cursor is moved to 0 so the start of a long entry stays visible.
void Form1::RefreshGrid() {
    for (int k = 1; k <= 10; ++k) {
        const int row = grid.topRow + k - 1;
        for (int c = 0; c < 5; ++c) {
            const QString text =
                row >= 1 && row <= kMaxTimetableRows ? tables.editTable.at(row, c) : QString();
            QLineEdit* box = ui.Text[k][c];
            if (box->text() != text) {
                box->setText(text);
            }
            box->setCursorPosition(0);
        }
    }
    paintNextItemMark();
    QScrollBar* bar = ui.VScroll1;
    grid.suppressScroll = true;
    bar->setValue(grid.topRow < bar->maximum() ? grid.topRow : bar->maximum());
    grid.suppressScroll = false;
}

// Scrolls as little as needed. With topRow 1 and row 15, topRow becomes 6 and row 15 is the last
// one shown.
void Form1::showGridRow(int row) {
    if (row < grid.topRow) {
        grid.topRow = row;
    } else if (row > grid.topRow + 9) {
        grid.topRow = row - 9;
    }
    RefreshGrid();
}
