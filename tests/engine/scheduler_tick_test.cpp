// The bell scheduler over a fake clock and a fake player, tick by tick.
#include "engine/palette.h"
#include "engine/scheduler_rules.h"
#include "tests/engine/scheduler_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

using F = SchedulerFixture;

TEST(SchedulerTick, StartsTheDueRowAtItsSecond) {
    F f;
    f.addSound("bell.wav", 5);
    f.folder.write("music/bell.lrc", "[00:01]x\r\n");
    f.writeToday({F::row("上课", "8:00", "bell.wav", "10", "80"), F::row("下课", "8:45", "bell.wav", "10")});
    f.loadAt(QTime(7, 59, 59));
    f.runUntil(QTime(7, 59, 59, 900));
    EXPECT_TRUE(f.player.calls.isEmpty());

    f.step(); // 8:00:00.0
    EXPECT_EQ(f.player.calls, QStringList({"volume 80", "setURL " + f.music("bell.wav"), "play"}));
    Form1& w = f.w();
    EXPECT_FALSE(w.schedule.awaitingNext);
    EXPECT_TRUE(w.schedule.rowStarted[1]);
    EXPECT_EQ(w.schedule.itemStart, 8 * 3600);
    EXPECT_EQ(w.schedule.playsStarted, 1);
    EXPECT_TRUE(w.bars.redrawBars);
    EXPECT_TRUE(w.ui.Command4[1]->isEnabled());
    EXPECT_TRUE(w.ui.Command4[2]->isEnabled());
    EXPECT_EQ(w.windowTitle(), f.module.mainCaption);
    EXPECT_EQ(w.playback.lyricFile, f.music("bell.lrc"));
    EXPECT_TRUE(w.playback.lyricsLoaded);
    f.step();
    EXPECT_FALSE(w.bars.redrawBars); // the next tick drew the knobs
}

// A row whose time comes while an earlier row still sounds starts on its second and cuts it, wherever in
// the second the status check falls, and whether the rows before it name a second or a whole minute;
// rows that follow without a time of their own are passed over.
TEST(SchedulerTick, ARowDueWhileAnotherSoundsStartsOnItsSecond) {
    struct Case {
        const char* name;
        std::vector<TimetableRow> rows;
        const char* starts;
    } cases[] = {
        {"the next row",
         {F::row("1", "8:00:00", "long.wav", "30"), F::row("2", "8:00:10", "two.wav", "2"),
          F::row("3", "8:00:40", "three.wav", "2")},
         "long.wav@08:00:00.000 two.wav@08:00:10.000 three.wav@08:00:40.000"},
        {"a row after one without a time",
         {F::row("1", "8:00:00", "long.wav", "30"), F::row("2", "", "two.wav", "2"),
          F::row("3", "8:00:12", "three.wav", "2")},
         "long.wav@08:00:00.000 three.wav@08:00:12.000"},
        {"the row that sounds names the whole minute",
         {F::row("1", "8:00", "long.wav", "60"), F::row("2", "8:00:30", "two.wav", "2"),
          F::row("3", "8:00:40", "three.wav", "2")},
         "long.wav@08:00:00.000 two.wav@08:00:30.000 three.wav@08:00:40.000"},
        {"a row before the one that sounds names the whole minute",
         {F::row("1", "8:00", "two.wav", "2"), F::row("2", "8:00:05", "long.wav", "30"),
          F::row("3", "8:00:20", "three.wav", "2")},
         "two.wav@08:00:00.000 long.wav@08:00:05.000 three.wav@08:00:20.000"},
    };
    for (const int heartbeat : {0, 300}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", status check at ." + std::to_string(heartbeat));
            F f;
            f.addSound("long.wav", 60);
            f.addSound("two.wav", 2);
            f.addSound("three.wav", 2);
            f.writeToday(c.rows);
            f.loadAt(QTime(7, 59, 59));
            StartLog log(f);
            while (f.clock.now().time() < QTime(8, 0, 45)) {
                stepWithHeartbeatAt(f, heartbeat);
                log.take();
            }
            EXPECT_EQ(log.text(), c.starts);
        }
    }
}

TEST(SchedulerTick, LateStartsOnlyWithinTheWindowAndNeverForRowOne) {
    struct Case {
        QTime loadAt;
        QTime jumpTo;
        bool starts;
        int nextRowAfter;
    } cases[] = {
        {QTime(8, 5), QTime(8, 10), true, 2},     // its own second
        {QTime(8, 5), QTime(8, 19, 59), true, 2}, // late, within 600 seconds
        {QTime(8, 5), QTime(8, 20), false, 3},    // 600 seconds late: skipped, the next row is chosen
        {QTime(7, 55), QTime(8, 0, 1), false, 1}, // row 1 never starts late
    };
    for (const auto& c : cases) {
        F f;
        f.addSound("bell.wav", 5);
        f.writeToday({F::row("1", "8:00", "bell.wav", "5"), F::row("2", "8:10", "bell.wav", "5"),
                      F::row("3", "8:30", "bell.wav", "5")});
        f.loadAt(c.loadAt);
        f.clock.set(F::monday(c.jumpTo));
        f.w().Timer1_Timer();
        f.step();
        EXPECT_EQ(f.count("play"), c.starts ? 1 : 0) << c.jumpTo.toString().toStdString();
        EXPECT_EQ(f.w().schedule.nextRow, c.nextRowAfter) << c.jumpTo.toString().toStdString();
        EXPECT_EQ(f.w().schedule.awaitingNext, !c.starts);
    }
}

TEST(SchedulerTick, AStartedRowIsNotStartedLateAgainAfterAResync) {
    F f;
    f.addSound("short.wav", 2);
    f.writeToday({F::row("1", "8:00", "short.wav", "0"), F::row("2", "9:00", "short.wav", "0"),
                  F::row("3", "9:30", "short.wav", "0")});
    f.loadAt(QTime(8, 59, 59, 900));
    f.step();
    f.runFor(3);
    ASSERT_EQ(f.count("play"), 1);
    ASSERT_EQ(f.w().schedule.nextRow, 3);
    // The clock is set back before the start of row 2: the schedule goes back to it...
    f.clock.set(F::monday(QTime(8, 59, 58)));
    f.w().Timer1_Timer();
    EXPECT_EQ(f.w().schedule.nextRow, 2);
    // ...but once its second is missed it has played today and is not caught up.
    f.clock.set(F::monday(QTime(9, 0, 1)));
    f.runFor(2);
    EXPECT_EQ(f.count("play"), 1);
}

TEST(SchedulerTick, WholePlaysFillTheDuration) {
    struct Case {
        const char* duration;
        int plays;
    } cases[] = {{"100", 3}, {"10", 1}};
    for (const auto& c : cases) {
        F f;
        f.addSound("Gsong.mp3", 30);
        f.writeToday(
            {F::row("升旗", "8:00", "Gsong.mp3", c.duration), F::row("2", "9:00", "Gsong.mp3", "0")});
        f.loadAt(QTime(7, 59, 59, 900));
        f.step();
        while (f.count("close") == 0 && f.clock.now().time() < QTime(8, 5)) {
            f.step();
        }
        const double endedAfter = QTime(8, 0).msecsTo(f.clock.now().time()) / 1000.0;
        EXPECT_EQ(f.count("play"), c.plays) << c.duration;
        EXPECT_NEAR(endedAfter, c.plays * 30 + 0.1, 0.15) << c.duration;
        EXPECT_TRUE(f.w().schedule.awaitingNext);
        EXPECT_EQ(f.w().schedule.nextRow, 2);
    }
}

TEST(SchedulerTick, TimedRowRepeatsIsCutAndFadesOverItsLastThreeSeconds) {
    F f;
    f.addSound("bell.wav", 3);
    f.writeToday({F::row("1", "8:00", "bell.wav", "10", "100"), F::row("2", "9:00", "bell.wav", "10")});
    f.loadAt(QTime(7, 59, 59, 900));
    f.runFor(10.1);
    EXPECT_EQ(f.count("close"), 0);
    f.step(); // 8:00:10.1: the row has reached its duration and is cut
    EXPECT_EQ(f.count("play"), 4);
    EXPECT_EQ(f.player.calls.mid(f.player.calls.size() - 2), QStringList({"stop", "close"}));
    const std::vector<int> expected = {100, 90, 81, 73, 66, 59, 53, 48, 43, 39, 35, 32, 29, 26, 23, 21,
                                       19,  17, 15, 14, 13, 12, 11, 10, 9,  8,  7,  6,  5,  4,  4};
    EXPECT_EQ(f.volumes(), expected);
    EXPECT_EQ(f.w().schedule.nextRow, 2);
    EXPECT_EQ(f.w().schedule.prevSeconds, 8 * 3600);
    EXPECT_EQ(f.w().ui.Command4[1]->text(), QString::fromUtf8("暂停"));
    EXPECT_FALSE(f.w().ui.Command4[1]->isEnabled());
}

TEST(SchedulerTick, DurationZeroPlaysOnceAndANegativeOneNeverEnds) {
    struct Case {
        const char* duration;
        bool ends;
    } cases[] = {{"0", true}, {"-1", false}};
    for (const auto& c : cases) {
        F f;
        f.addSound("bell.wav", 5);
        f.writeToday({F::row("1", "8:00", "bell.wav", c.duration), F::row("2", "9:00", "bell.wav", "0")});
        f.loadAt(QTime(7, 59, 59, 900));
        f.runFor(5.3);
        EXPECT_EQ(f.count("play"), 1) << c.duration;
        EXPECT_EQ(f.count("close"), c.ends ? 1 : 0) << c.duration;
        f.runFor(30, 1000);
        EXPECT_EQ(f.count("play"), 1) << c.duration;
        EXPECT_EQ(f.w().schedule.awaitingNext, c.ends) << c.duration;
    }
}

// A row's sound keeps its end once the schedule has moved on from it (600 s after its start for a row
// after the first): it is faded and cut at its duration, or after its plays, unless the next row's
// start stops it first.
TEST(SchedulerTick, ALongRowKeepsItsEndAfterTheScheduleMovesOn) {
    struct Case {
        const char* name;
        int row;          // the long row's number
        const char* file; // on a 30-minute file, or a 400 s one for whole plays
        const char* duration;
        const char* nextTime; // the row after it
        QTime end;            // when the long sound stops
        int plays;
    } cases[] = {
        {"row 5, timed", 5, "long.mp3", "1200", "9:00", QTime(8, 20), 1},
        {"row 1, timed", 1, "long.mp3", "1200", "9:00", QTime(8, 20), 1},
        {"row 5, whole plays", 5, "Gym.mp3", "1000", "9:00", QTime(8, 20), 3},
        {"row 5, the next row starts first", 5, "long.mp3", "1200", "8:15", QTime(8, 15), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        F f;
        f.addSound("long.mp3", 1800);
        f.addSound("Gym.mp3", 400);
        f.addSound("bell.wav", 5);
        std::vector<TimetableRow> rows;
        for (int i = 1; i < c.row; ++i) {
            rows.push_back(F::row("早", qPrintable(QStringLiteral("7:%1").arg(i * 10)), "bell.wav", "0"));
        }
        rows.push_back(F::row("长", "8:00", c.file, c.duration, "100"));
        rows.push_back(F::row("后", c.nextTime, "bell.wav", "0"));
        f.writeToday(rows);
        f.loadAt(QTime(7, 59, 59));
        f.runUntil(QTime(8, 10, 1), 1000);
        if (c.row > 1) {
            // Moved on at 8:10:00, while the sound plays on.
            EXPECT_EQ(f.w().schedule.nextRow, c.row + 1);
            EXPECT_TRUE(f.w().schedule.awaitingNext);
        }
        f.runUntil(c.end.addMSecs(-3000), 1000);
        EXPECT_EQ(f.player.URL(), f.music(c.file));
        EXPECT_EQ(f.count("stop") + f.count("close"), 0);
        const qsizetype before = f.player.calls.size();
        f.runUntil(c.end.addMSecs(500));
        EXPECT_EQ(f.count("play"), c.plays + (c.end == QTime(8, 15) ? 1 : 0));
        EXPECT_EQ(f.count("stop"), 1);
        if (c.end == QTime(8, 15)) {
            EXPECT_EQ(f.player.URL(), f.music("bell.wav"));
        } else {
            EXPECT_EQ(f.player.calls.last(), "close");
            // The timed sound faded over its last three seconds; whole plays end with the file.
            const std::vector<int> v = f.volumes();
            EXPECT_EQ(v.back() < 100, QString(c.file) == "long.mp3");
            EXPECT_FALSE(f.w().ui.Command4[2]->isEnabled());
        }
        EXPECT_GT(f.player.calls.size(), before);
    }
}

// Over midnight into a day without a table, the last row's sound is still cut at its duration.
TEST(SchedulerTick, ASoundOverMidnightKeepsItsEndOnADayWithoutATable) {
    F f;
    f.addSound("long.mp3", 1800);
    f.writeToday({F::row("晚", "23:59:50", "long.mp3", "60", "100")});
    f.loadAt(QTime(23, 59, 49));
    f.runFor(20, 1000); // Tuesday 0:00:09
    ASSERT_TRUE(f.w().tables.todayMissing);
    EXPECT_EQ(f.player.URL(), f.music("long.mp3"));
    f.runFor(41, 1000); // 0:00:50, 60 s after the start
    EXPECT_EQ(f.player.calls.last(), "close");
    EXPECT_EQ(f.count("play"), 1);
}

// The stop button ends a row's sound after the schedule moved on from it, too.
TEST(SchedulerTick, TheStopButtonEndsASoundTheScheduleMovedOnFrom) {
    F f;
    f.addSound("long.mp3", 1800);
    f.writeToday({F::row("1", "7:50", "long.mp3", "0"), F::row("2", "8:00", "long.mp3", "1200", "100"),
                  F::row("3", "9:00", "long.mp3", "0")});
    f.loadAt(QTime(7, 59, 59));
    f.runUntil(QTime(8, 10, 1), 1000);
    ASSERT_EQ(f.w().schedule.nextRow, 3);
    f.w().StopPlayback();
    f.runFor(1);
    EXPECT_EQ(f.player.calls.last(), "close");
    f.runUntil(QTime(8, 20, 1), 1000);
    EXPECT_EQ(f.count("play"), 1);
}

TEST(SchedulerTick, RowsWithoutATimeFollowTheRowBefore) {
    F f;
    f.addSound("bell.wav", 2);
    f.addSound("chime.wav", 2);
    // Row 1 has no time: after the last row it starts at once.
    f.writeToday({F::row("1", "", "bell.wav", "2"), F::row("2", "8:00", "chime.wav", "2"),
                  F::row("3", "", "bell.wav", "2")});
    f.loadAt(QTime(7, 59, 59, 900));
    f.step();
    ASSERT_EQ(f.player.URL(), f.music("chime.wav"));
    QStringList starts;
    QTime lastStart;
    for (int i = 0; i < 70; ++i) {
        const int before = f.count("play");
        f.step();
        if (f.count("play") > before && f.player.calls.at(f.player.calls.size() - 2).startsWith("setURL")) {
            starts << f.player.URL().section('/', -1) + "@" + f.clock.now().time().toString("ss.zzz");
        }
    }
    // Row 2 is cut at 2.1 s and row 3 starts at the next tick; after it row 1, once each.
    EXPECT_EQ(starts, QStringList({"bell.wav@02.200", "bell.wav@04.200"}));
    EXPECT_EQ(f.w().schedule.nextRow, 2);
    EXPECT_TRUE(f.w().schedule.awaitingNext);
}

TEST(SchedulerTick, ALongItemIsCutByTheNextRowOnItsSecond) {
    F f;
    f.addSound("long.mp3", 1000);
    f.addSound("bell.wav", 5);
    f.writeToday({F::row("1", "8:00", "bell.wav", "5"), F::row("2", "8:30", "bell.wav", "5"),
                  F::row("3", "9:00", "long.mp3", "400"), F::row("4", "9:05", "bell.wav", "5"),
                  F::row("5", "10:00", "bell.wav", "5")});
    f.loadAt(QTime(8, 59, 59, 900));
    f.step();
    f.runUntil(QTime(9, 4, 59, 900));
    EXPECT_EQ(f.player.URL(), f.music("long.mp3"));
    EXPECT_EQ(f.w().schedule.nextRow, 3);
    f.step();
    EXPECT_EQ(f.player.URL(), f.music("bell.wav"));
    EXPECT_EQ(f.player.playState(), kPlayPlaying);
    EXPECT_EQ(f.w().schedule.nextRow, 4);
    EXPECT_EQ(f.w().schedule.itemStart, 9 * 3600 + 5 * 60);
}

TEST(SchedulerTick, DayChangeReloadsTodayAndLeavesThePlayingSound) {
    struct Case {
        bool unsavedEdits;
        bool mondayMissing;
    } cases[] = {{false, false}, {true, false}, {false, true}};
    for (const auto& c : cases) {
        F f;
        f.addSound("long.mp3", 60);
        f.addSound("tue.wav", 5);
        if (!c.mondayMissing) {
            f.writeToday({F::row("一", "8:00", "long.mp3", "0"), F::row("晚", "23:59:50", "long.mp3", "0")});
        }
        f.writeDay(3, {F::row("二早", "0:00:05", "tue.wav", "0"), F::row("二", "8:00", "tue.wav", "0")});
        f.loadAt(QTime(23, 59, 49, 900));
        Form1& w = f.w();
        ASSERT_EQ(w.tables.todayMissing, c.mondayMissing);
        if (c.unsavedEdits) {
            w.tables.editTable.at(1, kColName) = "edited";
            w.grid.dataModified = true;
        }
        f.runFor(10.1); // Tuesday 0:00:00.0
        ASSERT_EQ(f.clock.now(), QDateTime(QDate(2026, 3, 10), QTime(0, 0)));
        EXPECT_EQ(f.count("stop") + f.count("close"), 0);
        EXPECT_EQ(w.schedule.runWeekday, 3);
        EXPECT_EQ(w.tables.runTable.at(1, kColName), QString::fromUtf8("二早"));
        EXPECT_EQ(w.schedule.nextRow, 1);
        EXPECT_FALSE(w.schedule.rowStarted[2]);
        EXPECT_EQ(w.grid.dataModified, c.unsavedEdits);
        EXPECT_EQ(w.tables.editTable.at(1, kColName),
                  c.unsavedEdits ? QString("edited") : QString::fromUtf8("二早"));
        f.runFor(5);
        EXPECT_EQ(f.player.URL(), f.music("tue.wav"));
    }
}

TEST(SchedulerTick, ClockSetBackBeforeThePreviousRowResyncs) {
    F f;
    f.addSound("bell.wav", 5);
    f.writeToday({F::row("1", "8:00", "bell.wav", "5"), F::row("2", "8:30", "bell.wav", "5"),
                  F::row("3", "9:00", "bell.wav", "5")});
    f.loadAt(QTime(8, 45));
    ASSERT_EQ(f.w().schedule.nextRow, 3);
    ASSERT_EQ(f.w().schedule.prevSeconds, 8 * 3600 + 1800);
    f.clock.set(F::monday(QTime(8, 20)));
    f.w().Timer1_Timer();
    EXPECT_EQ(f.w().schedule.nextRow, 2);
    EXPECT_EQ(f.w().schedule.nextSeconds, 8 * 3600 + 1800);
    EXPECT_TRUE(f.player.calls.isEmpty());
}

TEST(SchedulerTick, MutedStartsNothingAndTheEndOfTheMuteResumes) {
    F f;
    f.addSound("bell.wav", 5);
    f.writeToday({F::row("1", "8:00", "bell.wav", "5"), F::row("2", "8:10", "bell.wav", "5"),
                  F::row("3", "8:20", "bell.wav", "5")});
    f.loadAt(QTime(8, 5));
    Form1& w = f.w();
    w.schedule.muted = true;
    f.clock.set(F::monday(QTime(8, 10)));
    f.runFor(30, 1000);
    EXPECT_TRUE(f.player.calls.isEmpty());
    w.schedule.muteEnded = true;
    f.step();
    EXPECT_FALSE(w.schedule.muted);
    EXPECT_FALSE(w.schedule.muteEnded);
    EXPECT_EQ(w.schedule.nextRow, 3); // the row due in the mute is not caught up
    f.runUntil(QTime(8, 20, 0, 100));
    EXPECT_EQ(f.count("play"), 1);
}

TEST(SchedulerTick, TheShutdownRowStartsTheCommandOnceWhileDue) {
    F f;
    f.addSound("bell.wav", 5);
    f.writeToday({F::row("1", "8:00", "bell.wav", "5"),
                  F::row("下午放学关闭计算机", "16:30", "bell.wav", "10"),
                  F::row("3", "17:00", "bell.wav", "5")});
    f.loadAt(QTime(16, 29, 59, 900));
    f.runFor(2);
    f.runUntil(QTime(16, 41), 1000);
    ASSERT_EQ(f.launcher.launches.size(), 1u);
    EXPECT_EQ(f.launcher.launches[0].program, "systemctl");
    EXPECT_EQ(f.launcher.launches[0].arguments, QStringList({"poweroff"}));
    EXPECT_TRUE(f.player.calls.isEmpty());
    EXPECT_FALSE(f.w().schedule.rowStarted[2]);
    EXPECT_EQ(f.w().schedule.nextRow, 3);

    // When the row comes due again (the clock was set back), the command is started again, as set.
    f.w().shutdownCommand = {"/usr/sbin/shutdown", {"-h", "now"}};
    f.clock.set(F::monday(QTime(16, 29, 59, 900)));
    f.w().Timer1_Timer();
    f.runFor(1);
    ASSERT_EQ(f.launcher.launches.size(), 2u);
    EXPECT_EQ(f.launcher.launches[1].program, "/usr/sbin/shutdown");
    EXPECT_EQ(f.launcher.launches[1].arguments, QStringList({"-h", "now"}));
}

// A row that shuts the computer down plays no sound: a file it does not name, or names but lacks, is no
// fault of it, whether it is chosen at the start or comes next when the row before it ends. Nothing is
// got ready for it either.
TEST(SchedulerTick, AShutdownRowIsNotWarnedOfAMissingSound) {
    struct Case {
        const char* file;
        QTime start; // 16:29:55 chooses the row at once; 16:29:49.9 reaches it when row 1 ends
    } cases[] = {
        {"", QTime(16, 29, 55)},
        {"gone.wav", QTime(16, 29, 55)},
        {"", QTime(16, 29, 49, 900)},
        {"gone.wav", QTime(16, 29, 49, 900)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " from " + c.start.toString().toStdString());
        F f;
        f.addSound("bell.wav", 5);
        f.writeToday({F::row("1", "16:29:50", "bell.wav", "2"),
                      F::row("下午放学关闭计算机", "16:30", c.file, "0"),
                      F::row("3", "17:00", "bell.wav", "5")});
        f.loadAt(c.start);
        Form1& w = f.w();
        f.runUntil(QTime(16, 29, 59));
        ASSERT_EQ(w.schedule.nextRow, 2);
        EXPECT_EQ(w.ui.Label5->text().toStdString(), w.status.statusText.toStdString());
        EXPECT_EQ(textColour(w.ui.Label5), paletteColour(9));
        for (const QString& cue : f.player.cues) {
            EXPECT_TRUE(cue.endsWith("/bell.wav")) << cue.toStdString();
        }
        f.runUntil(QTime(16, 30, 1));
        EXPECT_EQ(f.launcher.launches.size(), 1u);
    }
}

TEST(SchedulerTick, AnEmptyTableAtMidnightStartsNothing) {
    F f;
    f.writeToday({});
    f.loadAt(QTime(0, 0));
    ASSERT_FALSE(f.w().tables.todayMissing);
    ASSERT_EQ(f.w().schedule.nextSeconds, 0);
    f.w().Timer1_Timer();
    f.runFor(1);
    EXPECT_TRUE(f.player.calls.isEmpty());
    EXPECT_TRUE(f.launcher.launches.empty());
    EXPECT_TRUE(f.w().schedule.awaitingNext);
}

TEST(SchedulerTick, TheStopButtonEndsEachKindOfRowAsItsOwnRuleSays) {
    struct Case {
        const char* file;
        double fileSeconds;
        const char* duration;
        bool endsAtOnce; // the next tick ends the row
        bool playsAgain; // a whole-play row with plays left starts its next play
    } cases[] = {
        // Started at 0:00:30 and an hour long: the mark must end it, not start it again.
        {"long.mp3", 7200, "3600", true, false}, {"long.mp3", 7200, "0", true, false},
        {"long.mp3", 7200, "-1", true, false},   {"Gsong.mp3", 10, "30", false, true},
        {"Gsong.mp3", 10, "10", false, false},
    };
    for (const auto& c : cases) {
        F f;
        f.addSound(c.file, c.fileSeconds);
        f.writeToday({F::row("1", "0:00:30", c.file, c.duration), F::row("2", "9:00", c.file, "0")});
        f.loadAt(QTime(0, 0, 29, 900));
        f.runFor(2.1);
        ASSERT_FALSE(f.w().schedule.awaitingNext);
        f.w().StopPlayback();
        const int plays = f.count("play");
        f.step();
        EXPECT_EQ(f.w().schedule.awaitingNext, c.endsAtOnce) << c.file << " " << c.duration;
        EXPECT_EQ(f.count("play") - plays, c.playsAgain ? 1 : 0) << c.file << " " << c.duration;
        f.step();
        // Every kind is over by the tick after, except a whole-play row that still has plays to give.
        EXPECT_EQ(f.w().schedule.awaitingNext, !c.playsAgain) << c.file << " " << c.duration;
    }
}

TEST(SchedulerTick, ANextSoundThatIsMissingOrCannotBePlayedIsWarnedInTheStatusLine) {
    struct Case {
        const char* file;
        QByteArray content; // empty: the file is not there
        const char* warning;
    } cases[] = {
        {"gone.wav", {}, "当前要播放的声音文件不存在，无法播放，请重新设置！"},
        {"notes.mp3", "a text, not a sound", "当前要播放的声音文件无法播放，请重新设置！"},
    };
    for (const auto& c : cases) {
        F f;
        f.addSound("bell.wav", 5);
        if (!c.content.isEmpty()) {
            f.folder.write(QStringLiteral("music/") + c.file, c.content);
            f.player.failOn(f.music(c.file));
        }
        f.writeToday({F::row("1", "8:00", "bell.wav", "1"), F::row("2", "8:10", c.file, "5"),
                      F::row("3", "8:20", "bell.wav", "5")});
        f.loadAt(QTime(7, 59, 59, 900));
        EXPECT_EQ(f.w().ui.Label5->text(), f.w().status.statusText);
        f.runFor(1.2);
        ASSERT_EQ(f.w().schedule.nextRow, 2);
        EXPECT_EQ(f.w().ui.Label5->text(), QString::fromUtf8(c.warning));
        EXPECT_EQ(textColour(f.w().ui.Label5), paletteColour(15));
        // The row still starts at its second: the player is the one to find the file missing.
        f.runUntil(QTime(8, 10));
        EXPECT_EQ(f.player.calls.mid(f.player.calls.size() - 2),
                  QStringList({"setURL " + f.music(c.file), "play"}));
    }
}

TEST(SchedulerTimers, TheTimersRunTheTicksOnTheirPhase) {
    F f;
    f.addSound("bell.wav", 5);
    f.writeToday({F::row("1", "8:00", "bell.wav", "5"), F::row("2", "8:10", "bell.wav", "5")});
    f.loadAt(QTime(7, 59, 59));
    // The fake clock stands still just before the phase point of the second 8:00:00.
    f.clock.set(F::monday(QTime(7, 59, 59, 999)));
    f.w().startTimers();
    EXPECT_EQ(f.w().ui.Timer1->interval(), 1 + kTickPhaseMs);
    f.clock.set(F::monday(QTime(8, 0, 0, kTickPhaseMs)));
    QTest::qWait(50);
    EXPECT_EQ(f.count("play"), 1);
    // Back on the 100 ms cycle; a tick that took a few milliseconds on a loaded machine shortens the
    // next interval by as much, so that the tick after it is on its phase again.
    EXPECT_LE(f.w().ui.Timer1->interval(), 100);
    EXPECT_GT(f.w().ui.Timer1->interval(), 80);
    // The first tick also ran the heartbeat: the clock shows the tick's moment at once.
    EXPECT_TRUE(f.w().ui.Text11->text().contains("8:00:00")) << f.w().ui.Text11->text().toStdString();
}

} // namespace
