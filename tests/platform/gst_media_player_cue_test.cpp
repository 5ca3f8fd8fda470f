// The player's cue of the next bell, its judgement of what can be played, and what a bell leaves
// behind, against real GStreamer. The spare player records into a file of its own, so a recording
// shows which of the two played.
#include "tests/fixtures/process_usage.h"
#include "tests/platform/player_test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cstdio>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/stat.h>

namespace {

class GstCueTest : public GstMediaPlayerTest {
protected:
    QString cueOut() const { return folder_.file(QStringLiteral("cue.wav")); }
    GstMediaPlayerOptions toWavs() const { return {wavOutput(out(), false), {}, wavOutput(cueOut(), false)}; }
};

TEST_F(GstCueTest, ACuedFileStartsFromItsFirstSampleWithTheVolumeAndBalanceOfTheStart) {
    // Volume and balance are set after the cue, as the scheduler sets them right before the start.
    struct Case {
        const char* what;
        int volume;
        int balance;
    } cases[] = {
        {"full", 100, 0},
        {"quieter", 30, 0},
        {"left only", 100, -100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString bell = tone(QStringLiteral("bell.wav"), 0.4);
        GstMediaPlayer player(toWavs());
        player.cue(bell);
        ASSERT_EQ(settleCue(player), GstMediaPlayer::CueState::Ready);
        player.setBalance(c.balance);
        player.setVolume(c.volume);
        player.setURL(bell);
        EXPECT_TRUE(player.startedFromCue());
        EXPECT_EQ(player.URL(), bell);
        EXPECT_EQ(player.playState(), kPlayStopped) << "nothing plays before play()";
        ASSERT_TRUE(playToEnd(player).reached);
        EXPECT_FALSE(player.mediumFailed());
        EXPECT_NEAR(player.duration(), 0.4, 0.01);

        const Recording r = readRecording(cueOut());
        EXPECT_NEAR(r.seconds(), 0.4, 0.02);
        const double level = kToneLevel * c.volume / 100.0;
        const double right = c.balance == -100 ? 0.0 : level;
        // The very first buffer already has the start's settings.
        EXPECT_NEAR(r.peak(0, 0.0, 0.02), level, 0.01);
        EXPECT_NEAR(r.peak(1, 0.0, 0.02), right, 0.01);
        EXPECT_NEAR(r.peak(0), level, 0.01);
        EXPECT_NEAR(r.peak(1), right, 0.01);
        EXPECT_EQ(readRecording(out()).seconds(), 0.0) << "the other player stayed silent";
    }
}

TEST_F(GstCueTest, AStaleCueIsNeverPlayed) {
    struct Case {
        const char* what;
        bool replaceCuedFile; // the cued file is replaced by a longer one before the start
        bool startOther;      // another file is started instead of the cued one
    } cases[] = {
        {"another file starts", false, true},
        {"the cued file was replaced", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString cued = tone(QStringLiteral("cued.wav"), 0.3);
        const QString other = tone(QStringLiteral("other.wav"), 0.6);
        GstMediaPlayer player(toWavs());
        player.cue(cued);
        ASSERT_EQ(settleCue(player), GstMediaPlayer::CueState::Ready);
        if (c.replaceCuedFile) {
            // As a copy into the music folder does: a new file renamed over the old name.
            ASSERT_TRUE(QFile::remove(cued));
            ASSERT_TRUE(QFile::rename(other, cued));
        }
        player.setURL(c.startOther ? other : cued);
        EXPECT_FALSE(player.startedFromCue());
        ASSERT_TRUE(playToEnd(player).reached);
        EXPECT_NEAR(readRecording(out()).seconds(), 0.6, 0.02) << "the file as it is now";
        EXPECT_EQ(readRecording(cueOut()).seconds(), 0.0) << "nothing of the cue was heard";
    }
}

TEST_F(GstCueTest, AFailedCueChangesNothingAndACueNeverDisturbsWhatPlays) {
    const QString playing = tone(QStringLiteral("playing.wav"), 3.0);
    const QString next = tone(QStringLiteral("next.wav"), 0.3);
    folder_.write(QStringLiteral("garbage.mp3"), QByteArray(20000, '\x5a'));
    const QString garbage = folder_.file(QStringLiteral("garbage.mp3"));
    const QString missing = folder_.file(QStringLiteral("missing.wav"));

    GstMediaPlayer player({wavOutput(out(), true), {}, wavOutput(cueOut(), false)});
    // Loads every type finder first: the first look at garbage takes long enough on a busy machine
    // that the sound playing meanwhile could end before the cue fails.
    ASSERT_FALSE(player.canPlay(garbage));
    player.setURL(playing);
    player.play();
    ASSERT_TRUE(waitForPosition(player, 0.2));
    for (const QString& broken : {missing, garbage}) {
        player.cue(broken);
        EXPECT_EQ(settleCue(player), GstMediaPlayer::CueState::Failed) << broken.toStdString();
        EXPECT_EQ(player.playState(), kPlayPlaying);
    }
    player.cue(next);
    EXPECT_EQ(settleCue(player), GstMediaPlayer::CueState::Ready);
    EXPECT_EQ(player.playState(), kPlayPlaying);
    ASSERT_TRUE(pollUntilState(player, kPlayStopped).reached);
    const Recording played = readRecording(out());
    EXPECT_NEAR(played.seconds(), 3.0, 0.02) << "the sound that played went on to its end";
    EXPECT_NEAR(played.peak(0, 2.9, 3.0), kToneLevel, 0.01);

    // A broken file whose cue failed starts as it would without one, and fails the same way.
    for (const QString& broken : {missing, garbage}) {
        SCOPED_TRACE(broken.toStdString());
        player.cue(broken);
        ASSERT_EQ(settleCue(player), GstMediaPlayer::CueState::Failed);
        player.setURL(broken);
        EXPECT_FALSE(player.startedFromCue());
        player.play();
        ASSERT_TRUE(pollUntil(player, [&](int) { return player.mediumFailed(); }).reached);
        EXPECT_EQ(player.playState(), kPlayStopped);
    }
    player.setURL(next);
    EXPECT_FALSE(player.mediumFailed());
    player.play();
    EXPECT_TRUE(pollUntilState(player, kPlayPlaying).reached);
}

TEST_F(GstCueTest, AFileNamedInGbkBytesIsJudgedCuedAndPlayedUnderTheTextThatNamesIt) {
    // A timetable names the sound as text; unzip left its name in GBK bytes.
    const QString made = tone(QStringLiteral("made.wav"), 0.4);
    const QByteArray onDisk =
        QFile::encodeName(folder_.path()) + "/" + gbkBytes(QString::fromUtf8("上课.wav"));
    ASSERT_EQ(::rename(QFile::encodeName(made).constData(), onDisk.constData()), 0);
    const QString bell = folder_.file(QString::fromUtf8("上课.wav"));
    {
        GstMediaPlayer player(toWavs());
        EXPECT_TRUE(player.canPlay(bell));
        player.cue(bell);
        ASSERT_EQ(settleCue(player), GstMediaPlayer::CueState::Ready);
        player.setURL(bell);
        EXPECT_TRUE(player.startedFromCue());
        ASSERT_TRUE(playToEnd(player).reached);
        EXPECT_FALSE(player.mediumFailed());
        const Recording r = readRecording(cueOut());
        EXPECT_NEAR(r.seconds(), 0.4, 0.02);
        EXPECT_NEAR(r.peak(0), kToneLevel, 0.01);
    }
    // Started without a cue, as music played by hand is.
    GstMediaPlayer player(toWav());
    player.setURL(bell);
    ASSERT_TRUE(playToEnd(player).reached);
    EXPECT_FALSE(player.mediumFailed());
    const Recording r = readRecording(out());
    EXPECT_NEAR(r.seconds(), 0.4, 0.02);
    EXPECT_NEAR(r.peak(0), kToneLevel, 0.01);
}

TEST_F(GstCueTest, CanPlayTellsMediaFromFilesThatHoldNone) {
    const QString wav = tone(QStringLiteral("bell.wav"), 0.2);
    folder_.write(QStringLiteral("empty.mp3"), {});
    folder_.write(QStringLiteral("notes.mp3"), "Bring the hymn books to the hall.\r\nThanks!\r\n");
    folder_.write(QStringLiteral("garbage.mp3"), QByteArray(20000, '\x5a'));
    folder_.write(QStringLiteral("song.mid"), QByteArray("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xe0", 14) +
                                                  QByteArray("MTrk\x00\x00\x00\x04\x00\xff\x2f\x00", 12));
    folder_.makeFolder(QStringLiteral("folder.wav"));
    const QString fifo = folder_.file(QStringLiteral("pipe.wav"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case {
        QString path;
        bool playable;
    } cases[] = {
        {wav, true},
        {folder_.file(QStringLiteral("song.mid")), true},
        {folder_.file(QStringLiteral("empty.mp3")), false},
        {folder_.file(QStringLiteral("notes.mp3")), false},
        {folder_.file(QStringLiteral("garbage.mp3")), false},
        {folder_.file(QStringLiteral("missing.wav")), false},
        {folder_.file(QStringLiteral("folder.wav")), false},
        {fifo, false}, // would block a reader that opened it
    };
    GstMediaPlayer player({kClockedNowhere, {}, {}});
    for (const Case& c : cases) {
        EXPECT_EQ(player.canPlay(c.path), c.playable) << c.path.toStdString();
    }
    const QString mp3 = folder_.file(QStringLiteral("bell.mp3"));
    if (haveElements({QStringLiteral("lamemp3enc")})) {
        ASSERT_EQ(runPipeline(QStringLiteral("audiotestsrc num-buffers=10 ! lamemp3enc ! id3v2mux ! "
                                             "filesink location=\"%1\"")
                                  .arg(mp3))
                      .toStdString(),
                  "");
        EXPECT_TRUE(player.canPlay(mp3));
    }
}

// A streaming thread may still be on its way back to GStreamer's pool when a bell has ended; what
// counts is what stays. The least count seen until it reaches `settled`, or within the time given.
int settledEntries(const char* folder, int settled, int withinMs) {
    QElapsedTimer t;
    t.start();
    int least = procEntries(QString::fromLatin1(folder));
    while (least > settled && t.elapsed() < withinMs) {
        QThread::msleep(10);
        least = std::min(least, procEntries(QString::fromLatin1(folder)));
    }
    return least;
}

TEST_F(GstCueTest, BellAfterBellLeavesNoMemoryThreadsOrDescriptorsBehind) {
    // Two files taking turns, each cued ahead and started as the scheduler does it.
    const QString files[] = {tone(QStringLiteral("a.wav"), 0.05), tone(QStringLiteral("b.wav"), 0.05)};
    GstMediaPlayer player({kClockedNowhere, {}, {}});
    int threadsAfter10 = 0;
    int descriptorsAfter10 = 0;
    long kibAfter10 = 0;
    constexpr int kBells = 40;
    for (int bell = 1; bell <= kBells; ++bell) {
        const QString& file = files[bell % 2];
        player.cue(file);
        settleCue(player);
        player.setVolume(80);
        player.setURL(file);
        ASSERT_TRUE(playToEnd(player).reached) << bell;
        player.stop();
        player.close();
        if (bell == 10) {
            threadsAfter10 = settledEntries("/proc/self/task", 0, 300);
            descriptorsAfter10 = settledEntries("/proc/self/fd", 0, 300);
            kibAfter10 = processStatusKib(0, "VmRSS:");
        }
    }
    const int threads = settledEntries("/proc/self/task", threadsAfter10, 3000);
    const int descriptors = settledEntries("/proc/self/fd", descriptorsAfter10, 3000);
    const long kib = processStatusKib(0, "VmRSS:");
    std::cout << "[ measured ] after 10 bells: " << threadsAfter10 << " threads, " << descriptorsAfter10
              << " descriptors, " << kibAfter10 << " KiB; after " << kBells << ": " << threads << ", "
              << descriptors << ", " << kib << " KiB\n";
    EXPECT_LE(threads, threadsAfter10);
    EXPECT_LE(descriptors, descriptorsAfter10);
    // A message or element kept per bell costs over 100 KiB a bell; the allocator's own ups and downs
    // stay well below this.
    EXPECT_LT(kib - kibAfter10, 1024);
}

TEST_F(GstCueTest, TheWarmUpLeavesNoThreadBehind) {
    GstMediaPlayer player({kClockedNowhere, {}, {}});
    const int before = settledEntries("/proc/self/task", 0, 300);
    player.warmUp();
    QElapsedTimer t;
    t.start();
    int threads = procEntries(QStringLiteral("/proc/self/task"));
    // The warm-up plays a moment of silence; GLib retires the streaming thread it lent for that once
    // it has idled in its pool for 15 s.
    while (threads > before && t.elapsed() < 25000) {
        player.poll(); // joins the warm-up's thread once it is done
        QThread::msleep(10);
        threads = procEntries(QStringLiteral("/proc/self/task"));
    }
    EXPECT_LE(threads, before);
    // Warmed, a player still plays.
    player.setURL(tone(QStringLiteral("bell.wav"), 0.1));
    EXPECT_TRUE(playToEnd(player).reached);
}

} // namespace
