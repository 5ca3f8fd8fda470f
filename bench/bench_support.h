#pragma once

// Pieces the benchmarks share: what a process uses, programs started at exact wall-clock seconds, a
// machine kept busy, the figures of a list of delays, and program folders for zv.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <memory>
#include <sys/types.h>
#include <thread>
#include <vector>

struct ProcessSample {
    double cpuSeconds = 0;
    long rssKib = 0;
    long peakKib = 0; // the highest resident size of the process so far
    int threads = 0;
    int fds = 0;
};
ProcessSample sampleProcess(qint64 pid);

// Starts a program at each of the given wall-clock seconds from a thread of its own, which sleeps
// with an absolute timer to the second and then spawns at once.
class SecondLauncher {
public:
    SecondLauncher(QString program, QStringList arguments, const QProcessEnvironment& env);
    ~SecondLauncher();
    void start(std::vector<double> seconds);
    // Waits for the last start and for every started program to end.
    void finish();

private:
    void run(std::vector<double> seconds);

    QString program_;
    QStringList arguments_;
    QStringList environment_;
    std::thread thread_;
};

// Keeps every core busy (one checksum of an endless stream of zeros per core) while it lives.
class BusyCores {
public:
    BusyCores() = default;
    ~BusyCores() { stop(); }
    void start();
    void stop();

private:
    // They end with the benchmark, also when it crashes: a forgotten one would burn a core for good.
    std::vector<std::unique_ptr<QProcess>> checksums_;
};

// A value that could not be measured (a bell that was not heard, say).
inline constexpr double kNotMeasured = -1e9;

struct Figures {
    std::size_t count = 0;
    std::size_t missed = 0; // entries that were kNotMeasured
    double median = 0;
    double worst = 0; // the largest
};
Figures figuresOf(std::vector<double> values);

// A program folder with its own zv, zv.log (set 0, skin 1) and today's timetable of set 0.
struct TableRow {
    QString time; // empty: right after the row before
    QString file;
    int duration = 0;
    int volume = 100;
};
bool writeProgramFolder(const QString& folder, const QString& zv, const std::vector<TableRow>& rows);
// Today's timetable of set 0 alone, for rows whose times are known only right before zv starts.
bool writeTimetable(const QString& folder, const std::vector<TableRow>& rows);

// Environment for a program under the benchmark: private runtime and config folders, a sound server
// and an X server (or the offscreen platform when display is empty).
QProcessEnvironment programEnvironment(const QString& runtimeDir, const QString& configDir,
                                       const QString& display);

// "H:mm:ss" of a wall-clock second, as a timetable row holds it.
QString rowTime(double wallSecond);

// An MP3 as a common encoder writes it, with the header that tells decoders how much to trim at its
// start and end, in plain stereo (a one-sided tone stays on its side); false without the encoder.
bool encodeMp3(const QString& wav, const QString& mp3);
