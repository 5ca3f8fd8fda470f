/*
 * Tests how clicking a set label (Label12) or a weekday label (Label3) changes what the grid
 * edits, and how a pending edit raises a Yes/No/Cancel save question that decides whether the
 * choice goes ahead. Each test builds a fresh MainWindowFixture, writes timetable files before
 * start(), then clicks through QTest and checks the shown messages, the files, the edit and run
 * tables, the player's calls and the label colours. Answers to any question must be queued in
 * messages.answers before the click that raises it. The fixture's today is Monday, weekday 2, and
 * weekdays run from 1 for Sunday to 7.
 */
#include "common/settings_file.h"
#include "common/utf8_text.h"
#include "engine/palette.h"
#include "tests/mainwindow/main_window_fixture.h"

#include <QFile>
#include <QLabel>
#include <QScrollBar>

namespace {

// Every weekday of sets 0 and 1 has a table, so no save here makes a copy offer: set 0 has (weekday) rows
// "第1节".., set 1 has 20 rows.
void writeTwoSets(MainWindowFixture& f) {
    // Set 0 gets d rows on weekday d, so a row count tells which day was loaded: Wednesday (4)
    // shows 4 rows, and set 1 always shows 20.
    for (int d = 1; d <= 7; ++d) {
        f.writeNumberedTimetable(d, 0, d);
        f.writeNumberedTimetable(d, 1, 20);
    }
}

void clickSet(MainWindowFixture& f, int set) {
    // Label12 is indexed by the set number itself, so set 1 is Label12[1].
    QTest::mouseClick(f.w().ui.Label12[set], Qt::LeftButton);
}

void clickWeekday(MainWindowFixture& f, int weekday) {
    // Label3 is indexed from weekday minus one, so Monday (2) is Label3[1] and Wednesday (4) is
    // Label3[3].
    QTest::mouseClick(f.w().ui.Label3[weekday - 1], Qt::LeftButton);
}

void typeTime(MainWindowFixture& f, int k, const char* time) {
    f.focus(k, 1);
    // Selecting first makes the typed text replace the whole time instead of being inserted into
    // the existing one.
    f.box(k, 1)->selectAll();
    QTest::keyClicks(f.box(k, 1), time);
}

// Each case runs twice: once choosing set 1 and once choosing Wednesday. Either way, the switch
// happens only when the answer lets it.
TEST(SaveQuestion, DecidesWhetherTheChoiceGoesOnAndWhatHappensToTheEdits) {
    enum class Edit { None, Valid, BadTime, Unwritable };
    struct Case {
        const char* name;
        Edit edit;
        MessageAnswer answer;
        // switches says whether the click takes effect; written says whether Monday's file of set
        // 0 changes on disk.
        bool switches;
        bool written;
    } cases[] = {
        {"no change", Edit::None, MessageAnswer::Yes, true, false},
        {"Cancel", Edit::Valid, MessageAnswer::Cancel, false, false},
        {"No", Edit::Valid, MessageAnswer::No, true, false},
        {"Yes with a bad time", Edit::BadTime, MessageAnswer::Yes, false, false},
        {"Yes with a write that fails", Edit::Unwritable, MessageAnswer::Yes, false, false},
        {"Yes", Edit::Valid, MessageAnswer::Yes, true, true},
    };
    for (bool setChoice : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(setChoice ? "set: " : "weekday: ") + c.name);
            MainWindowFixture f;
            writeTwoSets(f);
            ASSERT_TRUE(f.start());
            Form1& w = f.w();
            // Monday's file of set 0 as written by writeTwoSets, compared afterwards to see
            // whether a save happened.
            const QByteArray before = f.folder.read("table/zvfil20.txt");
            if (c.edit != Edit::None) {
                // Typing one character into row 1's name marks the grid modified, which is what
                // makes the click ask its question.
                f.focus(1, 0);
                QTest::keyClicks(f.box(1, 0), "x");
            }
            if (c.edit == Edit::BadTime) {
                typeTime(f, 2, "7:5");
            }
            if (c.edit == Edit::Unwritable) {
                // Monday's file cannot be replaced: a folder with something in it stands in its place.
                QFile::remove(f.folder.file("table/zvfil20.txt"));
                f.folder.write("table/zvfil20.txt/inside", "x");
            }
            // Kept so that the cases which stay put can check that the edit survives in both the
            // table and its box.
            const QString edited = w.tables.editTable.at(1, kColName);
            f.messages.answers = {c.answer};
            setChoice ? clickSet(f, 1) : clickWeekday(f, 4);

            if (c.edit == Edit::None) {
                EXPECT_TRUE(f.messages.shown.empty());
            } else {
                ASSERT_FALSE(f.messages.shown.empty());
                EXPECT_EQ(f.messages.shown[0].text, u8("已修改的数据要保存吗?"));
                EXPECT_EQ(f.messages.shown[0].title, u8("操作提示"));
                EXPECT_EQ(f.messages.shown[0].icon, MessageIcon::Question);
                EXPECT_EQ(f.messages.shown[0].buttons, MessageButtons::YesNoCancel);
                EXPECT_EQ(f.messages.shown[0].defaultButton, MessageAnswer::Yes);
            }
            if (c.edit == Edit::BadTime || c.edit == Edit::Unwritable) {
                ASSERT_EQ(f.messages.shown.size(), 2u);
                EXPECT_EQ(f.messages.shown[1].title, u8("错误提示"));
            }
            if (c.written) {
                EXPECT_EQ(f.messages.shown.back().text, u8("数据成功保存！"));
            }
            if (c.edit != Edit::Unwritable) {
                EXPECT_EQ(f.folder.read("table/zvfil20.txt") != before, c.written);
            }
            // The set moves to 1 only on a set click that goes through; a weekday click or a
            // refused switch leaves set 0.
            EXPECT_EQ(f.module.currentSet, setChoice && c.switches ? 1 : 0);
            // The edited day moves to Wednesday only on a weekday click that goes through;
            // otherwise it stays on Monday (2).
            EXPECT_EQ(w.tables.editDay, !setChoice && c.switches ? 4 : 2);
            if (c.switches) {
                EXPECT_FALSE(w.grid.dataModified);
                // 20 rows for Monday of set 1, 4 rows for Wednesday of set 0, as writeTwoSets laid
                // them out.
                EXPECT_EQ(w.tables.rowCount, setChoice ? 20 : 4);
            } else {
                // A refused switch keeps the unsaved edit and the modified mark, so the user can
                // still save or correct it.
                EXPECT_TRUE(w.grid.dataModified);
                EXPECT_EQ(w.tables.editTable.at(1, kColName), edited);
                EXPECT_EQ(f.box(1, 0)->text(), edited);
            }
        }
    }
}

TEST(SetChoice, ClickingTheSetInUseOrALockedLabelDoesNothing) {
    MainWindowFixture f;
    writeTwoSets(f);
    ASSERT_TRUE(f.start());
    // A pending edit is in place, so any click that acted would have to ask the save question
    // first.
    QTest::keyClicks(f.box(1, 0), "x");
    clickSet(f, 0);
    clickWeekday(f, 2);
    EXPECT_TRUE(f.messages.shown.empty());
    EXPECT_TRUE(f.w().grid.dataModified);

    // Once the controls are locked, even clicks on another set or weekday leave the set, the day
    // and the messages as they were.
    f.w().lockEditingControls();
    clickSet(f, 1);
    clickWeekday(f, 4);
    EXPECT_TRUE(f.messages.shown.empty());
    EXPECT_EQ(f.module.currentSet, 0);
    EXPECT_EQ(f.w().tables.editDay, 2);
}

TEST(SetChoice, OnTodayBothTablesTakeTheNewSetAndTheWindowShowsIt) {
    MainWindowFixture f;
    writeTwoSets(f);
    f.writeTimetable(2, 3, "/elsewhere", {{"a", "9:00", "a.wav", "5", "50", "/other/"}});
    ASSERT_TRUE(f.start());
    Form1& w = f.w();
    f.player.setURL("/m/a.wav");
    f.player.play();
    // Cleared so that only the calls made by the set click are compared.
    f.player.calls.clear();
    clickSet(f, 3);

    EXPECT_EQ(f.player.calls, (QStringList{"stop", "close"}));
    EXPECT_EQ(f.module.currentSet, 3);
    EXPECT_EQ(w.windowTitle(), u8("实验小学Belvora(第四套作息时间)"));
    EXPECT_EQ(f.module.mainCaption, w.windowTitle());
    // Because the grid shows today, the run table also takes set 3's single row.
    EXPECT_EQ(w.tables.runRowCount, 1);
    EXPECT_EQ(w.tables.runTable.at(1, kColName), "a");
    EXPECT_EQ(w.tables.editTable.at(1, kColFolder), f.folder.file("music") + "/");
    // The chosen set's label turns palette 14 and bold, and the set that was in use falls back to
    // the resting blue.
    EXPECT_EQ(textColour(w.ui.Label12[3]), paletteColour(14));
    EXPECT_TRUE(w.ui.Label12[3]->font().bold());
    EXPECT_EQ(textColour(w.ui.Label12[0]), QColor(100, 100, 250));
    EXPECT_FALSE(w.ui.Label12[0]->font().bold());
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(textColour(f.box(7, c)), paletteColour(5));
    }
    EXPECT_EQ(w.ui.Label5->text(),
              u8("系统正在按星期一的设置运行，您现在已选择修改星期一的设置！保存数据后生效！"));
    EXPECT_EQ(w.status.statusText, w.ui.Label5->text());
    EXPECT_EQ(w.status.labelsRestored, 0);
    // The set is stored only through SaveData's question.
    EXPECT_EQ(readSettingsFile(f.folder.file("zv.log")).record.currentSet, 0);
    EXPECT_EQ(f.module.savedSet, 0);
}

TEST(SetChoice, OnAnotherWeekdayTheSchedulerKeepsTheOldSet) {
    MainWindowFixture f;
    writeTwoSets(f);
    // Only Wednesday of set 1 has the row "a", so it shows up only once the grid is on Wednesday.
    f.writeTimetable(4, 1, "/elsewhere", {{"a", "9:00", "a.wav", "5", "50", "/other/"}});
    ASSERT_TRUE(f.start());
    Form1& w = f.w();
    clickWeekday(f, 4);
    f.player.setURL("/m/a.wav");
    f.player.play();
    f.player.calls.clear();
    clickSet(f, 1);
    EXPECT_EQ(w.tables.editTable.at(1, kColName), "a");
    EXPECT_EQ(w.tables.editTable.at(1, kColFolder), f.folder.file("music") + "/");
    EXPECT_EQ(w.tables.musicFolder, f.folder.file("music"));
    EXPECT_EQ(w.tables.runRowCount, 2); // Monday of set 0
    EXPECT_EQ(w.tables.runTable.at(1, kColName), u8("第1节"));
    // The player is still stopped and closed, even though the scheduler keeps Monday of set 0.
    EXPECT_EQ(f.player.calls, (QStringList{"stop", "close"}));
    // The click leaves focus on row 1's name box.
    EXPECT_EQ(f.focused(), "K1_0");
}

// A set change stops music played by hand: the music is over, and the new set's next bell rings.
TEST(SetChoice, StoppingManualMusicEndsItAndTheNextBellRings) {
    for (const bool gridShowsToday : {true, false}) {
        SCOPED_TRACE(gridShowsToday ? "grid shows today" : "grid shows Wednesday");
        MainWindowFixture f;
        f.folder.write("music/bell.wav", "RIFF");
        f.folder.write("music/chime.wav", "RIFF");
        f.folder.write("music/song.mp3", "RIFF");
        // On Wednesday's grid the run table keeps set 0 until today is loaded again.
        f.writeTimetable(2, 0, "C:\\zv\\music",
                         {{"旧", "9:00:20", "bell.wav", "5", "80", "C:\\zv\\music\\"}});
        f.writeTimetable(2, 1, "C:\\zv\\music",
                         {{"新", "9:00:20", "chime.wav", "5", "80", "C:\\zv\\music\\"}});
        // The clock stands on a Monday at 9:00, 20 seconds before both sets' bells.
        f.clock.set(QDateTime(QDate(2026, 3, 9), QTime(9, 0)));
        ASSERT_TRUE(f.start());
        Form1& w = f.w();
        if (!gridShowsToday) {
            clickWeekday(f, 4);
        }
        PlaybackState& p = w.playback;
        // Manual playback is set up by hand: a one-song playlist, its position and start time,
        // with the player already playing it.
        p.playlist = QStringList{f.folder.file("music/song.mp3")};
        p.playlistCount = 1;
        p.playlistPos = 1;
        p.manualPlay = true;
        p.startedAt = f.clock.now();
        f.player.setURL(p.playlist.first());
        f.player.play();

        clickSet(f, 1);
        // 250 ticks of 100 ms advance 25 seconds, to 9:00:25, past the bells at 9:00:20.
        for (int i = 0; i < 250; ++i) { // to 9:00:25
            f.clock.advanceMs(100);
            f.player.advance(0.1);
            w.Timer1_Timer();
        }
        EXPECT_FALSE(p.manualPlay);
        EXPECT_TRUE(w.ui.Command4[0]->isEnabled());
        // With today on the grid, the run table took set 1, so its chime rings; on Wednesday's
        // grid the run table is still set 0, so its bell rings.
        EXPECT_EQ(f.player.URL(), f.folder.file(gridShowsToday ? "music/chime.wav" : "music/bell.wav"));
        EXPECT_EQ(f.player.playState(), kPlayPlaying);
    }
}

TEST(WeekdayChoice, ShowsTheDayWithItsColoursAndLeavesThePlayerAlone) {
    struct Case {
        int weekday;
        int statusPalette;
    } cases[] = {{3, 1}, {4, 9}, {7, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weekday);
        MainWindowFixture f;
        writeTwoSets(f);
        // At 8:01:30 on Monday, row 2 is today's next item, marked by palette 14 in its name box.
        f.clock.set(QDateTime(QDate(2026, 3, 9), QTime(8, 1, 30)));
        ASSERT_TRUE(f.start());
        Form1& w = f.w();
        ASSERT_EQ(backColour(f.box(2, 0)), paletteColour(14));
        f.player.setURL("/m/a.wav");
        f.player.play();
        f.player.calls.clear();
        clickWeekday(f, c.weekday);

        // A weekday click by itself makes no player calls, unlike a set change.
        EXPECT_TRUE(f.player.calls.isEmpty());
        EXPECT_EQ(w.tables.editDay, c.weekday);
        // Set 0 of weekday d has d rows, so the row count equals the chosen weekday.
        EXPECT_EQ(w.tables.rowCount, c.weekday);
        EXPECT_EQ(f.shownNames(1, 1), QStringList{u8("第1节")});
        EXPECT_EQ(backColour(f.box(2, 0)), paletteColour(15)); // today's mark goes with today's grid
        EXPECT_EQ(textColour(w.ui.Label3[c.weekday - 1]), paletteColour(15));
        EXPECT_EQ(textColour(w.ui.Label3[1]), paletteColour(14));
        // A third weekday, neither today nor the chosen one, stays palette 0: weekday 5 when
        // Tuesday is chosen, weekday 3 otherwise.
        EXPECT_EQ(textColour(w.ui.Label3[c.weekday == 3 ? 4 : 2]), paletteColour(0));
        EXPECT_EQ(textColour(w.ui.Label5), paletteColour(c.statusPalette));
        EXPECT_EQ(w.ui.Label6->text(), w.ui.Label3[c.weekday - 1]->text());
        EXPECT_EQ(w.ui.Label5->text(),
                  u8("系统正在按星期一的设置运行，您现在已选择修改%1的设置！保存数据后生效！")
                      .arg(w.ui.Label3[c.weekday - 1]->text()));
        EXPECT_EQ(w.windowTitle(), u8("实验小学Belvora(第一套作息时间)"));
        EXPECT_EQ(f.focused(), "K1_0");
        EXPECT_EQ(w.grid.cursorRow, 1);
        // The run table stays on Monday's 2 rows whatever day is being edited.
        EXPECT_EQ(w.tables.runRowCount, 2);
    }
}

TEST(WeekdayChoice, BackToTodayReloadsTheScheduleAndAMissingFileGivesAnEmptyGrid) {
    MainWindowFixture f;
    f.writeNumberedTimetable(2, 0, 30);
    f.clock.set(QDateTime(QDate(2026, 3, 9), QTime(8, 25)));
    ASSERT_TRUE(f.start());
    Form1& w = f.w();
    // Thursday (5) has no file, so the grid is empty, the scroll bar is hidden and focus goes to
    // the first box.
    clickWeekday(f, 5);
    EXPECT_EQ(w.tables.rowCount, 0);
    EXPECT_EQ(f.shownNames(1, 10), QStringList(10, QString()));
    EXPECT_EQ(f.focused(), "K1_0");
    EXPECT_FALSE(w.ui.VScroll1->isVisibleTo(&w));

    // Back on Monday at 8:25, row 25 is next; with topRow 16, box k shows row 16+k-1, so row 25
    // sits in box 10, which gets the focus and the palette 14 mark.
    clickWeekday(f, 2);
    EXPECT_EQ(w.tables.rowCount, 30);
    EXPECT_EQ(w.schedule.nextRow, 25);
    EXPECT_EQ(w.grid.topRow, 16);
    EXPECT_EQ(f.focused(), "K10_0");
    EXPECT_EQ(backColour(f.box(10, 0)), paletteColour(14));
}

TEST(ChoiceStatusLine, SaysWhenTodayHasNoTableAndWhenTheBellsAreMuted) {
    // No timetable is written at all, so today has no table; muting only changes the text shown
    // for Friday (6).
    for (bool muted : {false, true}) {
        MainWindowFixture f;
        ASSERT_TRUE(f.start());
        f.w().schedule.muted = muted;
        clickWeekday(f, 6);
        EXPECT_EQ(f.w().ui.Label5->text(),
                  muted ? u8("系统处于静音状态，您现在已选择修改星期五的设置！保存数据后生效！")
                        : u8("您现在可对星期五的设置进行输入！输入完成后保存数据立即生效！"));
    }
}

TEST(ChoiceStatusLine, KeepsNamingTodaysUnreadableFileOnAnotherWeekday) {
    MainWindowFixture f;
    f.writeNumberedTimetable(5, 0, 3);
    // A folder stands at Monday's file path, so today's table cannot be read.
    f.folder.makeFolder("table/zvfil20.txt");
    ASSERT_TRUE(f.start());
    const QString text = u8("今天的作息时间表文件zvfil20.txt无法读取，今天不会播放任何项目，请检查该文件！");
    ASSERT_EQ(f.w().ui.Label5->text(), text);
    // Choosing another weekday does not replace the warning about today's file, and the warning
    // keeps palette 15.
    clickWeekday(f, 5);
    EXPECT_EQ(f.w().tables.editDay, 5);
    EXPECT_EQ(f.w().ui.Label5->text(), text);
    EXPECT_EQ(textColour(f.w().ui.Label5), paletteColour(15));
}

TEST(ChoiceLabels, HoverColoursMarkTheChosenSetAndTheEditedDay) {
    MainWindowFixture f;
    ASSERT_TRUE(f.start());
    Form1& w = f.w();
    // Started at -1 so that a hover resetting it to 0 can be seen.
    f.w().status.labelsRestored = -1;
    auto hover = [&](QLabel* label) {
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), label->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(label, &move);
    };
    // The set in use hovers in palette 14 and any other set in 15; the edited day hovers in 9 and
    // another weekday in 15.
    hover(w.ui.Label12[0]);
    EXPECT_EQ(textColour(w.ui.Label12[0]), paletteColour(14));
    EXPECT_EQ(w.status.labelsRestored, 0);
    hover(w.ui.Label12[5]);
    EXPECT_EQ(textColour(w.ui.Label12[5]), paletteColour(15));
    hover(w.ui.Label3[1]);
    EXPECT_EQ(textColour(w.ui.Label3[1]), paletteColour(9));
    hover(w.ui.Label3[2]);
    EXPECT_EQ(textColour(w.ui.Label3[2]), paletteColour(15));

    // Cancel takes back the hover colour of the clicked weekday.
    QTest::keyClicks(f.box(1, 0), "x");
    // Cancel refuses the switch to Tuesday (3), and that label's hover colour goes back to palette
    // 0.
    f.messages.answers = {MessageAnswer::Cancel};
    clickWeekday(f, 3);
    EXPECT_EQ(textColour(w.ui.Label3[2]), paletteColour(0));

    w.status.labelsRestored = -1;
    // Only the earlier question is in shown, so a click on the edited day asks nothing and just
    // resets the flag.
    clickWeekday(f, 2); // the edited day: nothing but the flag
    EXPECT_EQ(w.status.labelsRestored, 0);
    EXPECT_EQ(f.messages.shown.size(), 1u);
}

} // namespace
