/*
 * Tests the grid's editing behaviour: arrow and Enter keys moving the focus and scrolling at the
 * grid's edges, which inputs mark the table modified and reach editTable, filtering of quotes,
 * line breaks and characters GBK cannot hold, the locked grid, and the scroll bar. The grid shows
 * 10 rows of boxes in columns 0 to 4, named "K<grid row>_<column>", each showing table row topRow
 * + grid row - 1 and writing its text through to editTable. On today's table scrolling also moves
 * schedTopRow and the next item's yellow mark; on another weekday only topRow moves.
 */
#include "common/timetable_file.h"
#include "common/utf8_text.h"
#include "engine/palette.h"
#include "tests/mainwindow/main_window_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <functional>

namespace {

// Shows another weekday than today (Monday) in the grid: Wednesday's table of set 0.
void showWednesday(MainWindowFixture& f) {
    f.w().tables.editDay = 4;
    f.w().LoadEditedTimetable();
}

TEST(GridKeys, UpAndDownScrollOnlyAtTheGridsEdges) {
    for (bool today : {true, false}) {
        SCOPED_TRACE(today ? "today" : "another weekday");
        MainWindowFixture f;
        f.writeNumberedTimetable(2, 0, 30);
        f.writeNumberedTimetable(4, 0, 30);
        ASSERT_TRUE(f.start());
        Form1& w = f.w();
        if (!today) {
            showWednesday(f);
        }
        // schedTopRow is read before the keys so its change can be checked for today only.
        const int sched = w.grid.schedTopRow;

        f.press(1, 0, Qt::Key_Up); // top of the table: nothing
        EXPECT_EQ(w.grid.topRow, 1);
        EXPECT_EQ(f.focused(), "K1_0");

        // Inside the grid Up and Down only move the focus; the window stays at topRow 1.
        f.press(10, 2, Qt::Key_Up);
        EXPECT_EQ(f.focused(), "K9_2");
        EXPECT_EQ(w.grid.cursorRow, 9);
        f.press(9, 2, Qt::Key_Down);
        EXPECT_EQ(f.focused(), "K10_2");

        // Down in grid row 10 scrolls one row: topRow 2, row 11 in grid row 10.
        f.press(10, 2, Qt::Key_Down);
        EXPECT_EQ(w.grid.topRow, 2);
        EXPECT_EQ(w.grid.cursorRow, 11);
        EXPECT_EQ(f.focused(), "K10_2");
        EXPECT_EQ(f.box(10, 0)->text(), u8("第11节"));
        EXPECT_EQ(w.grid.schedTopRow, today ? sched + 1 : sched);

        // After the scroll bar sets topRow 5, Up in grid row 1 scrolls back one row to topRow 4.
        w.ui.VScroll1->setValue(5);
        const int schedAt5 = w.grid.schedTopRow;
        f.press(1, 3, Qt::Key_Up);
        EXPECT_EQ(w.grid.topRow, 4);
        EXPECT_EQ(w.grid.cursorRow, 4);
        EXPECT_EQ(f.focused(), "K1_3");
        EXPECT_EQ(f.box(1, 0)->text(), u8("第4节"));
        EXPECT_EQ(w.grid.schedTopRow, today ? schedAt5 - 1 : schedAt5);

        // The last used row in grid row 10: Down goes no further.
        w.ui.VScroll1->setValue(21);
        f.press(10, 0, Qt::Key_Down);
        EXPECT_EQ(w.grid.topRow, 21);
        EXPECT_EQ(w.grid.cursorRow, 30);
    }
}

// Enter moves one column right; from column 4 it goes to column 0 of the next row.
TEST(GridKeys, EnterMovesAlongTheRowThenToTheNextRow) {
    MainWindowFixture f;
    f.writeNumberedTimetable(2, 0, 5);
    ASSERT_TRUE(f.start());
    Form1& w = f.w();

    f.press(2, 0, Qt::Key_Return);
    EXPECT_EQ(f.focused(), "K2_1");
    f.press(2, 4, Qt::Key_Enter);
    EXPECT_EQ(f.focused(), "K3_0");
    EXPECT_EQ(w.grid.cursorRow, 3);

    // A row typed below the last count is counted by Enter on the last used row.
    QTest::keyClicks(f.box(7, 0), "x");
    EXPECT_EQ(w.tables.rowCount, 5);
    f.press(5, 4, Qt::Key_Return);
    EXPECT_EQ(f.focused(), "K6_0");
    EXPECT_EQ(w.tables.rowCount, 7);

    // Below the last used row Enter stays put.
    f.press(9, 4, Qt::Key_Return);
    EXPECT_EQ(f.focused(), "K9_4");
    EXPECT_EQ(w.grid.cursorRow, 9);
}

TEST(GridKeys, EnterInTheLastGridRowScrollsByExactlyOneRow) {
    struct Case {
        int rows;
        int topRow;
        int expectTopRow;
        int expectCursor;
        int expectRowCount; // row 22 is planted unseen: a recount finds it
    } cases[] = {
        {20, 10, 11, 20, 20},      // the row before the last: no recount
        {20, 11, 12, 21, 22},      // the last used row: the empty row after it, and a recount
        {150, 141, 141, 150, 150}, // row 150 has no row after it
    };
    // The cursor starts in grid row 10, column 4, i.e. table row topRow + 9: row 19 in the first
    // case, row 20 in the second.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.topRow);
        MainWindowFixture f;
        f.writeNumberedTimetable(2, 0, c.rows);
        ASSERT_TRUE(f.start());
        Form1& w = f.w();
        w.ui.VScroll1->setValue(c.topRow);
        // Row 22 is written straight into editTable, with no key typed, so only a recount can find
        // it.
        if (c.rows < 22) {
            w.tables.editTable.at(22, kColName) = "x";
        }
        f.press(10, 4, Qt::Key_Return);
        EXPECT_EQ(w.grid.topRow, c.expectTopRow);
        EXPECT_EQ(w.grid.cursorRow, c.expectCursor);
        EXPECT_EQ(w.tables.rowCount, c.expectRowCount);
        // Row 150 cannot move on, so the focus stays in column 4; in the other cases Enter lands
        // in column 0.
        EXPECT_EQ(f.focused(), c.rows == 150 ? "K10_4" : "K10_0");
    }
}

// The focus leaves a box only when the caret is already at the start for Left or the end for
// Right; an empty box is both, and columns 0 and 4 have nowhere to go. With all text selected,
// Left leaves and Right stays; Shift does not stop Left leaving.
TEST(GridKeys, LeftAndRightLeaveABoxOnlyAtTheCaretsEnds) {
    struct Case {
        int c;
        const char* text;
        int caret; // -1: the whole text selected
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int expectColumn;
    } cases[] = {
        {2, "", 0, Qt::Key_Left, Qt::NoModifier, 1},       {2, "", 0, Qt::Key_Right, Qt::NoModifier, 3},
        {0, "", 0, Qt::Key_Left, Qt::NoModifier, 0},       {4, "", 0, Qt::Key_Right, Qt::NoModifier, 4},
        {1, "abc", 1, Qt::Key_Left, Qt::NoModifier, 1},    {1, "abc", 1, Qt::Key_Right, Qt::NoModifier, 1},
        {1, "abc", 0, Qt::Key_Left, Qt::NoModifier, 0},    {1, "abc", 3, Qt::Key_Right, Qt::NoModifier, 2},
        {1, "abc", -1, Qt::Key_Left, Qt::NoModifier, 0},   {1, "abc", -1, Qt::Key_Right, Qt::NoModifier, 1},
        {3, "abc", 0, Qt::Key_Left, Qt::ShiftModifier, 2},
    };
    MainWindowFixture f;
    ASSERT_TRUE(f.start());
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("column %1, text '%2', caret %3, key %4")
                         .arg(c.c)
                         .arg(c.text)
                         .arg(c.caret)
                         .arg(c.key)
                         .toStdString());
        // All cases reuse grid row 4 of one window, each setting its text and caret afresh.
        QLineEdit* box = f.box(4, c.c);
        box->setText(QString::fromUtf8(c.text));
        f.focus(4, c.c);
        if (c.caret < 0) {
            box->selectAll();
        } else {
            box->setCursorPosition(c.caret);
        }
        QTest::keyClick(box, c.key, c.modifiers);
        EXPECT_EQ(f.focused(), QStringLiteral("K4_%1").arg(c.expectColumn));
    }
}

// Column 2 never marks; elsewhere character keys, Backspace, Delete (also with Shift), Return and
// Ctrl+V mark, while arrows and a bare Shift do not.
TEST(GridModifiedMark, KeysWithACharacterAndDeleteMarkTheTableOutsideTheFileColumn) {
    struct Case {
        int c;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool marks;
    } cases[] = {
        {0, Qt::Key_A, Qt::NoModifier, true},         {1, Qt::Key_Backspace, Qt::NoModifier, true},
        {3, Qt::Key_Delete, Qt::NoModifier, true},    {4, Qt::Key_Return, Qt::NoModifier, true},
        {0, Qt::Key_V, Qt::ControlModifier, true},    {2, Qt::Key_A, Qt::NoModifier, false},
        {2, Qt::Key_Delete, Qt::NoModifier, false},   {2, Qt::Key_Return, Qt::NoModifier, false},
        {0, Qt::Key_Down, Qt::NoModifier, false},     {1, Qt::Key_Right, Qt::NoModifier, false},
        {3, Qt::Key_Delete, Qt::ShiftModifier, true}, {4, Qt::Key_Shift, Qt::ShiftModifier, false},
    };
    MainWindowFixture f;
    f.writeNumberedTimetable(2, 0, 3);
    ASSERT_TRUE(f.start());
    ASSERT_FALSE(f.w().grid.dataModified);
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("column %1 key %2").arg(c.c).arg(c.key).toStdString());
        // Reset before each key so the mark reflects that key alone.
        f.w().grid.dataModified = false;
        f.press(2, c.c, c.key, c.modifiers);
        EXPECT_EQ(f.w().grid.dataModified, c.marks);
    }
    // The program's own refills and scrolls never mark.
    f.w().grid.dataModified = false;
    f.w().RefreshGrid();
    // RefreshGrid and tjsumrec run with no user edit, so the mark must stay off after them.
    f.w().tjsumrec();
    EXPECT_FALSE(f.w().grid.dataModified);
}

TEST(GridModifiedMark, AnInputMethodCommitMarksTheTableAndReachesIt) {
    MainWindowFixture f;
    ASSERT_TRUE(f.start());
    f.focus(3, 0);
    // The preedit text is followed by a commit; only the committed text may end up in the box and
    // in editTable.
    QInputMethodEvent preedit(u8("zaodu"), {});
    QCoreApplication::sendEvent(f.box(3, 0), &preedit);
    QInputMethodEvent commit;
    commit.setCommitString(u8("早读"));
    QCoreApplication::sendEvent(f.box(3, 0), &commit);
    EXPECT_EQ(f.box(3, 0)->text(), u8("早读"));
    EXPECT_EQ(f.w().tables.editTable.at(3, kColName), u8("早读"));
    EXPECT_TRUE(f.w().grid.dataModified);
}

TEST(GridModifiedMark, PasteCutAndUndoMarkTheTableAndQuotesAndLineBreaksNeverReachIt) {
    MainWindowFixture f;
    ASSERT_TRUE(f.start());
    Form1& w = f.w();
    QLineEdit* box = f.box(1, 0);
    f.focus(1, 0);

    // The clipboard holds a quote and a CR LF pair; both are stripped on paste.
    QGuiApplication::clipboard()->setText(u8("升\"旗\r\n仪式"));
    box->paste();
    EXPECT_EQ(box->text(), u8("升旗仪式"));
    EXPECT_EQ(w.tables.editTable.at(1, kColName), u8("升旗仪式"));
    EXPECT_TRUE(w.grid.dataModified);

    // A typed quote is refused too, while the x after it is kept.
    QTest::keyClicks(box, "\"x");
    EXPECT_EQ(box->text(), u8("升旗仪式x"));

    w.grid.dataModified = false;
    box->selectAll();
    box->cut();
    EXPECT_TRUE(w.grid.dataModified);
    EXPECT_TRUE(w.tables.editTable.at(1, kColName).isEmpty());

    w.grid.dataModified = false;
    // Undo brings the text back in the box, marks the table again and writes the text back to
    // editTable.
    box->undo();
    EXPECT_TRUE(w.grid.dataModified);
    EXPECT_EQ(w.tables.editTable.at(1, kColName), u8("升旗仪式x"));
}

TEST(GridBoxes, CharactersThatGbkCannotHoldNeverEnterTheBox) {
    MainWindowFixture f;
    ASSERT_TRUE(f.start());
    Form1& w = f.w();
    struct Entry {
        const char* what;
        int row;
        std::function<void(QLineEdit*)> enter;
        QString shown;
    };
    auto paste = [](const char* text) {
        return [text](QLineEdit* box) {
            QGuiApplication::clipboard()->setText(u8(text));
            box->paste();
        };
    };
    auto commit = [](const char* text) {
        return [text](QLineEdit* box) {
            QInputMethodEvent e;
            e.setCommitString(u8(text));
            QCoreApplication::sendEvent(box, &e);
        };
    };
    // One key press a character, as a keyboard layout with these letters gives them.
    auto type = [](const char* text) {
        return [text](QLineEdit* box) {
            for (const char32_t c : u8(text).toUcs4()) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUcs4(&c, 1));
                QCoreApplication::sendEvent(box, &press);
            }
        };
    };
    // Each entry lists what the box must show once the refused characters are dropped; the others
    // stay in their order.
    const Entry entries[] = {
        {"a pasted Korean name", 1, paste("아침 조회"), u8(" ")},
        {"Korean and emoji among Chinese", 2, paste("升旗한국😀仪式"), u8("升旗仪式")},
        {"an emoji from the input method", 3, commit("早读🔔"), u8("早读")},
        {"accented letters typed", 4, type("Señor Müller à ß"), u8("Seor Müller à ")},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.what);
        f.focus(e.row, 0);
        e.enter(f.box(e.row, 0));
        EXPECT_EQ(f.box(e.row, 0)->text(), e.shown);
        EXPECT_EQ(w.tables.editTable.at(e.row, kColName), e.shown);
    }
    // The caret stays where the refused characters would have gone.
    QLineEdit* box = f.box(2, 0);
    // Row 2 holds its filtered text from the entry above; the caret sits at 2 before the refused
    // paste.
    box->setCursorPosition(2);
    QGuiApplication::clipboard()->setText(u8("한"));
    box->paste();
    EXPECT_EQ(box->cursorPosition(), 2);

    // What the boxes show is what the file holds.
    for (int r = 1; r <= 4; ++r) {
        // Rows 1 to 4 get start times 9:10 to 9:40 beside their names before the save.
        w.tables.editTable.at(r, kColStart) = QStringLiteral("9:%1").arg(r * 10);
    }
    w.grid.dataModified = true;
    w.SaveData();
    const auto saved = readTimetableFile(w.tables.editFile);
    ASSERT_TRUE(saved.has_value());
    ASSERT_GE(saved->rows.size(), 4u);
    for (int r = 1; r <= 4; ++r) {
        // Each saved row's name column must equal the text its box shows.
        EXPECT_EQ(saved->rows[r - 1][kColName], f.box(r, 0)->text());
    }
}

// The password lock is set before start; editing keys then leave the text and the mark untouched
// while Down and Enter still move the focus.
TEST(GridModifiedMark, LockedGridStillMovesButNothingChanges) {
    MainWindowFixture f;
    f.lockWithPassword();
    f.writeNumberedTimetable(2, 0, 3);
    ASSERT_TRUE(f.start());
    Form1& w = f.w();
    for (Qt::Key key : {Qt::Key_A, Qt::Key_Delete, Qt::Key_Backspace}) {
        f.press(1, 0, key);
    }
    EXPECT_EQ(f.box(1, 0)->text(), u8("第1节"));
    EXPECT_FALSE(w.grid.dataModified);

    f.press(1, 0, Qt::Key_Down);
    EXPECT_EQ(f.focused(), "K2_0");
    f.press(2, 4, Qt::Key_Return);
    EXPECT_EQ(f.focused(), "K3_0");
    EXPECT_FALSE(w.grid.dataModified);
}

TEST(GridScrollBar, MovesTheWindowAndOnTodayTheNextItemsMark) {
    MainWindowFixture f;
    f.writeNumberedTimetable(2, 0, 150);
    f.writeNumberedTimetable(4, 0, 150);
    f.clock.set(QDateTime(QDate(2026, 3, 9), QTime(8, 12)));
    ASSERT_TRUE(f.start());
    Form1& w = f.w();
    // Grid rows whose column 0 box has palette colour 14 as background, the next item's mark.
    auto yellowRows = [&] {
        std::vector<int> rows;
        for (int k = 1; k <= 10; ++k) {
            if (backColour(w.ui.Text[k][0]) == paletteColour(14)) {
                rows.push_back(k);
            }
        }
        return rows;
    };
    // schedule.nextRow is the table row of the next item; the mark shows where that row sits in
    // the grid.
    ASSERT_EQ(w.schedule.nextRow, 12);
    ASSERT_EQ(yellowRows(), std::vector<int>{10});
    const int cursorRow = w.grid.cursorRow;

    w.ui.VScroll1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    w.ui.VScroll1->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // With schedTopRow 5, row 12 shows in grid row 8 (12 - 5 + 1).
    EXPECT_EQ(w.grid.topRow, 5);
    EXPECT_EQ(w.grid.schedTopRow, 5);
    EXPECT_EQ(f.box(1, 0)->text(), u8("第5节"));
    EXPECT_EQ(yellowRows(), std::vector<int>{8});
    // Scrolling never moves the cursor row.
    EXPECT_EQ(w.grid.cursorRow, cursorRow);

    // At the maximum topRow 141 the grid shows rows 141 to 150, so row 12 and its mark are out of
    // view.
    w.ui.VScroll1->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(w.grid.topRow, 141);
    EXPECT_EQ(f.box(10, 0)->text(), u8("第150节"));
    EXPECT_TRUE(yellowRows().empty());

    // Another weekday: only the window moves.
    showWednesday(f);
    const int sched = w.grid.schedTopRow;
    w.ui.VScroll1->setValue(40);
    EXPECT_EQ(w.grid.topRow, 40);
    EXPECT_EQ(w.grid.schedTopRow, sched);
    EXPECT_EQ(f.box(1, 0)->text(), u8("第40节"));
}

} // namespace
