// The player through a real sound server, a private one whose only sink is recorded: the output
// answers the chain's questions about its formats itself, so files of every usual sample format,
// rate and channel count must still reach the server, from a cue and from a plain start.
#include "tests/e2e/sound_servers.h"
#include "tests/platform/player_test_support.h"

namespace {

class SoundServerOutput : public GstMediaPlayerTest {
protected:
    void SetUp() override {
        GstMediaPlayerTest::SetUp();
        if (!soundToolsAvailable() ||
            !haveElements({QStringLiteral("pulsesink"), QStringLiteral("wavenc")})) {
            GTEST_SKIP() << "pulseaudio, parec or GStreamer's pulsesink is not installed";
        }
        ASSERT_TRUE(sound_.start()) << sound_.error().toStdString();
    }

    GstMediaPlayerOptions toServer() const {
        const QString sink = QStringLiteral("pulsesink server=%1").arg(sound_.address());
        return {sink, {}, sink};
    }

    NullSinkSoundServer sound_;
};

TEST_F(SoundServerOutput, FilesOfEveryCommonFormatAreHeardFromACueAndFromAPlainStart) {
    struct Case {
        const char* format;
        int rate;
        int channels;
    } cases[] = {
        {"U8", 11025, 1},
        {"S16LE", 48000, 2},
        {"S24LE", 96000, 2},
        {"F32LE", 22050, 1},
    };
    SinkRecorder recorder(sound_);
    ASSERT_TRUE(recorder.start());
    for (const Case& c : cases) {
        const QString file =
            folder_.file(QStringLiteral("%1-%2-%3.wav").arg(c.format).arg(c.rate).arg(c.channels));
        // Half a second of a tone at half of full scale.
        ASSERT_EQ(runPipeline(QStringLiteral("audiotestsrc num-buffers=5 samplesperbuffer=%1 volume=0.5 ! "
                                             "audio/x-raw,format=%2,rate=%3,channels=%4 ! wavenc ! "
                                             "filesink location=%5")
                                  .arg(c.rate / 10)
                                  .arg(QLatin1String(c.format))
                                  .arg(c.rate)
                                  .arg(c.channels)
                                  .arg(file)),
                  QString());
        for (const bool cued : {true, false}) {
            SCOPED_TRACE(file.toStdString() + (cued ? " cued" : " plain start"));
            GstMediaPlayer player(toServer());
            if (cued) {
                player.cue(file);
                ASSERT_EQ(settleCue(player), GstMediaPlayer::CueState::Ready);
            }
            player.setURL(file);
            EXPECT_EQ(player.startedFromCue(), cued);
            const double started = playRecorded(player, recorder);
            EXPECT_FALSE(player.mediumFailed()) << player.lastError().toStdString();
            const double onset = expectHeardFrom(recorder, started);
            EXPECT_GT(recorder.rms(onset, onset + 0.4), 0.2);
        }
    }
}

} // namespace
