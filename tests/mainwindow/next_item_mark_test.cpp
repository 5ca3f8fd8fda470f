// The yellow mark of today's next item, while the grid commands, a save and the weekday choice move the grid.
#include "common/utf8_text.h"
#include "engine/palette.h"
#include "tests/mainwindow/main_window_fixture.h"

#include <QLabel>

namespace {

// The names shown in the marked name boxes.
QStringList markedNames(MainWindowFixture& f) {
    QStringList names;
    for (int k = 1; k <= 10; ++k) {
        if (backColour(f.box(k, 0)) == paletteColour(14)) {
            names << f.box(k, 0)->text();
        }
    }
    return names;
}

// Monday (today) with twelve rows, the next one due being row 12 (8:12).
void startBeforeTheLastRow(MainWindowFixture& f) {
    f.writeNumberedTimetable(2, 0, 12);
    f.clock.set(QDateTime(QDate(2026, 3, 9), QTime(8, 11, 30)));
    ASSERT_TRUE(f.start());
    ASSERT_EQ(f.w().schedule.nextRow, 12);
    ASSERT_EQ(markedNames(f), QStringList{u8("第12节")});
}

TEST(NextItemMark, StaysOnTheNextItemWhenAddAndInsertMoveTheGrid) {
    MainWindowFixture f;
    startBeforeTheLastRow(f);
    Form1& w = f.w();

    // Add scrolls so that the empty row after the table is in grid row 10.
    f.click(1);
    ASSERT_EQ(w.grid.topRow, 4);
    EXPECT_EQ(markedNames(f), QStringList{u8("第12节")});

    // Inserting above the next item pushes it down; the mark goes with it and never stays on the new row.
    f.focus(2, 0); // row 5
    f.click(0);
    EXPECT_EQ(markedNames(f), QStringList{u8("第12节")});
    f.focus(8, 0); // row 11, just above the item, now row 13
    f.click(0);
    ASSERT_TRUE(w.tables.editTable.at(12, kColName).isEmpty());
    EXPECT_TRUE(markedNames(f).isEmpty()) << "row 14 is below the grid";
    w.grid.topRow = 5;
    w.RefreshGrid();
    EXPECT_EQ(markedNames(f), QStringList{u8("第12节")});
    // Inserting below it moves nothing above.
    f.focus(10, 0); // row 14, the next item
    f.click(0);
    EXPECT_EQ(markedNames(f), QStringList{u8("第12节")});

    // The scheduler keeps the grid where it is; the mark stays on the item.
    w.Timer1_Timer();
    EXPECT_EQ(markedNames(f), QStringList{u8("第12节")});
}

TEST(NextItemMark, ComesBackAfterTodaysTableIsSaved) {
    MainWindowFixture f;
    startBeforeTheLastRow(f);
    Form1& w = f.w();
    f.focus(2, 0);
    QTest::keyClicks(f.box(2, 0), "x");
    ASSERT_TRUE(w.grid.dataModified);
    w.Timer2_Timer();
    ASSERT_TRUE(markedNames(f).isEmpty());

    // "数据成功保存！", then No to copying the table onto the empty weekdays (which would reload it).
    f.messages.answers = {MessageAnswer::Ok, MessageAnswer::No};
    f.click(5);
    ASSERT_EQ(f.messages.shown.size(), 2u);
    EXPECT_FALSE(w.grid.dataModified);
    EXPECT_EQ(markedNames(f), QStringList{u8("第12节")});
}

TEST(NextItemMark, AResyncLeavesTheGridsOtherWeekdayInTheHeader) {
    MainWindowFixture f;
    f.writeNumberedTimetable(2, 0, 12);
    f.writeNumberedTimetable(4, 0, 5);
    ASSERT_TRUE(f.start());
    Form1& w = f.w();
    f.handlers->setAndWeekdayChoice.Label3_Click(3);
    ASSERT_EQ(w.ui.Label6->text(), u8("星期三"));

    w.PrepareNextItem(true);
    EXPECT_EQ(w.tables.editDay, 4);
    EXPECT_EQ(w.ui.Label6->text(), u8("星期三"));
    EXPECT_EQ(textColour(w.ui.Label3[3]), paletteColour(15));
    EXPECT_EQ(textColour(w.ui.Label3[1]), paletteColour(14));
    EXPECT_EQ(textColour(w.ui.Label3[0]), paletteColour(0));

    // Back on today the header is today's again.
    f.handlers->setAndWeekdayChoice.Label3_Click(1);
    w.PrepareNextItem(true);
    EXPECT_EQ(w.ui.Label6->text(), u8("星期一"));
    EXPECT_EQ(textColour(w.ui.Label3[3]), paletteColour(0));
}

} // namespace
