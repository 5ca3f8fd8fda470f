// The player against real GStreamer, on media the tests make themselves. Sound goes into WAV files
// so that what would have been heard can be measured; "real time" outputs pace the pipeline with
// the clock, so that commands given during playback land at known places in the samples.
#include "tests/fixtures/deadline.h"
#include "tests/platform/player_test_support.h"

#include <QFile>
#include <algorithm>
#include <gmock/gmock.h>
#include <gst/gst.h>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/stat.h>
#include <vector>

using ::testing::Contains;
using ::testing::Not;

namespace {

// Every step from 0 to 100 must read back as set, so whatever the player keeps internally has to
// round-trip whole numbers exactly; values outside the range are clamped to its ends, so -5 reads
// 0 and 250 reads 100.
TEST_F(GstMediaPlayerTest, VolumeReadsBackExactlyAndScalesTheSoundAcrossMedia) {
    GstMediaPlayer player(toWav());
    for (int v = 0; v <= 100; ++v) {
        player.setVolume(v);
        ASSERT_EQ(player.volume(), v);
    }
    player.setVolume(-5);
    EXPECT_EQ(player.volume(), 0);
    player.setVolume(250);
    EXPECT_EQ(player.volume(), 100);

    const QString first = tone(QStringLiteral("first.wav"), 0.3);
    const QString second = tone(QStringLiteral("second.wav"), 0.3);
    struct Case {
        const char* what;
        QString medium;
        int setTo; // -1: leave the volume as it is
        int expected;
    };
    // The cases share one player and run in order: the second sets nothing and expects 30 only
    // because the first left it there, which shows the volume outlives a change of medium.
    const Case cases[] = {
        {"set before the first medium", first, 30, 30},
        {"carried over to the next medium", second, -1, 30},
        {"full", second, 100, 100},
        {"silent", first, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.setTo >= 0) {
            player.setVolume(c.setTo);
        }
        // Setting a new URL between cases must not reset the volume, as the carried-over case
        // checks.
        player.setURL(c.medium);
        ASSERT_TRUE(playToEnd(player).reached);
        EXPECT_EQ(player.volume(), c.expected);
        const Recording r = readRecording(out());
        // The length check comes first so that the silent case cannot pass on an empty recording,
        // whose peak would also be zero.
        ASSERT_GT(r.seconds(), 0.25);
        // The expected peak is linear in the volume, for example 30 gives kToneLevel * 0.3; both
        // sides get the same level because the balance stays at 0 here.
        EXPECT_NEAR(r.peak(0), kToneLevel * c.expected / 100.0, 0.01);
        EXPECT_NEAR(r.peak(1), kToneLevel * c.expected / 100.0, 0.01);
    }
}

TEST_F(GstMediaPlayerTest, BalanceLeavesOnlyTheNamedSide) {
    const QString medium = tone(QStringLiteral("tone.wav"), 0.3);
    GstMediaPlayer player(toWav());
    struct Case {
        int balance;
        double left;
        double right;
    };
    // The side the balance points to keeps full level and the other falls linearly: -50 leaves
    // left at 1.0 and right at 0.5, and ±100 silences the opposite side entirely.
    const Case cases[] = {{-100, 1.0, 0.0}, {100, 0.0, 1.0}, {0, 1.0, 1.0}, {-50, 1.0, 0.5}, {50, 0.5, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balance);
        player.setBalance(c.balance);
        EXPECT_EQ(player.balance(), c.balance);
        player.setURL(medium);
        ASSERT_TRUE(playToEnd(player).reached);
        const Recording r = readRecording(out());
        EXPECT_NEAR(r.peak(0), kToneLevel * c.left, 0.01);
        EXPECT_NEAR(r.peak(1), kToneLevel * c.right, 0.01);
    }
    // Out-of-range balance is clamped like volume, so -300 reads back as -100.
    player.setBalance(-300);
    EXPECT_EQ(player.balance(), -100);
}

TEST_F(GstMediaPlayerTest, BalanceChangeDuringPlaybackIsHeardAtOnce) {
    GstMediaPlayer player(toWav(true));
    player.setURL(tone(QStringLiteral("tone.wav"), 3.0));
    player.play();
    ASSERT_TRUE(waitForPosition(player, 0.3));
    // The position is read just before the change, so medium time changedAt marks the same place
    // in the recording, which starts at the medium's start.
    const double changedAt = player.currentPosition();
    player.setBalance(-100);
    ASSERT_TRUE(waitForPosition(player, changedAt + 0.4));
    player.stop();

    const Recording r = readRecording(out());
    ASSERT_GT(r.seconds(), changedAt + 0.3);
    // The windows leave 0.05 s before and 0.15 s after the change as a margin for output latency;
    // outside them the right side must be full before and below 0.001 after.
    EXPECT_NEAR(r.peak(1, 0.0, changedAt - 0.05), kToneLevel, 0.01) << "both sides before the change";
    EXPECT_LT(r.peak(1, changedAt + 0.15, r.seconds()), 0.001) << "right side silent shortly after it";
    EXPECT_NEAR(r.peak(0, changedAt + 0.15, r.seconds()), kToneLevel, 0.01);
}

TEST_F(GstMediaPlayerTest, StopCutsOffAndKeepsTheDurationUntilClose) {
    GstMediaPlayer player(toWav(true));
    EXPECT_EQ(player.playState(), kPlayUndefined);
    const QString medium = tone(QStringLiteral("long.wav"), 3.0);
    player.setURL(medium);
    EXPECT_EQ(player.URL(), medium);
    player.play();
    ASSERT_TRUE(waitForPosition(player, 0.5));
    player.stop();

    EXPECT_EQ(player.playState(), kPlayStopped);
    // Stop rewinds to 0 but keeps the duration; only close() clears it, returns the state to Ready
    // and empties the URL.
    EXPECT_EQ(player.currentPosition(), 0.0);
    EXPECT_NEAR(player.duration(), 3.0, 0.01);
    const Recording r = readRecording(out());
    EXPECT_GT(r.seconds(), 0.45);
    // Stopped at about 0.5 s, a 3 s tone may leave only latency's worth past that point, hence the
    // window of 0.45 to 1.2 s.
    EXPECT_LT(r.seconds(), 1.2) << "the rest of the medium must not be heard";

    player.close();
    EXPECT_EQ(player.playState(), kPlayReady);
    EXPECT_EQ(player.duration(), 0.0);
    EXPECT_TRUE(player.URL().isEmpty());
    // After close() there is no medium, so play() changes nothing and the state stays Ready.
    player.play(); // nothing to play
    EXPECT_EQ(player.playState(), kPlayReady);
}

TEST_F(GstMediaPlayerTest, VolumeStepsDuringPlaybackFadeTheSound) {
    GstMediaPlayer player(toWav(true));
    player.setURL(tone(QStringLiteral("tone.wav"), 3.0));
    player.play();
    const int steps[] = {100, 70, 40, 10};
    std::vector<std::pair<double, int>> changes; // where each step was set, in medium time
    // Each step is held for 0.2 s of medium time before the next, so the four steps give the 0.6 s
    // or more the recording is checked for.
    for (int step : steps) {
        const double at = player.currentPosition();
        player.setVolume(step);
        changes.emplace_back(at, step);
        ASSERT_TRUE(waitForPosition(player, at + 0.2));
    }
    player.stop();

    const Recording r = readRecording(out());
    ASSERT_GT(r.seconds(), 0.6);
    // Starting from 1.0 lets the first step pass the ordering check freely; after it, each
    // measured level must be no louder than the one before, so 100, 70, 40, 10 must give falling
    // peaks.
    double previous = 1.0;
    for (size_t i = 0; i < changes.size(); ++i) {
        // Each window begins 0.05 s after its change to skip the transition and ends at the next
        // change, or at the end of the recording for the last step.
        const double from = changes[i].first + 0.05;
        const double to = i + 1 < changes.size() ? changes[i + 1].first : r.seconds();
        SCOPED_TRACE(changes[i].second);
        const double level = r.peak(0, from, to);
        EXPECT_NEAR(level, kToneLevel * changes[i].second / 100.0, 0.015);
        EXPECT_LE(level, previous);
        previous = level;
    }
}

TEST_F(GstMediaPlayerTest, StateCodesNeverReadStoppedWhileStarting) {
    GstMediaPlayer player({kClockedNowhere, {}, {}});
    const QString medium = tone(QStringLiteral("tone.wav"), 3.0);

    player.setURL(medium);
    player.play();
    Trace start = pollUntilState(player, kPlayPlaying);
    ASSERT_TRUE(start.reached) << show(start.states);
    // A trace holds every state seen while polling; a start must go to Playing without ever
    // reading Stopped on the way.
    EXPECT_THAT(start.states, Not(Contains(kPlayStopped))) << show(start.states);
    std::vector<double> laterStarts;

    player.pause();
    Trace pausing = pollUntilState(player, kPlayPaused);
    ASSERT_TRUE(pausing.reached) << show(pausing.states);
    EXPECT_THAT(pausing.states, Not(Contains(kPlayStopped)));
    const double pausedAt = player.currentPosition();
    player.play();
    ASSERT_TRUE(pollUntilState(player, kPlayPlaying).reached);
    EXPECT_GE(player.currentPosition(), pausedAt) << "pause keeps the place";

    // A seek during playback must land inside [2.0, 2.5) once playing again, not at the start or
    // far beyond.
    player.setCurrentPosition(2.0);
    ASSERT_TRUE(pollUntilState(player, kPlayPlaying).reached);
    EXPECT_GE(player.currentPosition(), 2.0);
    EXPECT_LT(player.currentPosition(), 2.5);

    player.stop();
    EXPECT_EQ(player.playState(), kPlayStopped);
    // Three restarts after stop each begin near 0 and their latencies are collected for the bound
    // below.
    for (int round = 0; round < 3; ++round) {
        player.setURL(medium);
        player.play();
        Trace again = pollUntilState(player, kPlayPlaying);
        ASSERT_TRUE(again.reached) << show(again.states);
        EXPECT_THAT(again.states, Not(Contains(kPlayStopped))) << show(again.states);
        EXPECT_LT(player.currentPosition(), 0.3) << "starts from the beginning";
        laterStarts.push_back(again.ms);
    }

    std::cout << "start latency: first " << start.ms << " ms, later";
    for (double ms : laterStarts) {
        std::cout << ' ' << ms << " ms";
    }
    std::cout << std::endl;
    // Loose bounds: they catch a blocking wait, not a slow machine.
    EXPECT_LT(start.ms, 2000);
    EXPECT_LT(*std::max_element(laterStarts.begin(), laterStarts.end()), 1000);
}

TEST_F(GstMediaPlayerTest, PlayAfterTheEndStartsAgainFromTheBeginning) {
    GstMediaPlayer player({kClockedNowhere, {}, {}});
    player.setURL(tone(QStringLiteral("short.wav"), 0.4));
    Trace first = playToEnd(player);
    ASSERT_TRUE(first.reached) << show(first.states);
    EXPECT_TRUE(player.lastError().isEmpty()) << player.lastError().toStdString();
    EXPECT_NEAR(player.duration(), 0.4, 0.01);

    player.play();
    Trace restart = pollUntilState(player, kPlayPlaying);
    ASSERT_TRUE(restart.reached) << show(restart.states);
    EXPECT_THAT(restart.states, Not(Contains(kPlayStopped))) << show(restart.states);
    EXPECT_LT(player.currentPosition(), 0.2);
    Trace second = pollUntilState(player, kPlayStopped);
    EXPECT_TRUE(second.reached) << "ends again";
    // A restart that began at the end of the 0.4 s medium would stop almost at once; more than 200
    // ms until Stopped shows it played from the beginning.
    EXPECT_GT(second.ms, 200) << "played the whole medium again, not just its end";

    // A new place for an ended medium is kept for the next start and starts nothing by itself.
    player.setCurrentPosition(0.3);
    EXPECT_EQ(player.playState(), kPlayStopped);
    // While stopped, the new place reads back exactly rather than from the pipeline.
    EXPECT_DOUBLE_EQ(player.currentPosition(), 0.3);
    player.play();
    ASSERT_TRUE(pollUntilState(player, kPlayPlaying).reached);
    EXPECT_GE(player.currentPosition(), 0.3);
    // From 0.3 only about 0.1 s of the 0.4 s medium is left, so it must end within a second.
    EXPECT_TRUE(pollUntilState(player, kPlayStopped, 1000).reached);
}

TEST_F(GstMediaPlayerTest, SeekBeforeTheFirstSoundSkipsTheBeginningEntirely) {
    // One second of silence, then one of tone: if the seek came late, silence would be recorded.
    const QString medium = tone(QStringLiteral("late.wav"), 1.0, 1.0);
    struct Case {
        const char* what;
        bool seekWhileStopped;
    };
    for (const Case& c :
         {Case{"seek right after play()", false}, Case{"seek while stopped, then play()", true}}) {
        SCOPED_TRACE(c.what);
        GstMediaPlayer player(toWav());
        player.setURL(medium);
        if (c.seekWhileStopped) {
            player.setCurrentPosition(1.0);
            player.play();
        } else {
            player.play();
            player.setCurrentPosition(1.0);
        }
        // The timeout of 5000 ms allows for the second of silence if the seek is not honoured,
        // which the checks below would then catch.
        Trace trace = pollUntil(
            player, [&](int state) { return state == kPlayStopped; }, 5000);
        ASSERT_TRUE(trace.reached) << show(trace.states);
        EXPECT_TRUE(player.lastError().isEmpty());
        const Recording r = readRecording(out());
        // Only the tone's second may be recorded, and its first 0.02 s must already be near full
        // level, so none of the leading silence got through.
        EXPECT_NEAR(r.seconds(), 1.0, 0.05);
        EXPECT_GT(r.peak(0, 0.0, 0.02), kToneLevel * 0.9) << "sound from the first moment";
    }
}

TEST_F(GstMediaPlayerTest, BrokenMediaEndInStoppedAndTheNextMediumStillPlays) {
    const QString garbage = folder_.file(QStringLiteral("garbage.mp3"));
    folder_.write(QStringLiteral("garbage.mp3"), QByteArray(20000, '\x5a'));
    const QString good = tone(QStringLiteral("good.wav"), 0.3);
    for (const QString& broken : {folder_.file(QStringLiteral("missing.wav")), garbage}) {
        SCOPED_TRACE(broken.toStdString());
        GstMediaPlayer player({kClockedNowhere, {}, {}});
        player.setURL(broken);
        // Two attempts on the same broken medium: each must reach Stopped without passing Playing
        // and set an error, so a failure does not leave the player stuck for the next try.
        for (int attempt = 0; attempt < 2; ++attempt) {
            player.play();
            Trace trace = pollUntilState(player, kPlayStopped);
            ASSERT_TRUE(trace.reached) << show(trace.states);
            EXPECT_THAT(trace.states, Not(Contains(kPlayPlaying)));
            EXPECT_FALSE(player.lastError().isEmpty());
        }
        player.setURL(good);
        // Setting a new URL clears the previous medium's error before anything plays.
        EXPECT_TRUE(player.lastError().isEmpty());
        player.play();
        EXPECT_TRUE(pollUntilState(player, kPlayPlaying).reached);
    }
}

TEST_F(GstMediaPlayerTest, OnlyPlainFilesAreOpenedAndTheNextMediumStillPlays) {
    const QString good = tone(QStringLiteral("good.wav"), 0.3);
    const QString pipe = folder_.file(QStringLiteral("pipe.wav"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    folder_.makeFolder(QStringLiteral("folder.wav"));
    // The cases cover a pipe, a link to it, a folder, a dangling link and a device; a link to a
    // plain file must still play.
    ASSERT_TRUE(QFile::link(pipe, folder_.file(QStringLiteral("to-pipe.wav"))));
    ASSERT_TRUE(
        QFile::link(folder_.file(QStringLiteral("gone.wav")), folder_.file(QStringLiteral("dangling.wav"))));
    ASSERT_TRUE(QFile::link(good, folder_.file(QStringLiteral("to-good.wav"))));
    struct Case {
        QString path;
        bool plays;
    } cases[] = {
        {pipe, false}, // opening it would wait for a writer for good
        {folder_.file(QStringLiteral("to-pipe.wav")), false},
        {folder_.file(QStringLiteral("folder.wav")), false},
        {folder_.file(QStringLiteral("dangling.wav")), false},
        {QStringLiteral("/dev/zero"), false},
        {folder_.file(QStringLiteral("to-good.wav")), true}, // a link to a plain file is one
    };
    GstMediaPlayer player({kClockedNowhere, {}, {}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        {
            // The deadline covers only opening and the first poll, where a blocking open of the
            // pipe would hang; the good sound played afterwards lies outside it.
            const Deadline deadline(std::chrono::seconds(20),
                                    "the player opened a file that is no plain file");
            player.setURL(c.path);
            player.play();
            const Trace trace =
                pollUntil(player, [](int state) { return state == kPlayPlaying || state == kPlayStopped; });
            ASSERT_TRUE(trace.reached) << show(trace.states);
            EXPECT_EQ(player.mediumFailed(), !c.plays);
            EXPECT_EQ(player.playState(), c.plays ? kPlayPlaying : kPlayStopped);
        }
        // A sound set after it plays as usual.
        player.setURL(good);
        player.play();
        EXPECT_TRUE(pollUntilState(player, kPlayPlaying).reached);
        // Stopping returns the shared player to the same state before each next case.
        player.stop();
    }
}

// One small file of each kind the timetables name.
struct Format {
    const char* extension;
    // Element names are checked with haveElements before the pipeline runs, so a machine without
    // an encoder skips the format instead of failing.
    QStringList elements; // needed to make the file; the case is skipped without them
    QString pipeline;     // gst-launch description, %1 the file; empty for the ones written here
    // Expected picture height as reported by imageSourceHeight; 0 for media with sound only.
    int height;
    // Expected length, compared with the reported duration and the recording.
    double seconds;
};

// 22 buffers at audiotestsrc's default of 1024 samples each come to about 0.51 s at 44100 Hz,
// matching the half second each format is expected to last.
const QString kAudio =
    QStringLiteral("audiotestsrc num-buffers=22 volume=0.5 ! audio/x-raw,rate=44100,channels=2");
// Half a second of picture; MPEG-1 knows only the broadcast frame rates.
QString video(int width, int height, int framesPerSecond) {
    // The frame count is half the frame rate, so 10 fps gives 5 frames and 25 fps gives 12, with
    // integer division, about 0.48 s.
    return QStringLiteral(
               "videotestsrc num-buffers=%1 ! video/x-raw,format=I420,width=%2,height=%3,framerate=%4/1")
        .arg(framesPerSecond / 2)
        .arg(width)
        .arg(height)
        .arg(framesPerSecond);
}

std::vector<Format> formats() {
    // Pipelines are empty only for wav and mid, which the test writes itself; each height matches
    // the height passed to video() in that row's pipeline.
    return {
        {"wav", {}, {}, 0, 0.5},
        {"mp3", {"lamemp3enc"}, kAudio + " ! lamemp3enc ! filesink location=\"%1\"", 0, 0.5},
        {"wma",
         {"avenc_wmav2", "asfmux"},
         kAudio + " ! avenc_wmav2 ! asfmux ! filesink location=\"%1\"",
         0,
         0.5},
        {"asf",
         {"avenc_wmav1", "asfmux"},
         kAudio + " ! avenc_wmav1 ! asfmux ! filesink location=\"%1\"",
         0,
         0.5},
        {"wmv",
         {"avenc_wmav2", "avenc_wmv2", "asfmux"},
         kAudio + " ! avenc_wmav2 ! asfmux name=m ! filesink location=\"%1\" " + video(160, 120, 10) +
             " ! avenc_wmv2 name=restamp ! m.",
         120,
         0.5},
        {"avi",
         {"lamemp3enc", "avenc_mpeg4", "avimux"},
         kAudio + " ! lamemp3enc ! avimux name=m ! filesink location=\"%1\" " + video(160, 120, 10) +
             " ! avenc_mpeg4 ! m.",
         120,
         0.5},
        // mpeg2enc, since the libav MPEG-1/2 encoders here reject every frame rate; and libav's
        // muxer, since mpegpsmux here writes audio that starts half a second late.
        {"mpg",
         {"avenc_mp2", "mpeg2enc", "avmux_mpeg"},
         kAudio + " ! avenc_mp2 ! mpegaudioparse ! queue ! avmux_mpeg name=m ! filesink location=\"%1\" " +
             video(352, 288, 25) + " ! mpeg2enc format=0 ! mpegvideoparse ! queue ! m.",
         288,
         0.5},
        {"mid", {}, {}, 0, 0.5},
    };
}

// Type 0, one track: program 0 (piano), middle C for one beat at 120 bpm, then end of track.
QByteArray tinyMidi() {
    const QByteArray track("\x00\xc0\x00"
                           "\x00\x90\x3c\x64"
                           "\x83\x60\x80\x3c\x00"
                           "\x00\xff\x2f\x00",
                           16);
    QByteArray midi("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xe0", 14);
    // The track length goes in as one byte after three zero bytes, which holds only while the
    // track is under 256 bytes; here it is 16.
    midi += QByteArray("MTrk\x00\x00\x00", 7) + static_cast<char>(track.size()) + track;
    return midi;
}

// Lets GoogleTest print a Format parameter as its extension in failure messages.
void PrintTo(const Format& format, std::ostream* os) {
    *os << format.extension;
}

class FormatTest : public GstMediaPlayerTest, public ::testing::WithParamInterface<Format> {};

TEST_P(FormatTest, PlaysWithSoundAndReportsItsPicture) {
    const Format& format = GetParam();
    if (!haveElements(format.elements)) {
        GTEST_SKIP() << "no encoder here for " << format.extension;
    }
    // Spaces, '#', '%' and Chinese in the name: a URI made by joining strings would break on them.
    const QString medium = folder_.file(QStringLiteral("上课 铃 #1%.") + QLatin1String(format.extension));
    if (QLatin1String(format.extension) == QLatin1String("wav")) {
        writeTone(medium, format.seconds);
    } else if (QLatin1String(format.extension) == QLatin1String("mid")) {
        QFile f(medium);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tinyMidi());
    } else {
        // runPipeline returns an error text, empty when the file was made.
        ASSERT_EQ(runPipeline(format.pipeline.arg(medium)).toStdString(), "");
    }

    GstMediaPlayer player(toWav(true));
    player.setURL(medium);
    player.play();
    Trace start = pollUntilState(player, kPlayPlaying);
    ASSERT_TRUE(start.reached) << show(start.states) << player.lastError().toStdString();
    EXPECT_THAT(start.states, Not(Contains(kPlayStopped)));
    // The height is read once playing, when the picture's size is known; sound-only formats must
    // report 0.
    EXPECT_EQ(player.imageSourceHeight(), format.height);

    Trace end = pollUntilState(player, kPlayStopped);
    ASSERT_TRUE(end.reached) << show(end.states);
    EXPECT_TRUE(player.lastError().isEmpty()) << player.lastError().toStdString();
    // Read at the end: an MP3 without a header tells its length only after some frames.
    EXPECT_NEAR(player.duration(), format.seconds, 0.15);
    const Recording r = readRecording(out());
    EXPECT_NEAR(r.seconds(), format.seconds, 0.2);
    // The MIDI synthesiser plays quietly; anything above dithering noise shows the sound font works.
    EXPECT_GT(r.peak(0), 0.01);
    EXPECT_GT(r.peak(1), 0.01);
}

// Each instance is named by its extension, so a failing format shows up as, say,
// Media/FormatTest.PlaysWithSoundAndReportsItsPicture/mp3.
INSTANTIATE_TEST_SUITE_P(Media, FormatTest, ::testing::ValuesIn(formats()),
                         [](const ::testing::TestParamInfo<Format>& info) { return info.param.extension; });

} // namespace
