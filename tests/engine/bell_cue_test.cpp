// The scheduler gets each bell's sound ready before its second, and a sound that cannot be played ends
// its item at once, so that the rows after it still ring on their seconds.
#include "engine/next_item.h"
#include "engine/next_item_cue.h"
#include "engine/palette.h"
#include "engine/scheduler_rules.h"
#include "tests/engine/scheduler_fixture.h"

#include <QLabel>
#include <utility>

namespace {

using F = SchedulerFixture;

// Seconds since midnight: at(7, 59, 55) is 25200 + 3540 + 55 = 28795.
constexpr std::int32_t at(int h, int m, int s = 0) {
    return h * 3600 + m * 60 + s;
}

TEST(CueRules, TheRowGotReadyIsTheOneThatStartsNext) {
    Timetable t;
    // Row 2 has no start time, so it follows row 1 at once; row 3 gives its time with seconds.
    const char* times[] = {"8:00", "", "8:10:00", "9:00"};
    for (int i = 0; i < 4; ++i) {
        t.at(i + 1, kColStart) = QString::fromUtf8(times[i]);
    }
    struct Case {
        const char* what;
        int rowCount;
        int nextRow;
        bool awaitingNext;
        bool nextHasStartTime;
        std::int32_t nextSeconds;
        std::int32_t now;
        int cued;
    } cases[] = {
        {"waiting, five seconds ahead", 4, 1, true, true, at(8, 0), at(7, 59, 55), 1},
        {"waiting, six seconds ahead", 4, 1, true, true, at(8, 0), at(7, 59, 54), 0},
        {"waiting, due now: started, not cued", 4, 1, true, true, at(8, 0), at(8, 0), 0},
        {"waiting, past its second", 4, 3, true, true, at(8, 10), at(8, 10, 2), 0},
        {"waiting for a row that follows at once", 4, 2, true, false, at(8, 0, 6), at(8, 0, 5), 0},
        {"playing, the row after has no time", 4, 1, false, true, at(8, 0), at(8, 0, 1), 2},
        {"playing, the row after is near", 4, 2, false, true, at(8, 0), at(8, 9, 56), 3},
        {"playing, the row after is far", 4, 2, false, true, at(8, 0), at(8, 9, 50), 0},
        {"playing the last row, row 1 after it", 4, 4, false, true, at(9, 0), at(7, 59, 57), 1},
        {"playing the last row, row 1 long past", 4, 4, false, true, at(9, 0), at(9, 0, 10), 0},
        {"empty table", 0, 1, true, true, 0, 0, 0},
        {"row beyond the table", 3, 4, true, true, at(9, 0), at(8, 59, 58), 0},
    };
    for (const auto& c : cases) {
        // The rowToCue argument is built in the struct's field order: table, row count, next row,
        // waiting flag, has-time flag, next seconds, now.
        EXPECT_EQ(
            rowToCue({t, c.rowCount, c.nextRow, c.awaitingNext, c.nextHasStartTime, c.nextSeconds, c.now}),
            c.cued)
            << c.what;
    }
}

TEST(BellCue, EachBellIsCuedAheadAndStartsFromItsCueTheFirstAfterStartIncluded) {
    F f;
    f.addSound("a.wav", 3);
    f.addSound("b.wav", 3);
    f.addSound("call.wav", 3);
    f.writeToday({F::row("1", "8:00:02", "a.wav", "0", "80"), F::row("2", "8:00:10", "b.wav", "0", "60"),
                  F::row("3", "", "call.wav", "0", "40"),
                  F::row("下午放学关闭计算机", "8:00:30", "a.wav", "0")});
    // The real player reports a start as pending until the medium is open, unless it was cued.
    f.player.startsPending = true;
    // The first tick lands within the five-second window before 8:00:02, so row 1 is cued straight
    // away.
    f.loadAt(QTime(7, 59, 59, 800)); // two seconds before the first bell
    f.step();
    EXPECT_EQ(f.player.cues, QStringList({f.music("a.wav")})) << "cued at the first tick";
    f.runUntil(QTime(8, 0, 2));
    EXPECT_EQ(f.player.URL(), f.music("a.wav"));
    EXPECT_TRUE(f.player.startedFromCue());
    // Row 1's duration is 0, so it plays once and there is nothing to wait for.
    EXPECT_EQ(f.player.playState(), kPlayPlaying) << "nothing left to wait for";

    // Row 2 is cued five seconds ahead, and row 3, which has no time, while row 2 plays.
    f.runUntil(QTime(8, 0, 4, 900));
    EXPECT_EQ(f.player.cues.size(), 1);
    f.step();
    EXPECT_EQ(f.player.cues.last(), f.music("b.wav"));
    f.runUntil(QTime(8, 0, 10));
    EXPECT_EQ(f.player.URL(), f.music("b.wav"));
    EXPECT_TRUE(f.player.startedFromCue());
    // Row 3 has no time, so it is cued on the first step after row 2 starts.
    f.step();
    EXPECT_EQ(f.player.cues.last(), f.music("call.wav"));
    // b.wav lasts 3 s from 8:00:10, so row 3 follows it at about 8:00:13.
    f.runUntil(QTime(8, 0, 13, 500));
    EXPECT_EQ(f.player.URL(), f.music("call.wav"));
    EXPECT_TRUE(f.player.startedFromCue());

    // The shutdown row is never cued.
    f.runUntil(QTime(8, 0, 31));
    // Three cues in all: row 4 starts a launch instead of a sound.
    EXPECT_EQ(f.player.cues.size(), 3);
    EXPECT_EQ(f.launcher.launches.size(), 1u);
}

TEST(BellCue, AChangedNextRowIsCuedAnewAndTheStartPlaysTheRowAsItIsNow) {
    enum class Change { Save, SetChange, Resync, Mute, ManualPlay };
    struct Case {
        const char* what;
        Change change;
        const char* expectedFile;
    } cases[] = {
        {"today's table saved with another file", Change::Save, "new.wav"},
        {"another set chosen", Change::SetChange, "new.wav"},
        {"the clock jumped to another row", Change::Resync, "other.wav"},
        {"a mute period came and went", Change::Mute, "old.wav"},
        {"a file was played by hand meanwhile", Change::ManualPlay, "old.wav"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        F f;
        for (const char* name : {"old.wav", "new.wav", "other.wav", "hand.wav"}) {
            f.addSound(name, 2);
        }
        f.writeToday({F::row("1", "7:00", "old.wav", "0"), F::row("2", "8:00:10", "old.wav", "0"),
                      F::row("3", "8:00:20", "other.wav", "0"), F::row("4", "9:00", "old.wav", "0")});
        // Row 2 at 8:00:10 is cued on the first step, and each case then changes something before
        // it starts.
        f.loadAt(QTime(8, 0, 4, 900));
        f.step();
        ASSERT_EQ(f.player.cues, QStringList({f.music("old.wav")}));
        Form1& w = f.w();
        QTime due(8, 0, 10);
        switch (c.change) {
        case Change::Save:
        case Change::SetChange:
            // Both end in a fresh load of today's table and a new choice of the next row.
            f.writeTimetable(F::kMonday, c.change == Change::Save ? 0 : 3, QStringLiteral("C:\\zv\\music"),
                             {F::row("1", "7:00", "old.wav", "0"), F::row("2", "8:00:10", "new.wav", "0")});
            f.module.currentSet = c.change == Change::Save ? 0 : 3;
            w.LoadTodayTimetable();
            w.PrepareNextItem();
            break;
        case Change::Resync:
            // Jumping to 8:00:14.9 puts row 3 (8:00:20, other.wav) next, so the due second moves
            // too.
            f.clock.set(F::monday(QTime(8, 0, 14, 900)));
            w.PrepareNextItem(true);
            due = QTime(8, 0, 20);
            break;
        case Change::Mute:
            w.schedule.muted = true;
            f.runFor(2);
            w.schedule.muteEnded = true;
            break;
        case Change::ManualPlay:
            w.playback.manualPlay = true;
            f.player.setURL(f.music("hand.wav"));
            f.player.play();
            // hand.wav lasts 2 s, so after 2.5 s it has ended and the manual-play flag has
            // cleared.
            f.runFor(2.5);
            ASSERT_FALSE(w.playback.manualPlay);
            break;
        }
        f.runUntil(due);
        EXPECT_EQ(f.player.URL(), f.music(c.expectedFile));
        // The start is recorded at the row's own second, not at the step that ran.
        EXPECT_EQ(w.schedule.itemStart, secondOfDay(due));
        // Started from a cue, that cue was of the file that starts.
        EXPECT_TRUE(f.player.startedFromCue());
        // Every case must have re-cued the file that actually starts, including the unchanged
        // old.wav.
        EXPECT_EQ(f.player.cues.last(), f.music(c.expectedFile));
    }
}

TEST(BrokenSound, ABrokenOrMissingFileEndsItsItemAtOnceAndTheRowsAfterRingOnTheirSecond) {
    struct Case {
        const char* what;
        const char* file;
        const char* duration;
    } cases[] = {
        {"played once", "broken.mp3", "0"},   {"timed", "broken.mp3", "30"},
        {"whole plays", "Gbroken.mp3", "30"}, {"never ends by itself", "broken.mp3", "-1"},
        {"missing", "gone.wav", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        F f;
        f.addSound("bell.wav", 1);
        // The missing case writes no file at all. The other cases write text that is not sound,
        // and failOn makes the fake player fail on that URL.
        if (QString::fromUtf8(c.file) != "gone.wav") {
            f.folder.write(QStringLiteral("music/") + c.file, "not a sound at all");
        }
        f.player.failOn(f.music(c.file));
        // Rows 1 and 2 broken, then good rows, all written with a leading zero on the hour.
        f.writeToday({F::row("1", "08:00:05", c.file, c.duration),
                      F::row("2", "08:00:08", c.file, c.duration), F::row("3", "08:00:11", "bell.wav", "0"),
                      F::row("4", "08:00:14", "bell.wav", "0"), F::row("5", "09:00:00", "bell.wav", "0")});
        f.loadAt(QTime(8, 0));
        std::vector<std::pair<QTime, QString>> starts;
        Form1& w = f.w();
        // Records every setURL together with the clock time of the step that made it; mid(7)
        // strips the "setURL " prefix.
        while (f.clock.now().time() < QTime(8, 0, 16)) {
            const qsizetype before = f.player.calls.size();
            f.step();
            for (qsizetype i = before; i < f.player.calls.size(); ++i) {
                if (f.player.calls[i].startsWith("setURL ")) {
                    starts.emplace_back(f.clock.now().time(), f.player.calls[i].mid(7));
                }
            }
            // 200 ms after row 1's second, its item has already ended and row 2 is awaited.
            if (f.clock.now().time() == QTime(8, 0, 5, 200)) {
                // Row 1 is over already, as if it had played, and the line says what went wrong.
                EXPECT_TRUE(w.schedule.awaitingNext);
                EXPECT_EQ(w.schedule.nextRow, 2);
                // Row 2's file is as broken, or as missing, as row 1's.
                const bool missing = QString::fromUtf8(c.file) == "gone.wav";
                EXPECT_EQ(w.ui.Label5->text(),
                          missing ? QString::fromUtf8("当前要播放的声音文件不存在，无法播放，请重新设置！")
                                  : QString::fromUtf8(kUnplayableSoundText));
                EXPECT_EQ(textColour(w.ui.Label5), paletteColour(15));
            }
        }
        // Broken rows are still started on their seconds, and the good rows at 11 and 14 keep
        // theirs, so nothing slips.
        const std::vector<std::pair<QTime, QString>> expected = {
            {QTime(8, 0, 5), f.music(c.file)},
            {QTime(8, 0, 8), f.music(c.file)},
            {QTime(8, 0, 11), f.music("bell.wav")},
            {QTime(8, 0, 14), f.music("bell.wav")},
        };
        EXPECT_EQ(starts, expected);
        // Rows 1 and 2 count as started, and the 9:00 row is next.
        EXPECT_EQ(w.schedule.nextRow, 5);
        EXPECT_TRUE(w.schedule.rowStarted[1] && w.schedule.rowStarted[2]);
    }
}

TEST(BrokenSound, ShortRowsWithoutTimesEachRingOnceInTurnBrokenOnesIncluded) {
    // Each row ends within a second of its start: the row after it must not take that for a clock
    // set back, which would choose row 1 again.
    F f;
    // 0.15 s per sound: each row ends in the same second it began.
    f.addSound("ding.wav", 0.15);
    f.folder.write("music/broken.mp3", "text");
    f.player.failOn(f.music("broken.mp3"));
    std::vector<TimetableRow> rows = {F::row("1", "8:00:03", "ding.wav", "0")};
    QStringList expected = {"setURL " + f.music("ding.wav")};
    // Rows 2 to 12 have no time, and rows 4 and 5 are broken, so twelve starts are expected in row
    // order.
    for (int i = 2; i <= 12; ++i) {
        const char* file = i == 4 || i == 5 ? "broken.mp3" : "ding.wav";
        rows.push_back(F::row("x", "", file, "0"));
        expected << "setURL " + f.music(file);
    }
    f.writeToday(rows);
    f.loadAt(QTime(8, 0));
    f.runFor(15);
    QStringList starts;
    for (const QString& call : f.player.calls) {
        if (call.startsWith("setURL ")) {
            starts << call;
        }
    }
    EXPECT_EQ(starts, expected);
    // After row 12 the next row wraps to row 1 rather than being chosen again.
    EXPECT_EQ(f.w().schedule.nextRow, 1);
}

TEST(BrokenSound, TheNextRowsOwnWarningIsKeptWhenABrokenItemEnds) {
    F f;
    f.folder.write("music/broken.mp3", "text");
    f.player.failOn(f.music("broken.mp3"));
    f.writeToday({F::row("1", "8:00:05", "broken.mp3", "0"), F::row("2", "8:10", "gone.wav", "0")});
    f.loadAt(QTime(8, 0));
    f.runUntil(QTime(8, 0, 5, 300));
    EXPECT_EQ(f.w().schedule.nextRow, 2);
    // The missing-file warning for row 2 replaces row 1's unplayable-sound text.
    EXPECT_EQ(f.w().ui.Label5->text(),
              QString::fromUtf8("当前要播放的声音文件不存在，无法播放，请重新设置！"));
}

} // namespace
