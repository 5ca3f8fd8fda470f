/*
 * Tests the grid's row commands, reached through f.click(n): the tests show 0 inserting, 1 adding,
 * 2 deleting, 3 clearing, 5 saving and 6 exiting. Each test writes a timetable, starts the window,
 * optionally scrolls with VScroll1, puts the focus in a box and checks editTable, rowCount,
 * topRow, cursorRow, the focused box and the marks afterwards. Grid rows 1 to 10 show table rows
 * topRow to topRow + 9, so grid row k edits table row topRow + k - 1, and focus names read "K<grid
 * row>_<column>".
 */
#include "common/utf8_text.h"
#include "engine/palette.h"
#include "tests/mainwindow/main_window_fixture.h"

#include <QPushButton>
#include <QScrollBar>

namespace {

// Returns "r<from>" to "r<to>" inclusive, the names startOnWednesday gives its rows; from > to
// gives an empty list.
QStringList names(int from, int to) {
    QStringList n;
    for (int k = from; k <= to; ++k) {
        n << QStringLiteral("r%1").arg(k);
    }
    return n;
}

// Wednesday's table of n rows "r1".."rn", each with a folder "/fK/" of its own, shown in the grid.
void startOnWednesday(MainWindowFixture& f, int n) {
    std::vector<TimetableRow> rows;
    for (int k = 1; k <= n; ++k) {
        // The start time pads k to two digits: row 3 gets "9:03".
        rows.push_back({QStringLiteral("r%1").arg(k), QStringLiteral("9:%1").arg(k, 2, 10, QLatin1Char('0')),
                        "a.wav", "5", "50", QStringLiteral("/f%1/").arg(k)});
    }
    f.writeTimetable(4, 0, "/m", rows);
    ASSERT_TRUE(f.start());
    // Setting editDay and reloading shows that day's table in the grid instead of today's.
    f.w().tables.editDay = 4;
    f.w().LoadEditedTimetable();
}

// Cursor on grid row 3, table row 3: the empty row goes in at 4, r4 and r5 move to 5 and 6,
// rowCount goes from 5 to 6 and the focus follows to grid row 4; the mark stays off because the
// new row holds nothing.
TEST(InsertCommand, OpensAnEmptyRowBelowTheCursorRowMovingTheRowsBelow) {
    MainWindowFixture f;
    startOnWednesday(f, 5);
    Form1& w = f.w();
    f.focus(3, 0);
    f.click(0);
    EXPECT_EQ(f.column(kColName, 1, 7), (QStringList{"r1", "r2", "r3", "", "r4", "r5", ""}));
    EXPECT_TRUE(f.column(kColStart, 4, 4).front().isEmpty());
    // The folder column stays under its row number.
    EXPECT_EQ(f.column(kColFolder, 4, 6), (QStringList{"/f4/", "/f5/", ""}));
    EXPECT_EQ(w.tables.rowCount, 6);
    EXPECT_EQ(f.focused(), "K4_0");
    EXPECT_EQ(w.grid.cursorRow, 4);
    EXPECT_FALSE(w.grid.dataModified);
    EXPECT_EQ(f.shownNames(4, 5), (QStringList{"", "r4"}));
}

// Cursor on grid row 10, table row 10: the new empty row 11 lies just past the window, and the
// grid neither scrolls nor moves the cursor; r20 ends at row 21.
TEST(InsertCommand, BelowTheGridTheRowsMoveWhileTheGridStays) {
    MainWindowFixture f;
    startOnWednesday(f, 20);
    Form1& w = f.w();
    f.focus(10, 1);
    f.click(0);
    EXPECT_EQ(f.column(kColName, 10, 13), (QStringList{"r10", "", "r11", "r12"}));
    EXPECT_EQ(w.tables.editTable.at(21, kColName), "r20");
    EXPECT_EQ(w.grid.topRow, 1);
    EXPECT_EQ(w.grid.cursorRow, 10);
    EXPECT_EQ(f.focused(), "K10_1");
}

// topRow 3 puts the last used row 12 in grid row 10: instead of inserting, the grid scrolls one
// row to topRow 4 and the cursor goes to the empty row 13, shown in grid row 10, with rowCount
// unchanged.
TEST(InsertCommand, OnOrBelowTheLastRowItMovesToTheRowAfterIt) {
    MainWindowFixture f;
    startOnWednesday(f, 12);
    Form1& w = f.w();
    w.ui.VScroll1->setValue(3);
    f.focus(10, 0); // row 12, the last used
    f.click(0);
    EXPECT_EQ(w.grid.topRow, 4);
    EXPECT_EQ(f.shownNames(1, 10), names(4, 12) << "");
    EXPECT_EQ(f.focused(), "K10_0");
    EXPECT_EQ(w.grid.cursorRow, 13);
    EXPECT_EQ(w.tables.rowCount, 12);
    EXPECT_EQ(f.column(kColName, 1, 13), names(1, 12) << "");
}

// Typing into row 6 does not raise rowCount; the insert recounts first, finding 6 rows, then
// inserts at row 3, giving 7.
TEST(InsertCommand, CountsRowsTypedSinceTheLastCountFirst) {
    MainWindowFixture f;
    startOnWednesday(f, 5);
    Form1& w = f.w();
    QTest::keyClicks(f.box(6, 0), "new");
    ASSERT_EQ(w.tables.rowCount, 5);
    f.focus(2, 0);
    f.click(0);
    EXPECT_EQ(f.column(kColName, 1, 7), (QStringList{"r1", "r2", "", "r3", "r4", "r5", "new"}));
    EXPECT_EQ(w.tables.rowCount, 7);
}

// Adding goes to the first row after the last used one and resets the column to 0: with 25 rows
// that is row 26, which needs topRow 17 so it shows in grid row 10 (26 - 17 + 1).
TEST(AddCommand, MovesToTheRowAfterTheLastUsedRow) {
    struct Case {
        int rows;
        int expectTopRow;
        const char* expectFocus;
        int expectCursor;
    } cases[] = {{0, 1, "K1_0", 1}, {4, 1, "K5_0", 5}, {25, 17, "K10_0", 26}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        MainWindowFixture f;
        startOnWednesday(f, c.rows);
        Form1& w = f.w();
        f.focus(1, 3);
        f.click(1);
        EXPECT_EQ(w.grid.topRow, c.expectTopRow);
        EXPECT_EQ(f.focused(), c.expectFocus);
        EXPECT_EQ(w.grid.cursorRow, c.expectCursor);
        EXPECT_FALSE(w.grid.dataModified);
        if (c.rows == 25) {
            EXPECT_EQ(f.shownNames(1, 9), names(17, 25));
        }
    }
}

TEST(DeleteCommand, RemovesTheCursorRowAndMovesTheRowsBelowUp) {
    struct Case {
        int rows;
        int topRow;
        int k; // grid row of the cursor
        int expectTopRow;
        const char* expectFocus;
        int expectCursor;
    } cases[] = {
        {8, 1, 5, 1, "K5_0", 5},       // the middle: grid row 5 now shows the old row 6
        {1, 1, 1, 1, "K1_0", 1},       // the only row
        {20, 11, 10, 10, "K10_0", 19}, // the last row, in grid row 10: the grid moves down one row
        {3, 1, 3, 1, "K2_0", 2},       // the last row of a short table: one grid row up
    };
    for (const auto& c : cases) {
        // Each case gets a fresh fixture, so one case's deletion cannot leak into the next.
        SCOPED_TRACE(QStringLiteral("%1 rows, grid row %2").arg(c.rows).arg(c.k).toStdString());
        MainWindowFixture f;
        startOnWednesday(f, c.rows);
        Form1& w = f.w();
        w.ui.VScroll1->setValue(c.topRow);
        f.focus(c.k, 2);
        // The table row under the cursor: e.g. topRow 11, grid row 10 gives row 20.
        const int deleted = c.topRow + c.k - 1;
        f.click(2);
        QStringList expected = names(1, c.rows);
        expected.removeAt(deleted - 1);
        expected << "";
        // Rows 1 to c.rows are checked so the row freed at the end must read empty.
        EXPECT_EQ(f.column(kColName, 1, c.rows), expected);
        EXPECT_EQ(w.tables.rowCount, c.rows - 1);
        EXPECT_TRUE(w.grid.dataModified);
        // Deleting the last row 20 from grid row 10 leaves row 19 there, so the grid moves to
        // topRow 10 (19 - 10 + 1); in a 3-row table the cursor just goes up to grid row 2.
        EXPECT_EQ(w.grid.topRow, c.expectTopRow);
        EXPECT_EQ(f.focused(), c.expectFocus);
        EXPECT_EQ(w.grid.cursorRow, c.expectCursor);
        // The folder column does not move with the rows.
        EXPECT_EQ(w.tables.editTable.at(deleted, kColFolder), QStringLiteral("/f%1/").arg(deleted));
    }
}

// Below the last used row delete removes nothing and only moves the cursor up one row; in the
// second block add first goes to row 16 at topRow 7, so the step up scrolls to topRow 6 with row
// 15 in grid row 10.
TEST(DeleteCommand, BelowTheLastRowNothingIsDeletedAndTheCursorMovesUp) {
    {
        MainWindowFixture f;
        startOnWednesday(f, 4);
        f.focus(7, 0);
        f.click(2);
        EXPECT_EQ(f.column(kColName, 1, 4), names(1, 4));
        EXPECT_FALSE(f.w().grid.dataModified);
        EXPECT_EQ(f.focused(), "K6_0");
    }
    {
        MainWindowFixture f;
        startOnWednesday(f, 15);
        f.click(1); // to row 16, in grid row 10
        ASSERT_EQ(f.w().grid.topRow, 7);
        f.click(2);
        EXPECT_EQ(f.w().grid.topRow, 6);
        EXPECT_EQ(f.focused(), "K10_0");
        EXPECT_EQ(f.w().grid.cursorRow, 15);
        EXPECT_EQ(f.column(kColName, 1, 15), names(1, 15));
        EXPECT_FALSE(f.w().grid.dataModified);
    }
}

// Row 6 was typed but not counted, yet delete removes it; rowCount stays 5 and the cursor goes to
// row 5.
TEST(DeleteCommand, ARowTypedBelowTheCountIsDeletedLikeAnyOther) {
    MainWindowFixture f;
    startOnWednesday(f, 5);
    QTest::keyClicks(f.box(6, 0), "new");
    f.focus(6, 0);
    f.click(2);
    EXPECT_EQ(f.column(kColName, 1, 6), names(1, 5) << "");
    EXPECT_EQ(f.w().tables.rowCount, 5);
    EXPECT_EQ(f.focused(), "K5_0");
}

// 150 rows fill the table: with row 145 under the cursor insert and add leave row 150 and the
// window alone; with cursorRow forced to 0 insert and delete change nothing.
TEST(RowCommands, DoNothingAtTheTablesLimitOrWithoutACursorRow) {
    MainWindowFixture f;
    startOnWednesday(f, 150);
    Form1& w = f.w();
    w.ui.VScroll1->setValue(141);
    f.focus(5, 0); // row 145
    for (int command : {0, 1}) {
        f.click(command);
        EXPECT_EQ(w.tables.editTable.at(150, kColName), "r150") << command;
        EXPECT_EQ(w.grid.topRow, 141) << command;
        EXPECT_EQ(f.focused(), "K5_0") << command;
    }
    w.grid.cursorRow = 0;
    f.click(0);
    f.click(2);
    EXPECT_EQ(f.column(kColName, 1, 150), names(1, 150));
    EXPECT_FALSE(w.grid.dataModified);
}

// Answering No to the YesNo question leaves the table, its file and the cleared flag as they were;
// day 2 of set 0 is stored as table/zvfil20.txt.
TEST(ClearCommand, AnsweredNoChangesNothing) {
    MainWindowFixture f;
    f.writeNumberedTimetable(2, 0, 3);
    ASSERT_TRUE(f.start());
    f.messages.answers.push_back(MessageAnswer::No);
    f.click(3);
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].text, u8("真的要清空上表中所有内容吗？"));
    EXPECT_EQ(f.messages.shown[0].title, u8("操作提示"));
    EXPECT_EQ(f.messages.shown[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(f.messages.shown[0].icon, MessageIcon::Question);
    EXPECT_EQ(f.w().tables.editTable.at(3, kColName), u8("第3节"));
    EXPECT_TRUE(f.folder.exists("table/zvfil20.txt"));
    EXPECT_FALSE(f.w().grid.tableCleared);
}

// Runs once with day 2's table as today's and once with Wednesday's edited instead, the clock set
// so day 2 is today.
TEST(ClearCommand, EmptiesTheGridDeletesTheFileAndOnTodayTheRunTable) {
    for (bool today : {true, false}) {
        SCOPED_TRACE(today ? "today" : "another weekday");
        MainWindowFixture f;
        f.writeNumberedTimetable(2, 0, 30);
        f.writeNumberedTimetable(4, 0, 30);
        f.clock.set(QDateTime(QDate(2026, 3, 9), QTime(8, 2)));
        ASSERT_TRUE(f.start());
        Form1& w = f.w();
        if (!today) {
            w.tables.editDay = 4;
            w.LoadEditedTimetable();
        }
        // Scrolling to topRow 6 first shows afterwards whether the window is reset or kept.
        w.ui.VScroll1->setValue(6);
        const int rowCount = w.tables.rowCount;
        f.click(3);
        // Every cell up to kMaxTimetableRows must be empty, not only the used rows.
        for (int r = 1; r <= kMaxTimetableRows; ++r) {
            for (int c = 0; c < kTimetableColumns; ++c) {
                ASSERT_TRUE(w.tables.editTable.at(r, c).isEmpty());
            }
        }
        // The run table's first row is emptied only when the cleared table is today's.
        EXPECT_EQ(w.tables.runTable.at(1, kColName).isEmpty(), today);
        EXPECT_EQ(f.shownNames(1, 10), QStringList(10, QString()));
        for (int k = 1; k <= 10; ++k) {
            // Cleared boxes take palette colour 15 as their background.
            EXPECT_EQ(backColour(f.box(k, 0)), paletteColour(15));
        }
        // Only the edited day's file is deleted; the other day's file is left.
        EXPECT_FALSE(f.folder.exists(today ? "table/zvfil20.txt" : "table/zvfil40.txt"));
        EXPECT_TRUE(f.folder.exists(today ? "table/zvfil40.txt" : "table/zvfil20.txt"));
        EXPECT_TRUE(w.grid.tableCleared);
        EXPECT_EQ(f.focused(), "K1_0");
        // On another weekday the count and the window stay until the next count: grid row 1 still edits
        // row 6. Today's tables are read again from the deleted file, and the grid starts at row 1.
        const int windowRow = today ? 1 : 6;
        EXPECT_EQ(w.tables.rowCount, today ? 0 : rowCount);
        EXPECT_EQ(w.grid.topRow, windowRow);
        EXPECT_EQ(w.grid.cursorRow, windowRow);
        EXPECT_FALSE(w.grid.dataModified);
        // The add recounts to zero used rows; the focus lands in grid row 1 while the cursor row
        // stays at windowRow.
        f.click(1);
        EXPECT_EQ(w.tables.rowCount, 0);
        EXPECT_EQ(f.focused(), "K1_0");
        EXPECT_EQ(w.grid.cursorRow, windowRow);
    }
}

// The clear still empties the table and grid after the delete fails; the second message is the
// error and names the path.
TEST(ClearCommand, AFileThatCannotBeDeletedIsReportedAndTheGridIsClearedAllTheSame) {
    MainWindowFixture f;
    f.writeNumberedTimetable(2, 0, 3);
    ASSERT_TRUE(f.start());
    Form1& w = f.w();
    // A folder with something in it stands where the file is: it cannot be removed as a file.
    f.folder.write("table/blocked.txt/inside", "x");
    w.tables.editFile = f.folder.file("table/blocked.txt");
    f.click(3);
    ASSERT_EQ(f.messages.shown.size(), 2u);
    EXPECT_EQ(f.messages.shown[1].title, u8("错误提示"));
    EXPECT_EQ(f.messages.shown[1].icon, MessageIcon::Critical);
    EXPECT_TRUE(f.messages.shown[1].text.contains(w.tables.editFile));
    EXPECT_TRUE(w.tables.editTable.at(1, kColName).isEmpty());
    EXPECT_TRUE(f.box(1, 0)->text().isEmpty());
    EXPECT_TRUE(w.grid.tableCleared);
}

// With no file written and no answer queued, only the question is shown, no error follows, and the
// clear goes ahead.
TEST(ClearCommand, AMissingFileIsNoError) {
    MainWindowFixture f;
    ASSERT_TRUE(f.start());
    QTest::keyClicks(f.box(1, 0), "x");
    f.click(3);
    EXPECT_EQ(f.messages.shown.size(), 1u);
    EXPECT_TRUE(f.w().tables.editTable.at(1, kColName).isEmpty());
    EXPECT_TRUE(f.w().grid.tableCleared);
}

// The fault's row is scrolled into view only when outside the window: row 25 from topRow 1 gives
// topRow 16, putting it in grid row 10; row 3 from topRow 20 gives topRow 3; row 12 already shows
// at topRow 5, so the grid stays.
TEST(SaveCommand, ATimeFaultScrollsTheGridToItsRowAndPutsTheFocusInItsTime) {
    struct Case {
        int faultyRow;
        int topRowBefore;
        int topRowAfter;
    };
    for (const Case c : {Case{25, 1, 16}, Case{3, 20, 3}, Case{12, 5, 5}}) {
        SCOPED_TRACE(c.faultyRow);
        MainWindowFixture f;
        startOnWednesday(f, 30);
        Form1& w = f.w();
        // "7:5" is a start time the save reports as an error.
        w.tables.editTable.at(c.faultyRow, kColStart) = QStringLiteral("7:5");
        w.grid.dataModified = true;
        w.grid.topRow = c.topRowBefore;
        // RefreshGrid redraws the boxes for the topRow just set directly.
        w.RefreshGrid();
        f.focus(1, 0);

        f.click(5);
        ASSERT_EQ(f.messages.shown.size(), 1u);
        EXPECT_EQ(f.messages.shown[0].title, u8("错误提示"));
        EXPECT_EQ(w.grid.topRow, c.topRowAfter);
        EXPECT_EQ(w.ui.VScroll1->value(), c.topRowAfter);
        // Grid row of the faulty row: 25 - 16 + 1 = 10.
        const int k = c.faultyRow - c.topRowAfter + 1;
        EXPECT_EQ(f.focused(), QStringLiteral("K%1_1").arg(k));
        EXPECT_EQ(f.box(k, 1)->text(), QStringLiteral("7:5"));
        EXPECT_EQ(w.grid.cursorRow, c.faultyRow);
        EXPECT_TRUE(w.grid.dataModified);
    }
}

// With No answered, the save shows only its copy question; exit ends the program once through the
// fixture's endCalls counter.
TEST(SaveAndExitCommands, SaveRunsTheSaveAndExitClosesThroughTheWindowsOwnClose) {
    MainWindowFixture f;
    f.writeNumberedTimetable(3, 0, 2);
    ASSERT_TRUE(f.start());
    f.messages.answers = {MessageAnswer::No};
    f.click(5);
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].text, u8("要复制星期二的作息表数据到其它尚未输入任何数据的空白作息表吗？"));
    f.click(6);
    EXPECT_EQ(f.endCalls, 1);
}

} // namespace
