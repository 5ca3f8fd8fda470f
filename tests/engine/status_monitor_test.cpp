// The 500 ms status tick: mute, unlock, date and clock, marquee, highlight and resync.
#include "common/mute_file.h"
#include "engine/palette.h"
#include "tests/engine/scheduler_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using F = SchedulerFixture;

// Both timers as the program runs them: the scheduler every 100 ms, the status tick every 500 ms.
void runBoth(F& f, const QTime& until) {
    // The end is today's date at `until`; each step advances the scheduler, and when the clock
    // lands on .000 or .500 the status tick runs after that step. This assumes the start time lies
    // on the 100 ms grid.
    const QDateTime end(f.clock.now().date(), until);
    // Steps continue while the next 100 ms still fits, so a target on the grid is reached exactly.
    // For example, a run from 7:59:59.500 to 8:00:00.500 takes its last step onto 8:00:00.500, and
    // that step is also a status tick.
    while (f.clock.now().addMSecs(100) <= end) {
        f.step();
        if (f.clock.now().time().msec() % 500 == 0) {
            f.w().Timer2_Timer();
        }
    }
}

// Builds a period on the test day, 9 March 2026, which Label7 shows as Monday. The same instants
// go into both the minute stamps and the separate year-to-minute fields, so the two forms of the
// period always agree.
MutePeriod periodToday(const QTime& from, const QTime& to) {
    MutePeriod p;
    p.muteStartStamp = minuteStamp(2026, 3, 9, from.hour(), from.minute());
    p.muteEndStamp = minuteStamp(2026, 3, 9, to.hour(), to.minute());
    p.muteStartYear = p.muteEndYear = 2026;
    p.muteStartMonth = p.muteEndMonth = 3;
    p.muteStartDay = p.muteEndDay = 9;
    p.muteStartHour = from.hour();
    p.muteStartMinute = from.minute();
    p.muteEndHour = to.hour();
    p.muteEndMinute = to.minute();
    return p;
}

// The 7:55 item has duration 0 and a sound an hour long, so it is still playing when the 8:00–9:00
// mute begins. The mute must stop it, keep the 8:30 row silent, and hand over to the 9:00 row when
// it ends.
TEST(StatusMonitor, AMutePeriodStopsTheItemAndItsEndResumesTheSchedule) {
    F f;
    f.addSound("long.mp3", 3600);
    f.addSound("bell.wav", 5);
    f.writeToday({F::row("早读", "7:55", "long.mp3", "0"), F::row("1", "8:30", "bell.wav", "5"),
                  F::row("2", "9:00", "bell.wav", "5"), F::row("3", "9:10", "bell.wav", "5")});
    ASSERT_TRUE(writeMuteFile(f.folder.file("jyshj.txt"), periodToday(QTime(8, 0), QTime(9, 0))));
    // The load is half a second before 7:55, so the runs below hit status ticks on whole and half
    // seconds.
    f.loadAt(QTime(7, 54, 59, 500));
    Form1& w = f.w();
    ASSERT_FALSE(w.schedule.muted);
    // Just before the mute the long sound is still playing and has never been stopped.
    runBoth(f, QTime(7, 59, 59, 500));
    ASSERT_EQ(f.player.URL(), f.music("long.mp3"));
    ASSERT_EQ(f.count("stop"), 0);

    // The status tick at 8:00:00.000 sees the mute start. Its last two player calls end the item
    // that was playing.
    runBoth(f, QTime(8, 0, 0, 500));
    EXPECT_TRUE(w.schedule.muted);
    EXPECT_EQ(f.player.calls.mid(f.player.calls.size() - 2), QStringList({"stop", "close"}));
    const QString muteText =
        QString::fromUtf8("系统处于静音状态，您现在已选择修改星期一的设置！保存数据后生效！");
    EXPECT_EQ(w.ui.Label5->text(), muteText);
    EXPECT_EQ(w.status.statusText, muteText);
    // The tick records the current minute as a stamp, the same form in which the mute period is
    // stored.
    EXPECT_EQ(f.module.nowStamp, minuteStamp(2026, 3, 9, 8, 0));

    // The call count is frozen here. Any call up to 8:59:59.900, including one for the 8:30 row,
    // would change it.
    const int callsInMute = static_cast<int>(f.player.calls.size());
    runBoth(f, QTime(8, 59, 59, 900));
    EXPECT_EQ(f.player.calls.size(), callsInMute); // 8:30 passed in silence
    EXPECT_FALSE(w.schedule.muteEnded);

    // 9:00:00.0: the status tick sees the end; the scheduler's next tick picks up the row due now.
    runBoth(f, QTime(9, 0, 0, 100));
    EXPECT_FALSE(w.schedule.muted);
    EXPECT_FALSE(w.schedule.muteEnded);
    // Row 2, at 8:30, fell inside the mute and is skipped. Row 3 at 9:00 is due at the scheduler
    // step of 9:00:00.100, which follows the status tick at .000.
    EXPECT_EQ(w.schedule.nextRow, 3);
    EXPECT_EQ(f.player.URL(), f.music("bell.wav"));
    // Once unmuted, Label5 shows the status text again, and that text is no longer the mute text.
    EXPECT_EQ(w.ui.Label5->text(), w.status.statusText);
    EXPECT_NE(w.status.statusText, muteText);
}

// Index 2 of muteWeekday is Monday, the test day, and index 3 is Tuesday. At midnight the status
// tick flags the end only when Tuesday is not silent. In both cases muted stays set, because only
// the scheduler clears it.
TEST(StatusMonitor, ASilentWeekdayMutesTheWholeDay) {
    struct Case {
        bool tuesdaySilent;
        bool endsAtMidnight;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases) {
        F f;
        f.writeNumberedTimetable(2, 0, 3);
        f.loadAt(QTime(6, 0));
        Form1& w = f.w();
        // The flags are set after the load, so the next status tick is the first to read them.
        f.module.muteWeekday[2] = 1;
        f.module.muteWeekday[3] = c.tuesdaySilent ? 1 : 0;
        w.Timer2_Timer();
        EXPECT_TRUE(w.schedule.muted);
        // 23:59:59.500 is still Monday, so no end is flagged yet.
        f.clock.set(F::monday(QTime(23, 59, 59, 500)));
        w.Timer2_Timer();
        EXPECT_FALSE(w.schedule.muteEnded);
        f.clock.set(QDateTime(QDate(2026, 3, 10), QTime(0, 0)));
        w.Timer2_Timer();
        EXPECT_EQ(w.schedule.muteEnded, c.endsAtMidnight);
        EXPECT_TRUE(w.schedule.muted); // the scheduler ends it
    }
}

// A playlist started by hand is not touched by the start of a mute: the mute is entered, but the
// player gets neither stop nor close.
TEST(StatusMonitor, AManualPlaylistPlaysOnIntoTheMute) {
    F f;
    f.addSound("song.mp3", 300);
    f.writeNumberedTimetable(2, 0, 3);
    ASSERT_TRUE(writeMuteFile(f.folder.file("jyshj.txt"), periodToday(QTime(8, 30), QTime(9, 0))));
    f.loadAt(QTime(8, 29, 59));
    Form1& w = f.w();
    // manualPlay is set directly and the player is started by hand, standing for a playlist
    // already running when 8:30 comes.
    w.playback.manualPlay = true;
    f.player.setURL(f.music("song.mp3"));
    f.player.play();
    f.clock.set(F::monday(QTime(8, 30)));
    w.Timer2_Timer();
    EXPECT_TRUE(w.schedule.muted);
    EXPECT_EQ(f.count("stop") + f.count("close"), 0);
    EXPECT_EQ(f.player.playState(), kPlayPlaying);
}

// With a password lock the grid loads read-only. One tick after both flags are set, it unlocks and
// shows one of three texts, chosen by whether today has a table and whether the system is muted.
TEST(StatusMonitor, AGrantedPasswordUnlocksTheGridOnce) {
    struct Case {
        bool writeTable;
        bool muted;
        const char* text;
    } cases[] = {
        {true, false, "系统正在按星期一的设置运行，您现在可修改星期一的设置！保存数据后生效！"},
        {false, false, "您现在可对星期一的设置进行输入！输入完成后保存数据立即生效！"},
        {true, true, "系统处于静音状态，您现在已选择修改星期一的设置！保存数据后生效！"},
    };
    for (const auto& c : cases) {
        F f;
        f.lockWithPassword();
        if (c.writeTable) {
            f.writeNumberedTimetable(2, 0, 3);
        }
        f.loadAt(QTime(7, 0));
        Form1& w = f.w();
        ASSERT_TRUE(w.ui.Text[1][0]->isReadOnly());
        // Set directly, so that the tick picks the muted text without a mute file.
        w.schedule.muted = c.muted;
        w.Timer2_Timer();
        EXPECT_TRUE(w.ui.Text[1][0]->isReadOnly()); // nothing granted yet
        // justUnlocked is consumed by the tick (checked below), so the grid is unlocked only once
        // per grant.
        f.module.accessGranted = true;
        f.module.justUnlocked = true;
        w.Timer2_Timer();
        EXPECT_EQ(w.ui.Label5->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(w.status.statusText, QString::fromUtf8(c.text));
        EXPECT_FALSE(f.module.justUnlocked);
        EXPECT_TRUE(w.status.editEnabled);
        for (int k = 1; k <= 10; ++k) {
            for (int col = 0; col < 5; ++col) {
                // In all ten shown rows only the file column stays read-only. The file name comes
                // from the insert button instead.
                EXPECT_EQ(w.ui.Text[k][col]->isReadOnly(), col == kColFile) << k << "," << col;
            }
        }
        EXPECT_TRUE(w.ui.Label3[0]->isEnabled());
        EXPECT_TRUE(w.ui.Command2[6]->isEnabled());
    }
}

// At 8:05:09 the tick writes the clock strings without a leading zero on the hour. A row whose
// time matches either the minute or the exact second pulls nextRow away from the row still
// playing. "8:05:10" and "8:06" match neither, so nothing moves.
TEST(StatusMonitor, DateClockAndTheRowTimesThatResync) {
    struct Case {
        const char* rowTime;
        bool resyncs;
    } cases[] = {{"8:05", true},     {"8:05:09", true},  {"08:05", true},
                 {"08:05:09", true}, {"8:05:10", false}, {"8:06", false}};
    for (const auto& c : cases) {
        F f;
        f.writeToday({F::row("1", "7:00", "bell.wav", "5"), F::row("2", c.rowTime, "bell.wav", "5"),
                      F::row("3", "9:00", "bell.wav", "5")});
        f.loadAt(QTime(7, 30));
        Form1& w = f.w();
        // As while a long row 1 still plays.
        w.schedule.nextRow = 1;
        // The clock is set without a scheduler step, so only the status tick can move nextRow
        // here.
        f.clock.set(F::monday(QTime(8, 5, 9)));
        w.Timer2_Timer();
        EXPECT_EQ(w.status.nowHourMinute, "8:05");
        EXPECT_EQ(w.status.nowHourMinuteSecond, "8:05:09");
        EXPECT_EQ(w.ui.Label7->text(), QString::fromUtf8("2026年3月9日 星期一"));
        EXPECT_TRUE(w.ui.Text11->text().contains("05:09")) << w.ui.Text11->text().toStdString();
        EXPECT_EQ(w.schedule.nextRow != 1, c.resyncs) << c.rowTime;
    }
}

// A long item at 8:00 is still playing when row 2 falls due at 8:05. nextRow stays on the playing
// row 1 until then. At 8:05 the long sound is stopped and the bell is set up at the row's volume
// and started.
TEST(StatusMonitor, ALaterRowTakesOverFromALongItemAtItsTime) {
    F f;
    f.addSound("long.mp3", 3600);
    f.addSound("bell.wav", 5);
    f.writeToday({F::row("1", "8:00", "long.mp3", "0"), F::row("2", "8:05", "bell.wav", "5"),
                  F::row("3", "9:00", "bell.wav", "5")});
    f.loadAt(QTime(7, 59, 59, 500));
    runBoth(f, QTime(8, 4, 59, 900));
    ASSERT_EQ(f.w().schedule.nextRow, 1);
    runBoth(f, QTime(8, 5, 0, 100));
    EXPECT_EQ(f.player.calls.mid(f.player.calls.size() - 4),
              QStringList({"stop", "volume 80", "setURL " + f.music("bell.wav"), "play"}));
    EXPECT_EQ(f.w().schedule.nextRow, 2);
}

// The 0.3 s bell at 8:00:05 is the last row. It ends within its own second, so the schedule wraps
// to row 1. The tick at 8:00:05.500 still matches row 2's time to the second, so it must not
// restart the bell.
TEST(StatusMonitor, AShortLastBellIsNotRungAgainWithinItsSecond) {
    F f;
    f.addSound("ding.wav", 0.3);
    f.writeToday({F::row("1", "7:00", "ding.wav", "0"), F::row("2", "8:00:05", "ding.wav", "0")});
    f.loadAt(QTime(8, 0));
    runBoth(f, QTime(8, 0, 7));
    // The bell ended within its second and the schedule wrapped to row 1; the resync of that second
    // must not start it again.
    EXPECT_EQ(f.count("play"), 1);
    EXPECT_EQ(f.w().schedule.nextRow, 1);
}

// At 8:03 the next item is row 3, marked in palette colour 14. When the table is marked modified,
// one tick sets all ten name boxes to colour 15 and records highlightCleared. Later ticks leave
// the colours alone until that record is reset.
TEST(StatusMonitor, TheHighlightGoesOnceTodaysTableIsEdited) {
    F f;
    f.writeNumberedTimetable(2, 0, 12);
    f.loadAt(QTime(8, 3));
    Form1& w = f.w();
    ASSERT_EQ(backColour(w.ui.Text[3][0]), paletteColour(14));
    w.Timer2_Timer();
    EXPECT_EQ(backColour(w.ui.Text[3][0]), paletteColour(14)); // unchanged table: stays
    w.grid.dataModified = true;
    w.Timer2_Timer();
    for (int k = 1; k <= 10; ++k) {
        EXPECT_EQ(backColour(w.ui.Text[k][0]), paletteColour(15)) << k;
    }
    EXPECT_TRUE(w.grid.highlightCleared);
    // Done once per change: a colour put back meanwhile is not touched again.
    setBackColour(w.ui.Text[5][0], paletteColour(14));
    w.Timer2_Timer();
    EXPECT_EQ(backColour(w.ui.Text[5][0]), paletteColour(14));
}

// Nine labels each hold one character of the text. Phase 1 lights labels 0 to 8 over ticks 1 to 9,
// with the others in colour 3. Phase 2 repeats this over ticks 10 to 18, with the others in colour
// 2. At tick 19 phase 1 returns with the lit colour moved from 10 to 11.
TEST(StatusMonitor, TheMarqueeRunsTwiceACycleAndChangesColour) {
    F f;
    f.loadAt(QTime(8, 0));
    Form1& w = f.w();
    const QString text = QString::fromUtf8("关注更多澄枫软件…");
    struct Expect {
        int tick;
        int phase;
        int bright; // label index that is lit
        int brightPalette;
        int othersPalette;
    } expects[] = {
        {1, 1, 0, 10, 3}, {9, 1, 8, 10, 3}, {10, 2, 0, 10, 2}, {18, 2, 8, 10, 2}, {19, 1, 0, 11, 3}};
    int tick = 0;
    for (const auto& e : expects) {
        while (tick < e.tick) {
            w.Timer2_Timer();
            ++tick;
        }
        EXPECT_EQ(w.status.marqueePhase, e.phase) << e.tick;
        for (int k = 0; k < 9; ++k) {
            EXPECT_EQ(w.ui.Label4[k]->text(), text.mid(k, 1));
            EXPECT_EQ(textColour(w.ui.Label4[k]),
                      paletteColour(k == e.bright ? e.brightPalette : e.othersPalette))
                << "tick " << e.tick << " label " << k;
        }
    }
    // After 19 ticks the step and colour counters both stand at 1.
    EXPECT_EQ(w.status.marqueeStep, 1);
    EXPECT_EQ(w.status.marqueeColour, 1);
}

} // namespace
