#pragma once

#include "tests/fixtures/socket_folder.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <cstdint>
#include <vector>

// Private servers for whole-program sound checks: an X server and a sound server whose only output is a
// null sink, and a recorder of what reaches that sink. Each object starts its own process and ends it
// when destroyed (or the kernel does, with the test's process); nothing is shared with the desktop the
// tests run on.

// True when the programs these helpers start are installed.
bool soundToolsAvailable();

// Wall-clock time in seconds since the epoch, with microseconds.
double wallSeconds();

class PrivateXServer {
public:
    PrivateXServer() = default;
    ~PrivateXServer();
    // The screen's size in pixels, 1280 x 1024 unless set before start().
    void setScreenSize(const QSize& size) { screenSize_ = size; }
    // Starts Xvfb on a free display; false (with the reason in error()) when it did not come up.
    bool start();
    QString display() const { return display_; }
    QString error() const { return error_; }

private:
    QProcess process_;
    QString display_;
    QString error_;
    QSize screenSize_{1280, 1024};
};

class NullSinkSoundServer {
public:
    static constexpr const char* kSink = "belvora_null";

    NullSinkSoundServer() = default;
    ~NullSinkSoundServer();
    // Starts the server on its address; again after stop(), on the same address.
    bool start();
    // Ends the server, as when the sound server of a desktop goes away.
    void stop();
    // The address clients give in PULSE_SERVER, known before the server is started.
    QString address() const;
    QString error() const { return error_; }
    // Environment for a client of this server (PULSE_SERVER and a private home for its cookie).
    void addClientEnvironment(QProcessEnvironment& env) const;

private:
    // Its socket and its own runtime folder.
    SocketFolder dir_;
    QProcess process_;
    QString error_;
};

// Stereo 16-bit samples of the null sink's monitor, with an estimate of the wall-clock time of the first
// sample. Call pump() often while recording: the estimate comes from when the data arrives.
class SinkRecorder {
public:
    static constexpr int kRate = 44100;
    // How early the recording may show a sound that started at a given moment. The null sink renders on
    // a timer; when the machine is loaded and it wakes late, it renders the stretch it missed at once,
    // and a sound that arrived meanwhile lands inside that stretch: a few tens of milliseconds early.
    // A bell started on the tick before its second would show 100 ms early.
    static constexpr double kEarliestOnset = -0.06;

    explicit SinkRecorder(const NullSinkSoundServer& server) : server_(server) {}
    ~SinkRecorder();
    bool start();
    // Takes what has arrived, waiting up to ms for more.
    void pump(int ms);
    // Records, pumping, until the wall clock reaches the given second.
    void recordUntil(double wallSecond);
    void stop();

    // Wall-clock second of the first sample (never earlier than the truth by more than the latency).
    double startSecond() const { return startSecond_; }
    std::size_t frames() const { return samples_.size() / 2; }
    // Frame index of a wall-clock second (clamped into the recording).
    std::size_t frameAt(double wallSecond) const;
    // Root mean square of both channels between two wall-clock seconds, as a fraction of full scale.
    double rms(double fromSecond, double toSecond) const;
    // Wall-clock second of the first frame at or after fromSecond whose level exceeds the threshold
    // (fraction of full scale), or a negative number when there is none. channel: 0 left, 1 right,
    // -1 either.
    double firstAbove(double fromSecond, double threshold, int channel = -1) const;
    // Wall-clock second just after the last frame before toSecond that exceeds the threshold, or negative.
    double lastAbove(double toSecond, double threshold) const;
    // Wall-clock seconds at which sound starts after at least minSilence seconds below the threshold,
    // from fromSecond on: the onsets of a series of short sounds.
    std::vector<double> onsets(double fromSecond, double threshold, double minSilence) const;

private:
    const NullSinkSoundServer& server_;
    QProcess process_;
    std::vector<std::int16_t> samples_;
    QByteArray pending_;
    double startSecond_ = 1e300;
};

// A stereo 16-bit WAV file of a 440 Hz tone at half of full scale (or at the level given), on both
// sides or on one only (so that two players heard at once can be told apart).
enum class ToneSides { Both, LeftOnly, RightOnly };
bool writeToneFile(const QString& path, double seconds, ToneSides sides = ToneSides::Both,
                   double level = 0.5);
