// The scheduler tick's display steps and the manual playlist.
#include "platform/persistent_picture.h"
#include "tests/engine/scheduler_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using F = SchedulerFixture;

// A manual playlist as the play button leaves it: the first entry playing.
void startPlaylist(F& f, const QStringList& names, bool loop = false) {
    Form1& w = f.w();
    PlaybackState& p = w.playback;
    p.playlist.clear();
    for (const QString& n : names) {
        f.addSound(n, 3);
        p.playlist << f.music(n);
    }
    p.playlistCount = static_cast<int>(names.size());
    p.playlistPos = 1;
    p.playlistStopped = false;
    p.loopPlay = loop;
    p.manualPlay = true;
    w.ui.Command4[0]->setEnabled(false);
    w.ui.Command4[1]->setEnabled(true);
    w.ui.Command4[2]->setEnabled(true);
    f.player.setURL(p.playlist.first());
    f.player.play();
}

TEST(ManualPlaylist, PlaysInOrderThenHandsBackToTheSchedule) {
    struct Case {
        bool gridShowsToday;
        int nextRowAfter; // the row due during the playlist is skipped only when the schedule is resynced
        bool dueRowStartsLate;
    } cases[] = {{true, 3, false}, {false, 2, true}};
    for (const auto& c : cases) {
        F f;
        f.addSound("bell.wav", 5);
        f.writeToday({F::row("1", "8:00", "bell.wav", "5"), F::row("2", "8:05:03", "bell.wav", "5"),
                      F::row("3", "8:30", "bell.wav", "5")});
        f.loadAt(QTime(8, 5));
        Form1& w = f.w();
        ASSERT_EQ(w.schedule.nextRow, 2);
        if (!c.gridShowsToday) {
            w.tables.editDay = 4;
        }
        startPlaylist(f, {"a.wav", "b.wav", "c.wav"});
        f.runFor(8.5); // row 2 came due meanwhile and did not start
        EXPECT_EQ(f.started(), QStringList({"a.wav", "b.wav", "c.wav"}));
        EXPECT_TRUE(w.playback.manualPlay);
        for (int i = 0; i < 10 && w.playback.manualPlay; ++i) {
            f.step();
        }
        // c.wav has stopped: the playlist is over.
        EXPECT_FALSE(w.playback.manualPlay);
        EXPECT_EQ(f.player.calls.last(), "close");
        EXPECT_TRUE(w.ui.Command4[0]->isEnabled());
        EXPECT_FALSE(w.ui.Command4[1]->isEnabled());
        EXPECT_FALSE(w.ui.Command4[2]->isEnabled());
        EXPECT_EQ(w.schedule.nextRow, c.nextRowAfter);
        f.step();
        EXPECT_EQ(f.started().size(), c.dueRowStartsLate ? 4 : 3);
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
