// A sound that could not be heard, for want of a sound device or through a broken file: the status line
// says which in the failure colour, the log has one line for a missing device, the item ends so that the
// next bell rings on its second, and the report gives way to the usual line once a sound plays again.
#include "common/utf8_text.h"
#include "engine/palette.h"
#include "tests/engine/log_capture.h"
#include "tests/engine/scheduler_fixture.h"

#include <QLabel>
#include <QPushButton>

namespace {

using F = SchedulerFixture;

const QString kNoDevice = u8("没有可用的声音设备，铃声无法播放，请检查音箱和声音设置！");
const QString kUnplayable = u8("当前要播放的声音文件无法播放，请重新设置！");
const QString kMissing = u8("当前要播放的声音文件不存在，无法播放，请重新设置！");

TEST(SoundFailure, TheBellSaysWhyItWasNotHeardEndsAndTheNextBellRingsWithTheUsualLine) {
    enum class Fault { BrokenFile, NoDeviceAtTheStart, ServerGoneMidBell };
    struct Case {
        const char* what;
        Fault fault;
        const char* duration; // of the row that fails
        QString text;
        int logged; // lines in the log for the failure
    } cases[] = {
        {"a broken file", Fault::BrokenFile, "30", kUnplayable, 0},
        {"no sound device, a timed row", Fault::NoDeviceAtTheStart, "30", kNoDevice, 1},
        {"no sound device, a row played once", Fault::NoDeviceAtTheStart, "0", kNoDevice, 1},
        {"no sound device, a row that never ends by itself", Fault::NoDeviceAtTheStart, "-1", kNoDevice, 1},
        {"the sound server gone in the middle of the bell", Fault::ServerGoneMidBell, "30", kNoDevice, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        F f;
        f.addSound("bell.wav", 60);
        f.addSound("broken.mp3", 60);
        const char* first = c.fault == Fault::BrokenFile ? "broken.mp3" : "bell.wav";
        if (c.fault == Fault::BrokenFile) {
            f.player.failOn(f.music("broken.mp3"));
        }
        f.writeToday({F::row("1", "8:00:05", first, c.duration), F::row("2", "8:00:20", "bell.wav", "5"),
                      F::row("3", "9:00", "bell.wav", "5")});
        f.loadAt(QTime(8, 0));
        Form1& w = f.w();
        f.player.noSoundOutput = c.fault == Fault::NoDeviceAtTheStart;
        if (c.fault == Fault::ServerGoneMidBell) {
            f.runUntil(QTime(8, 0, 7));
            ASSERT_FALSE(w.schedule.awaitingNext);
            f.player.loseSoundOutput();
            f.player.noSoundOutput = true;
        }
        f.runUntil(QTime(8, 0, 9));
        // Over as if it had played; the line says why nothing was heard.
        EXPECT_TRUE(w.schedule.awaitingNext);
        EXPECT_EQ(w.schedule.nextRow, 2);
        EXPECT_EQ(w.ui.Label5->text().toStdString(), c.text.toStdString());
        EXPECT_EQ(textColour(w.ui.Label5), paletteColour(15));
        EXPECT_FALSE(w.ui.Command4[1]->isEnabled());
        EXPECT_FALSE(w.ui.Command4[2]->isEnabled());
        // Once for the failure, not at every tick after it.
        f.runUntil(QTime(8, 0, 19));
        EXPECT_EQ(log.lines().size(), c.logged) << log.lines().join(u'\n').toStdString();
        EXPECT_EQ(w.ui.Label5->text().toStdString(), c.text.toStdString());

        // The device is back (or the next file is sound): the next bell rings on its second.
        f.player.noSoundOutput = false;
        f.runUntil(QTime(8, 0, 20));
        EXPECT_FALSE(w.schedule.awaitingNext);
        EXPECT_EQ(w.schedule.itemStart, 8 * 3600 + 20);
        EXPECT_EQ(f.player.calls.mid(f.player.calls.lastIndexOf("setURL " + f.music("bell.wav"))),
                  QStringList({"setURL " + f.music("bell.wav"), "play"}));
        EXPECT_TRUE(f.player.startedFromCue()) << "got ready again once the device was back";
        // As soon as it plays, the line is the usual one again.
        f.step();
        EXPECT_EQ(f.player.playState(), kPlayPlaying);
        EXPECT_EQ(w.ui.Label5->text().toStdString(), w.status.statusText.toStdString());
        EXPECT_EQ(textColour(w.ui.Label5), paletteColour(9));
        EXPECT_EQ(log.lines().size(), c.logged);
    }
}

TEST(SoundFailure,
     MusicByHandWithoutADeviceSaysSoOnceForEachFileAndTheNextRowsWarningComesBackWhenMusicPlays) {
    LogCapture log;
    F f;
    f.addSound("a.wav", 30);
    f.addSound("b.wav", 30);
    // The next row's sound file is missing: the line warns about it from the start.
    f.writeToday({F::row("1", "10:00", "gone.wav", "5")});
    f.loadAt(QTime(9, 0));
    Form1& w = f.w();
    ASSERT_EQ(w.ui.Label5->text().toStdString(), kMissing.toStdString());

    f.player.noSoundOutput = true;
    f.selectMusic({"a.wav", "b.wav"});
    w.PlaySelection();
    f.runFor(1);
    // Both files failed and the playlist is over; no device outweighs the next row's file.
    EXPECT_FALSE(w.playback.manualPlay);
    EXPECT_TRUE(w.ui.Command4[0]->isEnabled());
    EXPECT_EQ(f.started(), QStringList({"a.wav", "b.wav"}));
    EXPECT_EQ(w.ui.Label5->text().toStdString(), kNoDevice.toStdString());
    EXPECT_EQ(textColour(w.ui.Label5), paletteColour(15));
    ASSERT_EQ(log.lines().size(), 2) << log.lines().join(u'\n').toStdString();
    EXPECT_TRUE(log.lines()[0].contains(f.music("a.wav")));
    EXPECT_TRUE(log.lines()[1].contains(f.music("b.wav")));
    f.runFor(5);
    EXPECT_EQ(w.ui.Label5->text().toStdString(), kNoDevice.toStdString());

    // The device is back: the music plays, and the line speaks of the next row's file again.
    f.player.noSoundOutput = false;
    f.selectMusic({"a.wav"});
    w.PlaySelection();
    f.step();
    EXPECT_TRUE(w.playback.manualPlay);
    EXPECT_EQ(w.ui.Label5->text().toStdString(), kMissing.toStdString());
    EXPECT_EQ(log.lines().size(), 2);
}

} // namespace
