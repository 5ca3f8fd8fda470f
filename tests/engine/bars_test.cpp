// The progress, balance and volume bars: drags, releases and what they draw.
#include "platform/persistent_picture.h"
#include "tests/engine/scheduler_fixture.h"

#include <QApplication>
#include <QMouseEvent>

namespace {

using F = SchedulerFixture;

// The pixel that a drawing at (x, y) twips lands on.
QColor pixelAt(const PersistentPicture* bar, double x, double y) {
    // Drawings are in twips at 15 to a pixel: (300, 50) twips lands on pixel (20, 3).
    return bar->image().pixelColor(static_cast<int>(x / 15), static_cast<int>(y / 15));
}

// The call log is cleared at the end, so a test sees only the calls its own actions cause.
void loadPlaying(F& f, double seconds = 60) {
    f.loadAt(QTime(9, 0));
    f.addSound("song.mp3", seconds);
    f.player.setURL(f.music("song.mp3"));
    f.player.play();
    f.player.calls.clear();
}

TEST(ProgressBar, ADragDrawsAndItsReleaseSeeks) {
    F f;
    loadPlaying(f, 42.5);
    Form1& w = f.w();
    // The bar length is in twips, the same unit the mouse handlers take.
    const double len = w.bars.progressLen;
    struct Case {
        double x;
        double pos;
        const char* seek;
    } cases[] = {{len * 2, len, "seek 42.5"}, {-300, 0, "seek 0"}, {len / 2, len / 2, "seek 21.25"}};
    for (const auto& c : cases) {
        f.player.calls.clear();
        w.Picture1_MouseMove(Qt::LeftButton, c.x);
        EXPECT_EQ(w.bars.progressPos, c.pos);
        EXPECT_TRUE(w.bars.progressDragging);
        // A drag always shows a fill, at 0 a sliver.
        EXPECT_EQ(pixelAt(w.ui.Picture1, std::max(0.0, c.pos - 20), 50), QColor(0, 255, 0));
        w.Picture1_MouseUp(Qt::LeftButton, c.x);
        EXPECT_EQ(f.player.calls, QStringList({c.seek}));
        EXPECT_FALSE(w.bars.progressDragging);
    }
    // Both buttons, or another button's release, change nothing.
    w.Picture1_MouseMove(Qt::LeftButton | Qt::RightButton, 100);
    // The position is still len/2 from the last case, and no drag began.
    EXPECT_EQ(w.bars.progressPos, len / 2);
    EXPECT_FALSE(w.bars.progressDragging);
    f.player.calls.clear();
    w.Picture1_MouseUp(Qt::MiddleButton, 100);
    EXPECT_TRUE(f.player.calls.isEmpty());
}

TEST(ProgressBar, AStoppedPlayerIgnoresTheDragAndNothingLoadedIsNotSought) {
    F f;
    f.loadAt(QTime(9, 0));
    Form1& w = f.w();
    // Nothing loaded yet: the drag draws, the release does not seek.
    const QImage empty = w.ui.Picture1->image();
    // With nothing loaded, a right-button drag still moves the bar and draws.
    w.Picture1_MouseMove(Qt::RightButton, 300);
    EXPECT_EQ(w.bars.progressPos, 300);
    EXPECT_NE(w.ui.Picture1->image(), empty);
    w.Picture1_MouseUp(Qt::RightButton, 300);
    EXPECT_TRUE(f.player.calls.isEmpty());
    // A stopped medium: nothing moves or is drawn.
    f.addSound("song.mp3", 60);
    f.player.setURL(f.music("song.mp3"));
    const QImage before = w.ui.Picture1->image();
    // After setURL without play, the medium is stopped. The position stays at 300 from the earlier
    // drag and the picture is unchanged.
    w.Picture1_MouseMove(Qt::LeftButton, 900);
    EXPECT_EQ(w.bars.progressPos, 300);
    EXPECT_EQ(w.ui.Picture1->image(), before);
}

TEST(KnobBars, ReleasesSetBalanceAndVolumeFromTheKnob) {
    F f;
    loadPlaying(f);
    Form1& w = f.w();
    // A click without a drag applies the knob where it stands: the middle after start-up.
    w.Picture3_MouseUp(Qt::LeftButton, 10);
    w.Picture2_MouseUp(Qt::LeftButton, 10);
    EXPECT_EQ(f.player.calls, QStringList({"volume 50", "balance 0"}));

    struct Case {
        double x;
        int balance;
        int volume;
    } cases[] = {{-500, -100, 0}, {1e6, 100, 100}};
    for (const auto& c : cases) {
        f.player.calls.clear();
        w.Picture2_MouseMove(Qt::LeftButton, c.x);
        w.Picture2_MouseUp(Qt::LeftButton, c.x);
        w.Picture3_MouseMove(Qt::RightButton, c.x);
        w.Picture3_MouseUp(Qt::RightButton, c.x);
        EXPECT_EQ(f.player.calls,
                  QStringList({QString("balance %1").arg(c.balance), QString("volume %1").arg(c.volume)}));
    }
    // After the 1e6 case the knob rests 60 twips short of the end, the same margin as the 60-twip
    // low end that the widget test reaches.
    EXPECT_EQ(w.bars.balancePos, w.bars.balanceLen - 60);
    // The knob as drawn: its body, a side stroke and the centre stroke.
    const double pos = w.bars.volumePos;
    // Each sample sits a set distance from the knob's centre: 50 twips left lands in the body, 30
    // left on a side stroke, and the centre on the centre stroke.
    EXPECT_EQ(pixelAt(w.ui.Picture3, pos - 50, 160), QColor(100, 50, 150));
    EXPECT_EQ(pixelAt(w.ui.Picture3, pos - 30, 20), QColor(140, 105, 175));
    EXPECT_EQ(pixelAt(w.ui.Picture3, pos, 20), QColor(200, 150, 250));
    EXPECT_EQ(pixelAt(w.ui.Picture2, w.bars.balancePos, 20), QColor(200, 160, 250));

    // Both buttons held: no move.
    w.Picture2_MouseMove(Qt::LeftButton | Qt::RightButton, 200);
    EXPECT_EQ(w.bars.balancePos, w.bars.balanceLen - 60);
}

TEST(KnobBars, AnItemsVolumeLeavesTheKnobWhereItWas) {
    F f;
    f.addSound("bell.wav", 5);
    f.writeToday({F::row("1", "9:00", "bell.wav", "5", "80")});
    f.loadAt(QTime(8, 59, 59, 900));
    Form1& w = f.w();
    // Loading at 8:59:59.9 means the first step starts the 9:00 row, which sets the player to the
    // row's volume of 80 without moving the knob.
    const double knob = w.bars.volumePos;
    f.step();
    ASSERT_EQ(f.player.volume(), 80);
    f.step();
    EXPECT_EQ(w.bars.volumePos, knob);
    // A release with no drag reapplies the untouched middle knob, so the volume returns to 50.
    w.Picture3_MouseUp(Qt::LeftButton, 0);
    EXPECT_EQ(f.player.volume(), 50);
}

TEST(KnobBars, ABarTooShortForItsKnobDrawsAndSetsNothing) {
    F f;
    loadPlaying(f);
    Form1& w = f.w();
    // With a 60-twip margin at each end, a 120 bar has a zero-length travel and a 100 bar a
    // negative one. Neither drag nor release may set a value or redraw.
    w.bars.balanceLen = 120;
    w.bars.balancePos = 60;
    w.bars.volumeLen = 100;
    w.bars.volumePos = 50;
    const QImage before = w.ui.Picture2->image();
    w.Picture2_MouseMove(Qt::LeftButton, 90);
    w.Picture2_MouseUp(Qt::LeftButton, 90);
    w.Picture3_MouseMove(Qt::LeftButton, 90);
    w.Picture3_MouseUp(Qt::LeftButton, 90);
    EXPECT_TRUE(f.player.calls.isEmpty());
    EXPECT_EQ(w.ui.Picture2->image(), before);
    EXPECT_EQ(w.bars.volumePos, 50);
}

TEST(Bars, RepaintDrawsTheFillAndBothKnobsWhereTheyStand) {
    F f;
    f.loadAt(QTime(9, 0));
    Form1& w = f.w();
    // The positions are set directly and the pictures cleared, so any colour found can only come
    // from RepaintBars.
    w.bars.progressPos = w.bars.progressLen / 3;
    w.bars.balancePos = 200;
    w.bars.volumePos = w.bars.volumeLen - 60;
    w.ui.Picture1->clearImage();
    w.ui.Picture2->clearImage();
    w.ui.Picture3->clearImage();
    w.RepaintBars();
    EXPECT_EQ(pixelAt(w.ui.Picture1, w.bars.progressPos - 30, 50), QColor(0, 255, 0));
    // 60 twips past the end of the fill, the bar is still black.
    EXPECT_EQ(pixelAt(w.ui.Picture1, w.bars.progressPos + 60, 50), QColor(0, 0, 0));
    EXPECT_EQ(pixelAt(w.ui.Picture2, 200, 20), QColor(200, 160, 250));
    EXPECT_EQ(pixelAt(w.ui.Picture3, w.bars.volumePos, 20), QColor(200, 150, 250));
}

TEST(Bars, TheMouseOnTheWidgetReachesTheHandlers) {
    F f;
    loadPlaying(f);
    Form1& w = f.w();
    PersistentPicture* bar = w.ui.Picture3;
    // Pixel 3 is 45 twips, below the knob's lowest position of 60, so the knob clamps there and
    // the volume is 0.
    const QPointF at(3, 2); // pixels: well left of the knob's travel
    QMouseEvent press(QEvent::MouseButtonPress, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    // sendEvent delivers each event synchronously, so press, move and release reach the widget's
    // handlers in order before the checks.
    QApplication::sendEvent(bar, &press);
    QApplication::sendEvent(bar, &move);
    QApplication::sendEvent(bar, &release);
    EXPECT_EQ(w.bars.volumePos, 60);
    EXPECT_EQ(f.player.calls, QStringList({"volume 0"}));
}

} // namespace
