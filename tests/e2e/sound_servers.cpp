/*
 * Starts and ends the private test processes (Xvfb, a pulseaudio server whose only output is a
 * null sink, and parec recording that sink's monitor), then reads the recording against the wall
 * clock. Each start() launches its program, hands it to endWithTheTest, and polls until the
 * program shows it is ready or a timeout passes, leaving a reason in error_ on failure.
 * SinkRecorder takes raw stereo s16le bytes through pump(), which turns whole frames into samples
 * and keeps the earliest estimate of when the first sample was made. The query methods map
 * wall-clock seconds to frame indexes through frameAt(). writeToneFile builds a 44.1 kHz stereo
 * 16-bit WAV in memory and writes it.
 */
#include "tests/e2e/sound_servers.h"

#include "tests/fixtures/child_processes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <chrono>
#include <cmath>

namespace {

// Asks the process to end and kills it if it has not finished within three seconds; a process that
// is not running is left alone, so stop() followed by the destructor ends it only once.
void endProcess(QProcess& p) {
    if (p.state() == QProcess::NotRunning) {
        return;
    }
    p.terminate();
    if (!p.waitForFinished(3000)) {
        p.kill();
        p.waitForFinished(3000);
    }
}

} // namespace

bool soundToolsAvailable() {
    // Each of the four programs must be found on the search path; the first missing one gives
    // false.
    for (const char* tool : {"Xvfb", "pulseaudio", "parec", "pactl"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            return false;
        }
    }
    return true;
}

double wallSeconds() {
    using namespace std::chrono;
    // Microseconds since the epoch divided by 1e6, so the double keeps microsecond resolution.
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count() / 1e6;
}

PrivateXServer::~PrivateXServer() {
    endProcess(process_);
}

bool PrivateXServer::start() {
    // -displayfd picks a free display and writes its number once the server accepts connections.
    endWithTheTest(process_);
    process_.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("%1x%2x24").arg(screenSize_.width()).arg(screenSize_.height())});
    QElapsedTimer t;
    t.start();
    QByteArray out;
    // Reads stdout until a whole line (the display number) has come, 15 seconds pass, or Xvfb
    // exits; each wait lasts at most 200 ms, so the timeout and the exit are checked often.
    while (!out.contains('\n') && t.elapsed() < 15000 && process_.state() != QProcess::NotRunning) {
        process_.waitForReadyRead(200);
        out += process_.readAllStandardOutput();
    }
    if (!out.contains('\n')) {
        error_ =
            QStringLiteral("Xvfb did not start: ") + QString::fromLocal8Bit(process_.readAllStandardError());
        return false;
    }
    // The trimmed line is the display number: "1\n" gives ":1".
    display_ = QStringLiteral(":") + QString::fromLatin1(out.trimmed());
    return true;
}

NullSinkSoundServer::~NullSinkSoundServer() {
    endProcess(process_);
}

void NullSinkSoundServer::stop() {
    endProcess(process_);
}

QString NullSinkSoundServer::address() const {
    // The socket lies in dir_, so the address is known before start() and stays the same when the
    // server is started again.
    return QStringLiteral("unix:") + dir_.filePath(QStringLiteral("native"));
}

void NullSinkSoundServer::addClientEnvironment(QProcessEnvironment& env) const {
    env.insert(QStringLiteral("PULSE_SERVER"), address());
    // Clients look for a cookie in their home; the server accepts anyone, so a private empty home will do.
    env.insert(QStringLiteral("PULSE_COOKIE"), dir_.filePath(QStringLiteral("cookie")));
}

bool NullSinkSoundServer::start() {
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return false;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Runtime folder and home point into dir_, so the server keeps no state in the user's session,
    // and PULSE_SERVER is removed so it does not inherit an outside server's address.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
    env.insert(QStringLiteral("HOME"), dir_.path());
    env.remove(QStringLiteral("PULSE_SERVER"));
    process_.setProcessEnvironment(env);
    // Merged, so that readAll() in the failure message also returns what the server logged to
    // stderr.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    endWithTheTest(process_);
    process_.start(QStringLiteral("pulseaudio"),
                   {QStringLiteral("--daemonize=no"), QStringLiteral("-n"),
                    QStringLiteral("--use-pid-file=no"), QStringLiteral("--exit-idle-time=-1"),
                    QStringLiteral("--log-target=stderr"),
                    QStringLiteral("--load=module-null-sink sink_name=%1 rate=44100 channels=2")
                        .arg(QLatin1String(kSink)),
                    QStringLiteral("--load=module-native-protocol-unix socket=%1 auth-anonymous=1")
                        .arg(dir_.filePath(QStringLiteral("native")))});
    if (!process_.waitForStarted(5000)) {
        error_ = QStringLiteral("pulseaudio did not start");
        return false;
    }
    QElapsedTimer t;
    t.start();
    // The socket file appearing is not enough: only a successful "pactl info" shows the server
    // answers clients. Checks repeat every 50 ms until 15 s pass or the server exits.
    while (t.elapsed() < 15000 && process_.state() == QProcess::Running) {
        if (QFileInfo::exists(dir_.filePath(QStringLiteral("native")))) {
            QProcess info;
            QProcessEnvironment clientEnv = QProcessEnvironment::systemEnvironment();
            addClientEnvironment(clientEnv);
            info.setProcessEnvironment(clientEnv);
            endWithTheTest(info);
            info.start(QStringLiteral("pactl"), {QStringLiteral("info")});
            if (info.waitForFinished(5000) && info.exitCode() == 0) {
                return true;
            }
        }
        QThread::msleep(50);
    }
    error_ = QStringLiteral("pulseaudio did not come up: ") + QString::fromLocal8Bit(process_.readAll());
    return false;
}

SinkRecorder::~SinkRecorder() {
    endProcess(process_);
}

bool SinkRecorder::start() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    server_.addClientEnvironment(env);
    process_.setProcessEnvironment(env);
    // Small fragments, so that the time a fragment arrives says when its samples were made.
    endWithTheTest(process_);
    process_.start(
        QStringLiteral("parec"),
        {QStringLiteral("-d"), QStringLiteral("%1.monitor").arg(QLatin1String(NullSinkSoundServer::kSink)),
         QStringLiteral("--raw"), QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(kRate),
         QStringLiteral("--channels=2"), QStringLiteral("--latency-msec=10")});
    if (!process_.waitForStarted(5000)) {
        return false;
    }
    // Wait for the first samples, so that the recording covers what follows.
    QElapsedTimer t;
    t.start();
    // Each pump waits at most 50 ms, so this ends shortly after 5 s; false when no sample came at
    // all.
    while (samples_.empty() && t.elapsed() < 5000) {
        pump(50);
    }
    return !samples_.empty();
}

void SinkRecorder::pump(int ms) {
    // Waits only when nothing is buffered, so pump(0) in stop() just collects what is already
    // there.
    if (process_.bytesAvailable() == 0) {
        process_.waitForReadyRead(ms);
    }
    const QByteArray data = process_.readAllStandardOutput();
    // Taken right after the read, so the time spent converting does not shift the estimate.
    const double arrived = wallSeconds();
    if (data.isEmpty()) {
        return;
    }
    pending_ += data;
    // Only whole 4-byte frames (two little-endian 16-bit samples) are converted: 10 pending bytes
    // convert 8 and keep 2 for the next call, so left and right stay paired.
    const qsizetype whole = pending_.size() / 4 * 4;
    for (qsizetype i = 0; i < whole; i += 2) {
        samples_.push_back(static_cast<std::int16_t>(static_cast<std::uint8_t>(pending_[i]) |
                                                     (static_cast<std::uint8_t>(pending_[i + 1]) << 8)));
    }
    pending_.remove(0, whole);
    // Every sample arrived after it was made; the earliest arrival bounds the start best.
    startSecond_ = std::min(startSecond_, arrived - static_cast<double>(frames()) / kRate);
}

void SinkRecorder::recordUntil(double wallSecond) {
    while (wallSeconds() < wallSecond) {
        pump(20);
    }
}

void SinkRecorder::stop() {
    pump(0);
    endProcess(process_);
}

std::size_t SinkRecorder::frameAt(double wallSecond) const {
    // 0.5 s after startSecond_ gives frame 22050; times before the start give 0, and times past
    // the end give frames().
    const double f = (wallSecond - startSecond_) * kRate;
    if (f <= 0) {
        return 0;
    }
    return std::min(frames(), static_cast<std::size_t>(f));
}

double SinkRecorder::rms(double fromSecond, double toSecond) const {
    const std::size_t a = frameAt(fromSecond);
    const std::size_t b = frameAt(toSecond);
    // An empty or reversed range gives 0 instead of dividing by zero.
    if (b <= a) {
        return 0;
    }
    double sum = 0;
    // Samples are interleaved left then right, so frames a to b are sample indexes 2a to 2b, and
    // both channels enter the mean.
    for (std::size_t i = a * 2; i < b * 2; ++i) {
        const double v = samples_[i] / 32768.0;
        sum += v * v;
    }
    return std::sqrt(sum / static_cast<double>((b - a) * 2));
}

double SinkRecorder::firstAbove(double fromSecond, double threshold, int channel) const {
    // A threshold of 0.02 gives a limit of 655; a sample must exceed it in absolute value.
    const auto limit = static_cast<int>(threshold * 32768);
    for (std::size_t f = frameAt(fromSecond); f < frames(); ++f) {
        // Channel 1 skips the left test and channel 0 skips the right; any other value tests both.
        const bool left = channel != 1 && std::abs(samples_[f * 2]) > limit;
        const bool right = channel != 0 && std::abs(samples_[f * 2 + 1]) > limit;
        if (left || right) {
            return startSecond_ + static_cast<double>(f) / kRate;
        }
    }
    return -1;
}

double SinkRecorder::lastAbove(double toSecond, double threshold) const {
    const auto limit = static_cast<int>(threshold * 32768);
    // "f-- > 0" walks back from the frame before frameAt(toSecond) down to frame 0 without
    // unsigned wrap-around. The result is the end of the found frame, hence f + 1.
    for (std::size_t f = frameAt(toSecond); f-- > 0;) {
        if (std::abs(samples_[f * 2]) > limit || std::abs(samples_[f * 2 + 1]) > limit) {
            return startSecond_ + static_cast<double>(f + 1) / kRate;
        }
    }
    return -1;
}

std::vector<double> SinkRecorder::onsets(double fromSecond, double threshold, double minSilence) const {
    const auto limit = static_cast<int>(threshold * 32768);
    const auto quietFrames = static_cast<std::size_t>(minSilence * kRate);
    std::vector<double> found;
    std::size_t quiet = quietFrames; // the recording's start counts as silence before it
    for (std::size_t f = frameAt(fromSecond); f < frames(); ++f) {
        const bool loud = std::abs(samples_[f * 2]) > limit || std::abs(samples_[f * 2 + 1]) > limit;
        // An onset is a loud frame after at least quietFrames quiet ones; quiet counts consecutive
        // quiet frames and resets on each loud one. A minSilence of 0.1 needs 4410 quiet frames.
        if (loud && quiet >= quietFrames) {
            found.push_back(startSecond_ + static_cast<double>(f) / kRate);
        }
        quiet = loud ? 0 : quiet + 1;
    }
    return found;
}

bool writeToneFile(const QString& path, double seconds, ToneSides sides, double level) {
    constexpr int rate = 44100;
    // Truncated: 3 seconds give 132300 frames, or 529200 data bytes.
    const auto frames = static_cast<int>(seconds * rate);
    QByteArray data;
    data.reserve(frames * 4);
    for (int i = 0; i < frames; ++i) {
        const auto v =
            static_cast<std::int16_t>(std::lround(level * 32767 * std::sin(2 * M_PI * 440.0 * i / rate)));
        for (int channel = 0; channel < 2; ++channel) {
            const bool silent = (channel == 0 && sides == ToneSides::RightOnly) ||
                                (channel == 1 && sides == ToneSides::LeftOnly);
            // The muted side is written as zero, and the other side carries the tone.
            const std::int16_t s = silent ? 0 : v;
            data.append(static_cast<char>(s & 0xff)).append(static_cast<char>((s >> 8) & 0xff));
        }
    }
    auto u32 = [](std::uint32_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::uint16_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); };
    // The RIFF size counts everything after its own 8 bytes (36 header bytes plus data). The
    // format block is PCM (1), 2 channels, 44100 Hz, a byte rate of rate × 4, a block align of 4
    // and 16 bits.
    const QByteArray wav = "RIFF" + u32(36 + data.size()) + "WAVEfmt " + u32(16) + u16(1) + u16(2) +
                           u32(rate) + u32(rate * 4) + u16(4) + u16(16) + "data" + u32(data.size()) + data;
    // The parent folder is made first. The result is true only when the file opened and every byte
    // was written.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(wav) == wav.size();
}
