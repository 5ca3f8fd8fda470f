// The player on a machine without a sound card whose sound server is not there, or goes away: the
// automatic output then discards the sound and says so only in a warning, so the player has to see it
// and report it as the output's failure, not the file's. Every start tries the output afresh, so the
// first one after the server is back is heard.
#include "tests/e2e/sound_outputs.h"
#include "tests/e2e/sound_servers.h"
#include "tests/platform/player_test_support.h"

#include <algorithm>
#include <memory>

namespace {

class MissingSoundOutput : public GstMediaPlayerTest {
protected:
    void SetUp() override {
        GstMediaPlayerTest::SetUp();
        if (!soundToolsAvailable() ||
            !haveElements({QStringLiteral("pulsesink"), QStringLiteral("autoaudiosink")})) {
            GTEST_SKIP() << "pulseaudio, parec or GStreamer's pulsesink is not installed";
        }
        previousServer_ = qgetenv("PULSE_SERVER");
        // The automatic output finds the server, once it runs, through the usual variable.
        qputenv("PULSE_SERVER", server_.address().toUtf8());
    }
    void TearDown() override {
        if (previousServer_.isNull()) {
            qunsetenv("PULSE_SERVER");
        } else {
            qputenv("PULSE_SERVER", previousServer_);
        }
    }

    OnlySoundServerOutput noSoundCard_;
    NullSinkSoundServer server_; // started by the tests that want it
    QByteArray previousServer_;
};

TEST_F(MissingSoundOutput, NoServerFailsTheStartAsTheOutputsAndTheFirstStartOnceItIsBackIsHeard) {
    for (const bool cued : {false, true}) {
        SCOPED_TRACE(cued ? "cued" : "plain start");
        server_.stop();
        const QString bell = tone(QStringLiteral("bell.wav"), 0.6);
        GstMediaPlayer player;
        if (cued) {
            // Prepared into nowhere: no use for the bell.
            player.cue(bell);
            EXPECT_EQ(settleCue(player), GstMediaPlayer::CueState::Failed);
        }
        player.setURL(bell);
        EXPECT_FALSE(player.startedFromCue());
        player.play();
        const Trace trace = pollUntilState(player, kPlayStopped, 5000);
        ASSERT_TRUE(trace.reached) << show(trace.states);
        EXPECT_EQ(std::count(trace.states.begin(), trace.states.end(), kPlayPlaying), 0)
            << "a sound that nobody hears seemed to play: " << show(trace.states);
        EXPECT_TRUE(player.mediumFailed());
        EXPECT_TRUE(player.soundOutputFailed());
        EXPECT_FALSE(player.lastError().isEmpty());

        ASSERT_TRUE(server_.start()) << server_.error().toStdString();
        SinkRecorder recorder(server_);
        ASSERT_TRUE(recorder.start());
        if (cued) {
            // Asked for at every tick, as the scheduler does, until the output is found again.
            ASSERT_EQ(cueUntilReady(player, bell), GstMediaPlayer::CueState::Ready);
        }
        player.setURL(bell);
        EXPECT_EQ(player.startedFromCue(), cued);
        const double started = playRecorded(player, recorder);
        EXPECT_FALSE(player.mediumFailed()) << player.lastError().toStdString();
        EXPECT_FALSE(player.soundOutputFailed());
        expectHeardFrom(recorder, started);
    }
}

TEST_F(MissingSoundOutput,
       AServerThatGoesAwayUnderASoundFailsItAsTheOutputsAndTheNextStartIsHeardOnceItIsBack) {
    ASSERT_TRUE(server_.start()) << server_.error().toStdString();
    const QString song = tone(QStringLiteral("song.wav"), 4);
    const QString bell = tone(QStringLiteral("bell.wav"), 0.6);
    GstMediaPlayer player;
    // The next bell was got ready while the server still ran.
    player.cue(bell);
    ASSERT_EQ(settleCue(player), GstMediaPlayer::CueState::Ready);
    player.setURL(song);
    player.play();
    ASSERT_TRUE(waitForPosition(player, 0.3));
    server_.stop();
    const Trace trace = pollUntilState(player, kPlayStopped, 5000);
    ASSERT_TRUE(trace.reached) << show(trace.states);
    EXPECT_TRUE(player.mediumFailed());
    EXPECT_TRUE(player.soundOutputFailed()) << "the file was blamed: " << player.lastError().toStdString();

    ASSERT_TRUE(server_.start()) << server_.error().toStdString();
    SinkRecorder recorder(server_);
    ASSERT_TRUE(recorder.start());
    // The cue made for the server that went away is of no use; the next one finds the new server.
    cueUntilReady(player, bell);
    player.setURL(bell);
    const double started = playRecorded(player, recorder);
    EXPECT_FALSE(player.mediumFailed()) << player.lastError().toStdString();
    expectHeardFrom(recorder, started);
}

TEST_F(MissingSoundOutput, ACueMadeBeforeTheServerWentAwayFailsAsTheOutputsOrIsHeardFromTheServerBackSince) {
    // The cue opened its output on the server that went away while nothing played: nothing told it.
    for (const bool back : {false, true}) {
        SCOPED_TRACE(back ? "server back before the start" : "server still away at the start");
        ASSERT_TRUE(server_.start()) << server_.error().toStdString();
        const QString bell = tone(QStringLiteral("bell.wav"), 0.6);
        GstMediaPlayer player;
        player.cue(bell);
        ASSERT_EQ(settleCue(player), GstMediaPlayer::CueState::Ready);
        server_.stop();
        std::unique_ptr<SinkRecorder> recorder;
        if (back) {
            ASSERT_TRUE(server_.start()) << server_.error().toStdString();
            recorder = std::make_unique<SinkRecorder>(server_);
            ASSERT_TRUE(recorder->start());
        }
        player.setURL(bell);
        EXPECT_TRUE(player.startedFromCue());
        if (back) {
            const double started = playRecorded(player, *recorder);
            EXPECT_FALSE(player.mediumFailed()) << player.lastError().toStdString();
            expectHeardFrom(*recorder, started);
        } else {
            player.play();
            // Within its bound: a start on a lost server must not wait for ever.
            const Trace trace = pollUntilState(player, kPlayStopped, 5000);
            ASSERT_TRUE(trace.reached) << show(trace.states);
            EXPECT_TRUE(player.soundOutputFailed()) << player.lastError().toStdString();
        }
        server_.stop();
    }
}

TEST_F(MissingSoundOutput, AStartOnceTheServerIsBackIsHeardWhileACueStillHoldsTheServerThatWentAway) {
    // The outputs of a process share one connection to the server while any of them holds it open. The
    // next bell was got ready, the server went away and came back, and another file starts (the row was
    // changed, or music is played by hand): the cue's connection to the old server must not keep it silent.
    ASSERT_TRUE(server_.start()) << server_.error().toStdString();
    const QString bell = tone(QStringLiteral("bell.wav"), 0.6);
    const QString song = tone(QStringLiteral("song.wav"), 0.6);
    GstMediaPlayer player;
    player.cue(bell);
    ASSERT_EQ(settleCue(player), GstMediaPlayer::CueState::Ready);
    server_.stop();
    ASSERT_TRUE(server_.start()) << server_.error().toStdString();
    SinkRecorder recorder(server_);
    ASSERT_TRUE(recorder.start());
    player.setURL(song);
    EXPECT_FALSE(player.startedFromCue());
    const double started = playRecorded(player, recorder);
    EXPECT_FALSE(player.mediumFailed()) << player.lastError().toStdString();
    expectHeardFrom(recorder, started);
}

} // namespace
