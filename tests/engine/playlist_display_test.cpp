// The scheduler tick's display steps and the manual playlist.
#include "common/utf8_text.h"
#include "engine/held_bells.h"
#include "engine/palette.h"
#include "platform/persistent_picture.h"
#include "tests/engine/scheduler_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using F = SchedulerFixture;

// A manual playlist as the play button leaves it: the first entry playing.
void startPlaylist(F& f, const QStringList& names, bool loop = false, double entrySeconds = 3) {
    Form1& w = f.w();
    PlaybackState& p = w.playback;
    p.playlist.clear();
    for (const QString& n : names) {
        f.addSound(n, entrySeconds);
        p.playlist << f.music(n);
    }
    p.playlistCount = static_cast<int>(names.size());
    p.playlistPos = 1;
    p.playlistStopped = false;
    p.loopPlay = loop;
    p.manualPlay = true;
    p.startedAt = f.clock.now();
    w.ui.Command4[0]->setEnabled(false);
    w.ui.Command4[1]->setEnabled(true);
    w.ui.Command4[2]->setEnabled(true);
    f.player.setURL(p.playlist.first());
    f.player.play();
}

// Steps until the playlist is over; the tick that ends it is the last one run.
void runToPlaylistEnd(F& f, int ms = 100) {
    for (int i = 0; i < 100000 && f.w().playback.manualPlay; ++i) {
        f.step(ms);
    }
}

TEST(ManualPlaylist, PlaysInOrderThenHandsBackToTheSchedule) {
    F f;
    f.addSound("bell.wav", 5);
    f.writeToday({F::row("1", "8:00", "bell.wav", "5"), F::row("2", "8:30", "bell.wav", "5")});
    f.loadAt(QTime(8, 5));
    Form1& w = f.w();
    startPlaylist(f, {"a.wav", "b.wav", "c.wav"});
    f.runFor(8.5);
    EXPECT_EQ(f.started(), QStringList({"a.wav", "b.wav", "c.wav"}));
    EXPECT_TRUE(w.playback.manualPlay);
    runToPlaylistEnd(f);
    // c.wav has stopped: the playlist is over.
    EXPECT_EQ(f.player.calls.last(), "close");
    EXPECT_TRUE(w.ui.Command4[0]->isEnabled());
    EXPECT_FALSE(w.ui.Command4[1]->isEnabled());
    EXPECT_FALSE(w.ui.Command4[2]->isEnabled());
    EXPECT_EQ(w.schedule.nextRow, 2);
    EXPECT_TRUE(w.schedule.awaitingNext);
}

// A bell that came due while the music played rings as soon as it ends, whichever weekday the grid
// shows, row 1 too; one whose second lies 600 s or more back is passed over for the next row.
TEST(ManualPlaylist, ABellThatCameDueMeanwhileRingsAtItsEnd) {
    struct Case {
        const char* name;
        bool gridShowsToday;
        const char* heldTime; // row 2's time; row 1 is 8:00 unless heldRow is 1
        int heldRow;          // the row that falls due during the music
        double entrySeconds;  // three entries of this length from 8:05:00
        bool rings;
        int nextRowAfter; // the row the scheduler points at after the end
    } cases[] = {
        {"grid shows today", true, "8:05:03", 2, 3, true, 2},
        {"grid shows another day", false, "8:05:03", 2, 3, true, 2},
        {"row 1 held", true, "", 1, 3, true, 1},
        {"under 600 s ago at the end", true, "8:05:03", 2, 195, true, 2},
        {"over 600 s ago at the end", false, "8:05:03", 2, 205, false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        F f;
        f.addSound("bell.wav", 5);
        // Longer than the row's five seconds: the row's duration, not the file, ends the held bell.
        f.addSound("held.wav", 30);
        if (c.heldRow == 1) {
            f.writeToday({F::row("1", "8:05:03", "held.wav", "5"), F::row("2", "8:30", "bell.wav", "5")});
        } else {
            f.writeToday({F::row("1", "8:00", "bell.wav", "5"), F::row("2", c.heldTime, "held.wav", "5"),
                          F::row("3", "8:30", "bell.wav", "5")});
        }
        f.loadAt(QTime(8, 5));
        Form1& w = f.w();
        if (!c.gridShowsToday) {
            w.tables.editDay = 4;
        }
        startPlaylist(f, {"a.wav", "b.wav", "c.wav"}, false, c.entrySeconds);
        runToPlaylistEnd(f, 500);
        // The bell rings in the very tick that ends the music, after the player was closed.
        const int closeAt = static_cast<int>(f.player.calls.lastIndexOf("close"));
        const bool rang = f.player.calls.indexOf("setURL " + f.music("held.wav"), closeAt) > closeAt;
        EXPECT_EQ(rang, c.rings);
        EXPECT_EQ(w.schedule.nextRow, c.nextRowAfter);
        EXPECT_EQ(w.schedule.awaitingNext, !c.rings);
        // A bell given up is said until the next sound.
        EXPECT_EQ(w.ui.Label5->text(),
                  c.rings ? w.status.statusText
                          : u8("铃声“2”（8:05:03）等待手动播放的音乐超过10分钟，已放弃播放！"));
        if (c.rings) {
            // The row's duration, not the file's length, ends the held bell.
            f.runFor(4.5);
            EXPECT_EQ(f.player.playState(), kPlayPlaying);
            f.runFor(1);
            EXPECT_NE(f.player.playState(), kPlayPlaying);
        }
    }
}

// While the music plays the status line says that a bell waits; a pause holds none: the bell ends
// the music and rings on its second.
TEST(ManualPlaylist, ABellWaitsForPlayingMusicAndEndsPausedMusic) {
    const QString notice = u8("正在手动播放音乐，到时的铃声将在播放结束后响起。");
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "playing");
        F f;
        f.addSound("bell.wav", 5);
        f.writeToday({F::row("1", "8:00", "bell.wav", "5"), F::row("2", "8:05:03", "bell.wav", "5"),
                      F::row("3", "8:30", "bell.wav", "5")});
        f.loadAt(QTime(8, 5));
        Form1& w = f.w();
        startPlaylist(f, {"a.wav"}, false, 1000);
        f.runFor(1);
        if (paused) {
            w.TogglePause();
        }
        f.runUntil(QTime(8, 5, 2, 900));
        EXPECT_TRUE(w.playback.manualPlay);
        EXPECT_NE(w.ui.Label5->text(), notice);
        f.step();
        ASSERT_EQ(f.clock.now().time(), QTime(8, 5, 3));
        EXPECT_EQ(w.playback.manualPlay, !paused);
        EXPECT_EQ(f.started().last(), paused ? "bell.wav" : "a.wav");
        if (paused) {
            EXPECT_EQ(w.schedule.nextRow, 2);
            EXPECT_FALSE(w.schedule.awaitingNext);
            EXPECT_EQ(w.ui.Command4[1]->text(), u8("暂停"));
            EXPECT_FALSE(w.playback.paused);
        } else {
            EXPECT_EQ(w.ui.Label5->text(), notice);
            EXPECT_EQ(textColour(w.ui.Label5), paletteColour(9));
            // The bell is given up once it is 600 s late, and the line stops promising it.
            f.runUntil(QTime(8, 15, 3), 500);
            EXPECT_EQ(w.ui.Label5->text(),
                      u8("铃声“2”（8:05:03）等待手动播放的音乐超过10分钟，已放弃播放！"));
            EXPECT_TRUE(w.playback.manualPlay);
        }
    }
}

// A loop has no last entry: a bell that falls due while it plays ends it with the song that plays, and
// rings then as any held bell does. A song that outlasts the bell's 600 s still ends the loop: the bell
// is given up, the status line stops promising it once its time is past, and the rest of the day's
// bells are not held. The bell after rings on its second either way.
TEST(ManualPlaylist, ABellEndsALoopWithTheSongThatPlays) {
    const QString notice = u8(kHeldBellText);
    struct Case {
        const char* name;
        QTime bell;         // row 2, due while the loop of a.wav and b.wav plays from 8:05:00
        double songSeconds; // the length of each of the two songs
        QStringList starts; // what the loop and the bell started, and when
    } cases[] = {
        {"in the second song of the second round",
         QTime(8, 5, 10),
         3,
         {"a.wav@08:05:00.000", "b.wav@08:05:03.000", "a.wav@08:05:06.000", "b.wav@08:05:09.000",
          "held.wav@08:05:12.000"}},
        {"in the first song of the second round",
         QTime(8, 5, 7),
         3,
         {"a.wav@08:05:00.000", "b.wav@08:05:03.000", "a.wav@08:05:06.000", "held.wav@08:05:09.000"}},
        {"in a song longer than the late window", QTime(8, 5, 50), 700, {"a.wav@08:05:00.000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        F f;
        f.addSound("bell.wav", 5);
        f.addSound("held.wav", 2);
        f.addSound("next.wav", 2);
        f.writeToday({F::row("1", "8:00", "bell.wav", "5"),
                      F::row("2", qPrintable(c.bell.toString("H:mm:ss")), "held.wav", "2"),
                      F::row("3", "8:20", "next.wav", "2")});
        f.loadAt(QTime(8, 5));
        Form1& w = f.w();
        StartLog log(f);
        startPlaylist(f, {"a.wav", "b.wav"}, true, c.songSeconds);
        log.take();
        bool promised = false;
        bool promisedTooLate = false;
        while (w.playback.manualPlay && f.clock.now().time() < QTime(8, 19)) {
            f.step();
            log.take();
            if (w.ui.Label5->text() == notice) {
                promised = true;
                promisedTooLate = promisedTooLate || c.bell.secsTo(f.clock.now().time()) >= 600;
            }
        }
        EXPECT_FALSE(w.playback.manualPlay) << "the loop went on";
        EXPECT_EQ(log.text(), c.starts.join(QLatin1Char(' ')).toStdString());
        EXPECT_TRUE(promised);
        EXPECT_FALSE(promisedTooLate);
        EXPECT_TRUE(w.ui.Command4[0]->isEnabled());

        f.runUntil(QTime(8, 19, 59, 900));
        log.take();
        f.step();
        log.take();
        EXPECT_EQ(log.starts.last().toStdString(), "next.wav@08:20:00.000");
    }
}

// The rows after a held bell ring on their seconds: one due while the held bell still sounds cuts it
// on its second, whenever the status check comes; one after it, and the rows that follow the held bell
// without a time of their own, in turn. The status line names the weekday the grid shows throughout.
TEST(ManualPlaylist, TheRowsAfterAHeldBellRingOnTheirSeconds) {
    struct Case {
        const char* name;
        const char* heldDuration; // row 2 at 8:05:03, held by a song that plays from 8:05:00 to 8:05:08
        const char* row3Time;
        QStringList starts;
    } cases[] = {
        {"a row due while the held bell sounds",
         "10",
         "8:05:12",
         {"held.wav@08:05:08.100", "three.wav@08:05:12.000", "four.wav@08:05:30.000"}},
        {"a row due after the held bell",
         "2",
         "8:05:12",
         {"held.wav@08:05:08.100", "three.wav@08:05:12.000", "four.wav@08:05:30.000"}},
        {"a row without a time follows the held bell",
         "2",
         "",
         {"held.wav@08:05:08.100", "three.wav@08:05:10.200", "four.wav@08:05:30.000"}},
    };
    for (const int heartbeat : {0, 300}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", status check at ." + std::to_string(heartbeat));
            F f;
            f.addSound("bell.wav", 5);
            f.addSound("held.wav", 30);
            f.addSound("three.wav", 2);
            f.addSound("four.wav", 2);
            f.writeToday(
                {F::row("1", "8:00", "bell.wav", "5"), F::row("2", "8:05:03", "held.wav", c.heldDuration),
                 F::row("3", c.row3Time, "three.wav", "2"), F::row("4", "8:05:30", "four.wav", "2")});
            f.loadAt(QTime(8, 5));
            Form1& w = f.w();
            // The grid shows Tuesday's table, as a click on its label leaves it.
            w.tables.editDay = 3;
            w.status.statusText =
                u8("系统正在按星期一的设置运行，您现在已选择修改星期二的设置！保存数据后生效！");
            startPlaylist(f, {"a.wav"}, false, 8);
            StartLog log(f);
            while (f.clock.now().time() < QTime(8, 5, 35)) {
                stepWithHeartbeatAt(f, heartbeat);
                log.take();
                if (f.clock.now().time() > QTime(8, 5, 8)) {
                    ASSERT_TRUE(w.ui.Label5->text().contains(u8("修改星期二的设置")))
                        << f.clock.now().time().toString("HH:mm:ss.zzz").toStdString() << " "
                        << w.ui.Label5->text().toStdString();
                }
            }
            EXPECT_EQ(log.text(), c.starts.join(QLatin1Char(' ')).toStdString());
        }
    }
}

TEST(ManualPlaylist, LoopPlayStartsAgainUntilTheStopButton) {
    F f;
    f.writeToday({F::row("1", "8:00", "bell.wav", "5")});
    f.loadAt(QTime(9, 0));
    Form1& w = f.w();
    startPlaylist(f, {"a.wav", "b.wav", "c.wav"}, true);
    f.runFor(12.5);
    EXPECT_EQ(f.started(), QStringList({"a.wav", "b.wav", "c.wav", "a.wav", "b.wav"}));
    // The stop button during b.wav: the playlist ends at the next tick, loop play or not.
    f.player.stop();
    w.playback.playlistPos = w.playback.playlistCount;
    w.playback.playlistStopped = true;
    f.step();
    EXPECT_FALSE(w.playback.manualPlay);
    EXPECT_EQ(f.started().last(), "b.wav");
}

// A looped list none of whose files can be played (a stick pulled out) ends after one round instead of
// going round for ever, and the bell after it rings on its second.
TEST(ManualPlaylist, ALoopOfFilesThatCannotBePlayedEndsAndTheNextBellRings) {
    F f;
    f.addSound("bell.wav", 5);
    f.writeToday({F::row("1", "8:00", "bell.wav", "5"), F::row("2", "9:00:30", "bell.wav", "5")});
    f.loadAt(QTime(9, 0));
    Form1& w = f.w();
    for (const char* name : {"a.wav", "b.wav"}) {
        f.player.failOn(f.music(QString::fromUtf8(name)));
    }
    startPlaylist(f, {"a.wav", "b.wav"}, true);
    f.runFor(2);
    EXPECT_FALSE(w.playback.manualPlay);
    f.runUntil(QTime(9, 0, 30));
    EXPECT_EQ(f.started().last(), "bell.wav");
    EXPECT_FALSE(w.schedule.awaitingNext);
}

// One file that plays keeps a looped list going round past those that cannot.
TEST(ManualPlaylist, ALoopWithOneFileThatPlaysGoesOnRound) {
    F f;
    f.writeToday({F::row("1", "8:00", "bell.wav", "5")});
    f.loadAt(QTime(9, 0));
    Form1& w = f.w();
    startPlaylist(f, {"a.wav", "b.wav"}, true);
    f.player.failOn(f.music("a.wav"));
    f.runFor(10);
    EXPECT_TRUE(w.playback.manualPlay);
    EXPECT_GE(f.started().count("b.wav"), 2);
}

TEST(ManualPlaylist, APositionPastItsEndEndsIt) {
    F f;
    f.loadAt(QTime(9, 0));
    Form1& w = f.w();
    startPlaylist(f, {"a.wav", "b.wav"});
    f.player.stop();
    w.playback.playlistPos = 3;
    f.step();
    EXPECT_FALSE(w.playback.manualPlay);
    EXPECT_EQ(f.player.calls.last(), "close");
}

TEST(ManualPlaylist, ItMovesOnWhileTodaysTableIsMissing) {
    F f;
    f.loadAt(QTime(9, 0));
    ASSERT_TRUE(f.w().tables.todayMissing);
    startPlaylist(f, {"a.wav", "b.wav"});
    f.runFor(1);
    EXPECT_GT(f.w().bars.progressPos, 0);
    f.runFor(2.5);
    EXPECT_EQ(f.started(), QStringList({"a.wav", "b.wav"}));
}

// A song of the given length started by hand at 9:00, and played for a while.
Form1& playSong(F& f, int songSeconds, double playSeconds) {
    f.loadAt(QTime(9, 0));
    f.addSound("song.mp3", songSeconds);
    f.player.setURL(f.music("song.mp3"));
    f.player.play();
    f.runFor(playSeconds);
    return f.w();
}

TEST(ProgressDisplay, FollowsThePlayerUnlessPausedOrDragged) {
    F f;
    Form1& w = playSong(f, 10, 5);
    const double len = w.bars.progressLen;
    EXPECT_NEAR(w.bars.progressPos, len / 2, len * 0.011);
    // The fill is drawn up to the position, the empty line beyond it.
    const QImage& img = w.ui.Picture1->image();
    const int y = 50 / 15;
    EXPECT_EQ(img.pixelColor(static_cast<int>(len / 4 / 15), y), QColor(0, 255, 0));
    EXPECT_EQ(img.pixelColor(static_cast<int>(len * 3 / 4 / 15), y), QColor(0, 0, 0));

    f.player.pause();
    const QImage before = w.ui.Picture1->image();
    const double pos = w.bars.progressPos;
    f.runFor(2);
    EXPECT_EQ(w.bars.progressPos, pos);
    EXPECT_EQ(w.ui.Picture1->image(), before);

    f.player.play();
    w.bars.progressDragging = true;
    w.bars.progressPos = 10;
    f.runFor(1);
    EXPECT_EQ(w.bars.progressPos, 10);
}

// A long song moves the fill a pixel every few ticks; the ticks between draw nothing. Whatever else draws
// on the bar (a reset to the empty bar, here) makes the next tick draw the fill again.
TEST(ProgressDisplay, DrawsOnlyWhenTheFillMoves) {
    F f;
    Form1& w = playSong(f, 3600, 60);
    PersistentPicture* bar = w.ui.Picture1;
    int ticksDrawn = 0;
    int columnsMoved = 0;
    for (int i = 0; i < 300; ++i) {
        const int columnBefore = PersistentPicture::pixelColumn(w.bars.progressPos);
        const quint64 before = bar->drawings();
        f.step();
        ticksDrawn += bar->drawings() != before ? 1 : 0;
        columnsMoved += PersistentPicture::pixelColumn(w.bars.progressPos) != columnBefore ? 1 : 0;
    }
    ASSERT_GT(columnsMoved, 0);
    EXPECT_EQ(ticksDrawn, columnsMoved);

    const QImage filled = bar->image();
    w.ResetProgress();
    ASSERT_NE(bar->image(), filled);
    f.step();
    const int end = PersistentPicture::pixelColumn(w.bars.progressPos);
    EXPECT_EQ(bar->image().pixelColor(end / 2, 50 / 15), QColor(0, 255, 0));
}

TEST(ProgressDisplay, AVideoHidesTheClockUntilThePlayerStops) {
    F f;
    f.loadAt(QTime(9, 0));
    Form1& w = f.w();
    f.addSound("film.avi", 60);
    f.player.setImageHeight(f.music("film.avi"), 480);
    f.player.setURL(f.music("film.avi"));
    f.player.play();
    f.step();
    EXPECT_TRUE(w.ui.Text11->isHidden());
    EXPECT_TRUE(w.ui.Label7->isHidden());
    f.player.pause();
    f.step();
    EXPECT_TRUE(w.ui.Text11->isHidden());
    f.player.stop();
    f.step();
    EXPECT_FALSE(w.ui.Text11->isHidden());
    EXPECT_FALSE(w.ui.Label7->isHidden());
    // Sound only leaves them shown.
    f.addSound("song.mp3", 60);
    f.player.setURL(f.music("song.mp3"));
    f.player.play();
    f.step();
    EXPECT_FALSE(w.ui.Text11->isHidden());
}

} // namespace
