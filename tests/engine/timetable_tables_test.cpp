/*
 * Tests how weekday timetable files become the run table, which drives the schedule, and the edit
 * table, which the ten-row grid shows. The fixture writes files by weekday index, with 2 for the
 * test Monday, and load() builds the window. LoadTodayTimetable fills both tables from today's
 * file. LoadEditedTimetable refills only the edit table for editDay. tjsumrec counts the used edit
 * rows and sizes VScroll1. RefreshGrid repaints the grid from topRow and marks the next item.
 */
#include "common/utf8_text.h"
#include "engine/palette.h"
#include "tests/fixtures/form_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

// Only Monday's file is read; Tuesday's 40 rows are ignored. Every row gets the music folder plus
// "/" in its folder column, and row 13 is empty. Label5 shows the missing-sound message, since no
// sound was added, while statusText keeps the running text.
TEST(LoadTodayTimetable, TakesTodaysFileAndPutsTheMusicFolderInEveryRow) {
    FormFixture f;
    f.writeNumberedTimetable(2, 0, 12);
    f.writeNumberedTimetable(3, 0, 40); // Tuesday's table is not today's
    ASSERT_TRUE(f.load());
    Form1& w = *f.form;
    EXPECT_FALSE(w.tables.todayMissing);
    EXPECT_EQ(w.tables.runRowCount, 12);
    EXPECT_EQ(w.tables.rowCount, 12);
    EXPECT_EQ(w.tables.runTable.at(12, kColName), u8("第12节"));
    EXPECT_EQ(w.tables.runTable.at(1, kColFolder), f.folder.file("music") + "/");
    EXPECT_EQ(w.tables.editTable.at(5, kColFolder), f.folder.file("music") + "/");
    EXPECT_TRUE(w.tables.runTable.at(13, kColName).isEmpty());
    // Ten rows show; the bar scrolls the other two.
    EXPECT_EQ(w.ui.Text[10][0]->text(), u8("第10节"));
    EXPECT_EQ(w.ui.Text[1][1]->text(), "8:01");
    EXPECT_TRUE(w.ui.VScroll1->isVisibleTo(&w));
    // The maximum is the row count minus nine, with a floor of 2: 12 − 9 = 3.
    EXPECT_EQ(w.ui.VScroll1->maximum(), 3);
    EXPECT_EQ(w.ui.Label5->text(), u8("当前要播放的声音文件不存在，无法播放，请重新设置！"));
    EXPECT_EQ(w.status.statusText,
              u8("系统正在按星期一的设置运行，您现在可修改星期一的设置！保存数据后生效！"));
}

// A file with only its folder line loads no rows, and every name box gets colour 15 with nothing
// to mark.
TEST(LoadTodayTimetable, FolderLineOnlyGivesEmptyTablesWithWhiteNameBoxes) {
    FormFixture f;
    f.writeTimetable(2, 0, "C:\\zv\\music", {});
    ASSERT_TRUE(f.load());
    Form1& w = *f.form;
    EXPECT_FALSE(w.tables.todayMissing);
    EXPECT_EQ(w.tables.runRowCount, 0);
    for (int k = 1; k <= 10; ++k) {
        EXPECT_EQ(backColour(w.ui.Text[k][0]), paletteColour(15));
    }
}

// This follows the midnight order: reload today's table, then prepare the next item. Going from a
// 30-row Monday to a 4-row Tuesday must leave row 5 empty in the table and in the grid, and hide
// the bar.
TEST(LoadTodayTimetable, ADayChangeLeavesNoRowOfTheLongerTable) {
    FormFixture f;
    f.writeNumberedTimetable(2, 0, 30);
    f.writeNumberedTimetable(3, 0, 4);
    ASSERT_TRUE(f.load());
    f.clock.set(QDateTime(QDate(2026, 3, 10), QTime(0, 0)));
    f.form->LoadTodayTimetable();
    f.form->PrepareNextItem();
    EXPECT_EQ(f.form->tables.runRowCount, 4);
    EXPECT_TRUE(f.form->tables.editTable.at(5, kColName).isEmpty());
    EXPECT_TRUE(f.form->ui.Text[5][0]->text().isEmpty());
    EXPECT_FALSE(f.form->ui.VScroll1->isVisibleTo(f.form.get()));
}

TEST(LoadTodayTimetable, RowsAreLoadedAsStoredWithoutNormalising) {
    FormFixture f;
    f.writeTimetable(2, 0, "/elsewhere", {{"a", "08:00", "x.wav", "5", "70", "/other/"}});
    ASSERT_TRUE(f.load());
    // The stored "08:00" keeps its leading zero.
    EXPECT_EQ(f.form->tables.runTable.at(1, kColStart), "08:00");
}

// With an existing folder in day 4's file, that folder becomes musicFolder, and the grid returns
// to its first row and cursor. Day 5's folder does not exist, so the fixture's music folder is
// used. Each row's own folder column is kept in both cases.
TEST(LoadEditedTimetable, KeepsTheStoredFolderWhenItExists) {
    FormFixture f;
    f.folder.makeFolder("songs");
    f.writeTimetable(4, 0, f.folder.file("songs"), {{"a", "9:00", "x.wav", "5", "70", "/other/"}});
    f.writeTimetable(5, 0, "/no/such/folder", {{"b", "9:00", "y.wav", "5", "70", "/kept/"}});
    ASSERT_TRUE(f.load());
    Form1& w = *f.form;
    w.tables.editDay = 4;
    w.LoadEditedTimetable();
    EXPECT_EQ(w.tables.musicFolder, f.folder.file("songs"));
    EXPECT_EQ(w.tables.editTable.at(1, kColFolder), "/other/");
    EXPECT_EQ(w.grid.topRow, 1);
    EXPECT_EQ(w.grid.cursorRow, 1);
    w.tables.editDay = 5;
    w.LoadEditedTimetable();
    EXPECT_EQ(w.tables.musicFolder, f.folder.file("music"));
    EXPECT_EQ(w.tables.editTable.at(1, kColFolder), "/kept/");
    // The run table is today's and stays so.
    EXPECT_EQ(w.tables.runRowCount, 0);
}

// A row counts as used when any column is set; here only its volume is. The bar shows above ten
// rows. Its maximum follows rows − 9 with a floor of 2: 11 gives 2 and 150 gives 141.
TEST(Tjsumrec, ScrollBarFollowsTheUsedRows) {
    struct Case {
        int rows;
        bool visible;
        int maximum;
    } cases[] = {{0, false, 2}, {10, false, 2}, {11, true, 2}, {12, true, 3}, {150, true, 141}};
    for (const auto& c : cases) {
        FormFixture f;
        ASSERT_TRUE(f.load());
        Form1& w = *f.form;
        for (int i = 1; i <= c.rows; ++i) {
            w.tables.editTable.at(i, kColVolume) = "1";
        }
        w.tjsumrec();
        EXPECT_EQ(w.tables.rowCount, c.rows);
        EXPECT_EQ(w.ui.VScroll1->isVisibleTo(&w), c.visible) << c.rows;
        EXPECT_EQ(w.ui.VScroll1->maximum(), c.maximum) << c.rows;
    }
}

// Cutting 50 rows to 19 lowers the maximum to 19 − 9 = 10, and the bar's value is clamped to it.
// topRow stays at 30, and no valueChanged arrives outside suppressScroll. The handler is connected
// only after the first count, so only the second call's signals are tested.
TEST(Tjsumrec, LowerMaximumMovesTheBarButNotTopRow) {
    FormFixture f;
    ASSERT_TRUE(f.load());
    Form1& w = *f.form;
    for (int i = 1; i <= 50; ++i) {
        w.tables.editTable.at(i, kColName) = "x";
    }
    w.grid.topRow = 30;
    w.tjsumrec();
    int scrolled = 0;
    QObject::connect(w.ui.VScroll1, &QScrollBar::valueChanged, [&] {
        if (!w.grid.suppressScroll) {
            ++scrolled;
        }
    });
    for (int i = 20; i <= 50; ++i) {
        w.tables.editTable.at(i, kColName).clear();
    }
    w.tjsumrec();
    EXPECT_EQ(w.ui.VScroll1->maximum(), 10);
    EXPECT_EQ(w.ui.VScroll1->value(), 10);
    EXPECT_EQ(w.grid.topRow, 30);
    EXPECT_EQ(scrolled, 0);
}

// With nextRow 25 and topRow 16, the item shows on grid row 25 − 16 + 1 = 10. With topRow 15 it
// would be row 11, off the grid, so no row is marked.
TEST(RefreshGrid, HighlightsTheNextItemOnlyWhenItShows) {
    FormFixture f;
    f.writeNumberedTimetable(2, 0, 30);
    ASSERT_TRUE(f.load());
    Form1& w = *f.form;
    auto yellowRows = [&] {
        std::vector<int> rows;
        for (int k = 1; k <= 10; ++k) {
            if (backColour(w.ui.Text[k][0]) == paletteColour(14)) {
                rows.push_back(k);
            }
        }
        return rows;
    };
    w.schedule.nextRow = 25;
    w.grid.schedTopRow = 16;
    w.grid.topRow = 16;
    w.RefreshGrid();
    EXPECT_EQ(yellowRows(), std::vector<int>{10});
    w.grid.topRow = 15;
    w.RefreshGrid();
    EXPECT_TRUE(yellowRows().empty());
    // The mark is on the row that shows the item, wherever the schedule would scroll the grid.
    w.grid.topRow = 20;
    w.RefreshGrid();
    EXPECT_EQ(yellowRows(), std::vector<int>{6});
    // Unsaved edits: colours stay as they are.
    w.grid.topRow = 15;
    w.RefreshGrid();
    w.grid.topRow = 16;
    w.grid.dataModified = true;
    w.RefreshGrid();
    EXPECT_TRUE(yellowRows().empty());
}

} // namespace
