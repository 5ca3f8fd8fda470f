#pragma once

// Helpers for the tests of the real player: tones written as WAV files, outputs that record what
// would have been heard, and polls of the state codes as the program's timer would see them.
#include "platform/gst_media_player.h"
#include "platform/media_components.h"
#include "tests/fixtures/temp_folder.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

class SinkRecorder;

inline constexpr int kRate = 44100;
inline constexpr double kToneLevel = 0.5; // of full scale, so that scaling up would show too

// Stereo 16-bit sine at 440 Hz, optionally preceded by silence.
void writeTone(const QString& path, double seconds, double silenceBefore = 0.0);

// What the player wrote through the WAV output: interleaved stereo 16-bit samples. The data size in
// the header is not trusted, since a stopped pipeline never finalises it.
struct Recording {
    int rate = 0;
    std::vector<int16_t> samples;

    double seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / 2 / rate : 0.0; }
    // Peak of one channel (0 left, 1 right) between two times, as a fraction of full scale.
    double peak(int channel, double from, double to) const;
    double peak(int channel) const { return peak(channel, 0.0, seconds()); }
};
Recording readRecording(const QString& path);

// Runs a gst-launch description to its end; returns the error, empty when it worked.
QString runPipeline(const QString& description);
bool haveElements(const QStringList& names);

// The audio outputs the tests use in place of the sound card.
QString wavOutput(const QString& path, bool realTime);
inline const QString kClockedNowhere = QStringLiteral("fakesink sync=true");

// The state codes the program's timer would see while polling, consecutive repeats folded.
struct Trace {
    std::vector<int> states;
    bool reached = false;
    double ms = 0.0;
};
Trace pollUntil(GstMediaPlayer& player, const std::function<bool(int)>& done, int timeoutMs = 5000);
Trace pollUntilState(GstMediaPlayer& player, int wanted, int timeoutMs = 5000);
// Waits until the medium has played to `seconds`, as the program would before its next command.
bool waitForPosition(GstMediaPlayer& player, double seconds, int timeoutMs = 5000);
// Plays to the end. An output that is not paced by the clock may finish a short medium between two
// polls, even before the first one on a busy machine; the player never reads 1 while a start is
// pending, so the end is the first 1.
Trace playToEnd(GstMediaPlayer& player, int timeoutMs = 10000);
std::string show(const std::vector<int>& states);
// Waits until the player's cue has been prepared or has failed, at most five seconds.
GstMediaPlayer::CueState settleCue(GstMediaPlayer& player);
// Asks for the cue of path every 100 ms, as the scheduler asks at every tick, until it is ready or five
// seconds have passed; what became of it.
GstMediaPlayer::CueState cueUntilReady(GstMediaPlayer& player, const QString& path);

// Plays the medium set to its end (at most five seconds) through a sound server whose sink the recorder
// records, pumping the recorder while the player is polled as the program's timer would; the wall-clock
// second of the start.
double playRecorded(GstMediaPlayer& player, SinkRecorder& recorder);
// The recording holds the sound from the start on, neither before it nor more than half a second after;
// the wall-clock second of its onset.
double expectHeardFrom(const SinkRecorder& recorder, double started);

class GstMediaPlayerTest : public ::testing::Test {
protected:
    void SetUp() override { initMediaBackend(); }

    QString tone(const QString& name, double seconds, double silenceBefore = 0.0) const {
        const QString path = folder_.file(name);
        writeTone(path, seconds, silenceBefore);
        return path;
    }
    QString out() const { return folder_.file(QStringLiteral("out.wav")); }
    GstMediaPlayerOptions toWav(bool realTime = false) const { return {wavOutput(out(), realTime), {}, {}}; }

    TempFolder folder_;
};
