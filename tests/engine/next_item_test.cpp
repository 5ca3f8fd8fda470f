/*
 * Tests how the next due timetable row is chosen and shown. scanNextItem is checked on its own
 * against small tables built by tableOf, and the timed-name and status-text helpers as plain
 * functions. The PrepareNextItem tests load a form through FormFixture with a set clock and read
 * back the schedule, the grid's scroll and cursor, the status line and the Tab order.
 */
#include "common/utf8_text.h"
#include "engine/next_item.h"
#include "engine/palette.h"
#include "tests/fixtures/byte_names.h"
#include "tests/fixtures/form_fixture.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// Rows are numbered from 1; each gets a start time and a name "row1", "row2" and so on, with no
// sound file.
Timetable tableOf(std::initializer_list<const char*> times) {
    Timetable t;
    int i = 0;
    for (const char* time : times) {
        t.at(++i, kColStart) = QString::fromUtf8(time);
        t.at(i, kColName) = QStringLiteral("row%1").arg(i);
    }
    return t;
}

TEST(ScanNextItem, ChoosesTheFirstRowNotYetPast) {
    const Timetable t = tableOf({"8:00", "8:30", "9:00", "9:40", ""});
    struct Case {
        int now;
        int row;
        int prev;
        int next;
    } cases[] = {
        {8 * 3600, 1, 0, 8 * 3600}, // exactly at the second
        {8 * 3600 + 1, 2, 8 * 3600, 8 * 3600 + 1800},
        {9 * 3600 + 1200, 4, 9 * 3600, 9 * 3600 + 2400},
        // Past the last row: row 1 again, with the last row's second and the one before it.
        {9 * 3600 + 3000, 1, 9 * 3600 + 2400, 9 * 3600 + 2400},
    };
    for (const auto& c : cases) {
        // The count of 5 takes in the trailing row with an empty start time, which none of these
        // cases choose.
        const NextItemScan s = scanNextItem(t, 5, c.now);
        EXPECT_EQ(s.row, c.row) << c.now;
        EXPECT_EQ(s.prevSeconds, c.prev) << c.now;
        EXPECT_EQ(s.candidateSeconds, c.next) << c.now;
    }
    // An empty table with a count of zero falls back to row 1 with both seconds zero.
    const NextItemScan empty = scanNextItem(Timetable{}, 0, 100);
    EXPECT_EQ(empty.row, 1);
    EXPECT_EQ(empty.prevSeconds, 0);
    EXPECT_EQ(empty.candidateSeconds, 0);
}

TEST(NextItemHelpers, PlayModeTimeSuffixAndStatus) {
    // A leading capital G, F or J marks a name as not timed; a lower-case g, a K or a Chinese
    // first letter leaves it timed.
    EXPECT_FALSE(isTimedFileName("Gsong.mp3"));
    EXPECT_FALSE(isTimedFileName("Fa.wav"));
    EXPECT_FALSE(isTimedFileName("J.wav"));
    EXPECT_TRUE(isTimedFileName("gsong.mp3"));
    EXPECT_TRUE(isTimedFileName("K.wav"));
    EXPECT_TRUE(isTimedFileName(QString::fromUtf8("国歌.mp3")));

    const QString mon = QString::fromUtf8("星期一");
    const QString wed = QString::fromUtf8("星期三");
    // The third flag turns the opening to the muted wording; the second decides between the locked
    // ending and one naming the edited weekday; the first changes the unmuted, unlocked wording.
    EXPECT_EQ(composeStatusText({false, true, false, mon, wed, {}}),
              QString::fromUtf8("系统正在按星期一的设置运行，您现在可修改星期三的设置！保存数据后生效！"));
    EXPECT_EQ(composeStatusText({false, false, false, mon, wed, {}}),
              QString::fromUtf8("系统正在按星期一的设置运行，数据已加锁！"));
    EXPECT_EQ(composeStatusText({true, true, false, mon, wed, {}}),
              QString::fromUtf8("您现在可对星期三的设置进行输入！输入完成后保存数据立即生效！"));
    EXPECT_EQ(composeStatusText({true, false, true, mon, wed, {}}),
              QString::fromUtf8("系统处于静音状态，数据已加锁！"));
    EXPECT_EQ(composeStatusText({false, true, true, mon, wed, {}}),
              QString::fromUtf8("系统处于静音状态，您现在已选择修改星期三的设置！保存数据后生效！"));
}

TEST(PrepareNextItem, ScrollsToTheRowAndDescribesIt) {
    FormFixture f;
    // Row k starts at 8:00 plus k minutes, so at 8:11 row 11 is due now and row 10's time is the
    // previous one.
    f.writeNumberedTimetable(2, 0, 30);
    f.folder.write("music/bell.wav", "RIFF");
    f.clock.set(QDateTime(QDate(2026, 3, 9), QTime(8, 11)));
    ASSERT_TRUE(f.load());
    Form1& w = *f.form;
    EXPECT_EQ(w.schedule.nextRow, 11);
    EXPECT_EQ(w.grid.cursorRow, 11);
    // With ten visible rows, a top row of 2 leaves row 11 on the last line.
    EXPECT_EQ(w.grid.topRow, 2);
    EXPECT_EQ(w.grid.schedTopRow, 2);
    EXPECT_EQ(w.schedule.nextTimeText, "8:11:00");
    EXPECT_EQ(w.schedule.nextSeconds, 8 * 3600 + 11 * 60);
    EXPECT_EQ(w.schedule.prevSeconds, 8 * 3600 + 10 * 60);
    EXPECT_EQ(w.schedule.nextFile, f.folder.file("music/bell.wav"));
    EXPECT_TRUE(w.schedule.nextTimed);
    EXPECT_TRUE(w.schedule.awaitingNext);
    EXPECT_EQ(w.schedule.runWeekday, 2);
    EXPECT_EQ(w.ui.Label5->text(), w.status.statusText);
    EXPECT_EQ(textColour(w.ui.Label5), paletteColour(9));
    // The due row shows in the tenth visible box, which takes colour 14.
    EXPECT_EQ(backColour(w.ui.Text[10][0]), paletteColour(14));
}

TEST(PrepareNextItem, ARowsSoundIsFoundUnderItsUtf8NameOrElseUnderItsGbkBytes) {
    const QString missing = u8("当前要播放的声音文件不存在，无法播放，请重新设置！");
    const struct {
        const char* what;
        QByteArray fileName; // in the music folder; empty for none
        bool found;
    } cases[] = {
        {"UTF-8", u8("上课.wav").toUtf8(), true},
        {"GBK, as unzip leaves it", gbkBytes(u8("上课.wav")), true},
        {"another name in GBK", gbkBytes(u8("下课.wav")), false},
        {"none", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FormFixture f;
        // The row names its sound as UTF-8 text, while the file on disk is laid down as raw bytes
        // so a GBK name can be written.
        f.writeTimetable(2, 0, f.folder.file("music"),
                         {{u8("上课"), "8:30", u8("上课.wav"), "40", "100", f.folder.file("music/")}});
        if (!c.fileName.isEmpty()) {
            writeAtBytes(QFile::encodeName(f.folder.file("music")) + "/" + c.fileName, "RIFF");
        }
        ASSERT_TRUE(f.load());
        Form1& w = *f.form;
        // nextFile is the UTF-8 path whether or not a file matches it.
        EXPECT_EQ(w.schedule.nextFile, f.folder.file(u8("music/上课.wav")));
        EXPECT_EQ(w.ui.Label5->text(), c.found ? w.status.statusText : missing);
        EXPECT_EQ(textColour(w.ui.Label5), paletteColour(c.found ? 9 : 15));
        // A look that comes later (a file moved to the trash or copied in) judges alike.
        w.setStatusLine(w.status.statusText, 9);
        w.refreshNextSoundWarning();
        EXPECT_EQ(w.ui.Label5->text(), c.found ? w.status.statusText : missing);
    }
}

// The first control that the Tab key reaches in the window.
const QWidget* firstTabStop(const Form1& w) {
    // Walks the focus chain once round from the window, stopping when it comes back to the window.
    for (const QWidget* c = w.nextInFocusChain(); c != &w; c = c->nextInFocusChain()) {
        if ((c->focusPolicy() & Qt::TabFocus) != 0) {
            return c;
        }
    }
    return nullptr;
}

TEST(PrepareNextItem, RowTenTakesTheFirstTabOnceTheNextRowIsPastTheFirstTen) {
    const struct Case {
        QTime now;
        int nextRow;
        bool rowTenFirst;
    } cases[] = {{QTime(8, 9), 9, false}, {QTime(8, 10), 10, true}, {QTime(8, 11), 11, true}};
    for (const Case& c : cases) {
        FormFixture f;
        f.writeNumberedTimetable(2, 0, 30);
        f.clock.set(QDateTime(QDate(2026, 3, 9), c.now));
        ASSERT_TRUE(f.load());
        const Form1& w = *f.form;
        ASSERT_EQ(w.schedule.nextRow, c.nextRow);
        // At 8:09 the usual order stands; from 8:10 the due row sits in Text[10][0], which then
        // leads the chain.
        EXPECT_EQ(firstTabStop(w) == w.ui.Text[10][0], c.rowTenFirst) << c.nextRow;
        if (c.rowTenFirst) {
            // The rest keep their turn: Tab goes on from row 10's box to row 1's, the first before.
            EXPECT_EQ(w.ui.Text[10][0]->nextInFocusChain(), w.ui.Text[1][0]);
        }
    }
}

TEST(PrepareNextItem, AResyncKeepsUnsavedEditsAndTheGridWhereTheyAre) {
    FormFixture f;
    f.writeNumberedTimetable(2, 0, 30);
    ASSERT_TRUE(f.load());
    Form1& w = *f.form;
    w.grid.topRow = 20;
    w.grid.cursorRow = 22;
    w.grid.dataModified = true;
    f.clock.set(QDateTime(QDate(2026, 3, 9), QTime(8, 15)));
    // With dataModified set, the resync moves nextRow to 15 but leaves the grid's top row and
    // cursor as the user left them.
    w.PrepareNextItem(true);
    EXPECT_EQ(w.schedule.nextRow, 15);
    EXPECT_TRUE(w.grid.dataModified);
    EXPECT_EQ(w.grid.topRow, 20);
    EXPECT_EQ(w.grid.cursorRow, 22);
    // Without edits the resync follows the schedule as a reload does.
    w.grid.dataModified = false;
    w.PrepareNextItem(true);
    // Without edits the grid scrolls so that row 15 is the last of ten visible rows, giving a top
    // row of 6.
    EXPECT_EQ(w.grid.topRow, 6);
    EXPECT_EQ(w.grid.cursorRow, 15);
}

} // namespace
