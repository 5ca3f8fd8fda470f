// What zv costs beside its peers: idle and playing CPU, peak memory, start time, growth per bell.
#include "bench/bench_phases.h"
#include "bench/bench_support.h"
#include "bench/window_map.h"
#include "tests/fixtures/child_processes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

constexpr double kIdleSeconds = 30;
// A song's length is played, and a stretch from its middle measured: a bell's progress bar moves at
// every tick, a song's only now and then.
constexpr double kSongSeconds = 120;
// The row plays for a duration, as most of a school's music rows do: the scheduler then watches its
// time and the grid follows the schedule at every tick.
constexpr int kRowSeconds = 100;
constexpr double kPlaySeconds = 30;
constexpr int kStarts = 5;
// CPU figures this small swing from one half minute to the next; each is the median of a few runs,
// every run measuring zv and its peer side by side.
constexpr int kCostRuns = 3;
constexpr int kDayBells = 150; // a timetable's most rows

// A program folder of its own for one part of the benchmark, with a private runtime folder.
struct Folder {
    QString path;
    QProcessEnvironment env;
};

Folder makeFolder(BenchContext& ctx, const QString& name, const std::vector<TableRow>& rows) {
    Folder f{ctx.work + QLatin1Char('/') + name, {}};
    if (!writeProgramFolder(f.path, ctx.zv, rows)) {
        std::printf("  could not prepare %s\n", qPrintable(f.path));
    }
    const QString runtime = ctx.runtimes + QLatin1Char('/') + name;
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    f.env = programEnvironment(runtime, f.path + QStringLiteral("/config"), ctx.x.display());
    ctx.sound.addClientEnvironment(f.env);
    return f;
}

std::unique_ptr<QProcess> startProgram(const QString& program, const QStringList& args,
                                       const QProcessEnvironment& env) {
    auto p = std::make_unique<QProcess>();
    endWithTheTest(*p);
    p->setProcessEnvironment(env);
    p->setStandardOutputFile(QProcess::nullDevice());
    p->setStandardErrorFile(QProcess::nullDevice());
    p->start(program, args);
    p->waitForStarted(5000);
    return p;
}

void end(QProcess& p) {
    p.kill();
    p.waitForFinished(3000);
}

// A full day: 150 rows nine minutes apart, none of them within the next two minutes.
std::vector<TableRow> fullDay(const QString& file) {
    const QTime now = QTime::currentTime();
    const int firstOffset = (now.msecsSinceStartOfDay() / 1000 + 120) % 540;
    std::vector<TableRow> rows;
    for (int i = 0; i < kDayBells; ++i) {
        rows.push_back(
            {QTime(0, 0).addSecs(firstOffset + 540 * i).toString(QStringLiteral("H:mm:ss")), file, 0, 100});
    }
    return rows;
}

double cpuPercent(const ProcessSample& from, const ProcessSample& to, double seconds) {
    return 100 * (to.cpuSeconds - from.cpuSeconds) / seconds;
}

// Waits until the wall clock reaches the second given.
void waitUntil(double wallSecond) {
    while (wallSeconds() < wallSecond) {
        QThread::msleep(10);
    }
}

double mib(long kib) {
    return kib / 1024.0;
}

} // namespace

void printSideBySide(const char* what, double zv, const char* peerName, double peer, const char* unit) {
    std::printf("  %-44s zv %8.2f %-3s  %-16s %8.2f %-3s  ratio %5.2f\n", what, zv, unit, peerName, peer,
                unit, peer > 0 ? zv / peer : 0.0);
}

void measureIdle(BenchContext& ctx) {
    const Folder f = makeFolder(ctx, QStringLiteral("idle"), fullDay(QStringLiteral("bell.wav")));
    writeToneFile(f.path + QStringLiteral("/music/bell.wav"), 1.0);
    std::vector<double> zvCpu;
    std::vector<double> minimalCpu;
    std::vector<double> clockCpu;
    ProcessSample zvLast;
    ProcessSample minimalLast;
    for (int run = 0; run < kCostRuns; ++run) {
        auto zv = startProgram(f.path + QStringLiteral("/zv"), {}, f.env);
        auto minimal = startProgram(ctx.minimalWindow, {}, f.env);
        // The same window showing a clock and a changing letter: what the repainting alone costs here.
        auto withClock = startProgram(ctx.minimalWindow, {QStringLiteral("--clock")}, f.env);
        waitUntil(wallSeconds() + 4);
        const double t0 = wallSeconds();
        const ProcessSample z0 = sampleProcess(zv->processId());
        const ProcessSample m0 = sampleProcess(minimal->processId());
        const ProcessSample c0 = sampleProcess(withClock->processId());
        waitUntil(t0 + kIdleSeconds);
        const double seconds = wallSeconds() - t0;
        zvLast = sampleProcess(zv->processId());
        minimalLast = sampleProcess(minimal->processId());
        const ProcessSample c1 = sampleProcess(withClock->processId());
        zvCpu.push_back(cpuPercent(z0, zvLast, seconds));
        minimalCpu.push_back(cpuPercent(m0, minimalLast, seconds));
        clockCpu.push_back(cpuPercent(c0, c1, seconds));
        end(*zv);
        end(*minimal);
        end(*withClock);
        // A new start must not find the old copy's lock or close-request socket.
        QDir(f.env.value(QStringLiteral("XDG_RUNTIME_DIR"))).removeRecursively();
        QDir().mkpath(f.env.value(QStringLiteral("XDG_RUNTIME_DIR")));
    }
    const double zvMedian = figuresOf(zvCpu).median;
    printSideBySide("idle CPU, a full timetable (150 rows)", zvMedian, "minimal window",
                    figuresOf(minimalCpu).median, "%");
    printSideBySide("idle CPU, beside a window with a clock", zvMedian, "minimal + clock",
                    figuresOf(clockCpu).median, "%");
    printSideBySide("resident memory while idle", mib(zvLast.rssKib), "minimal window",
                    mib(minimalLast.rssKib), "MiB");
}

void measurePlaying(BenchContext& ctx, const QString& format) {
    const QString wav = ctx.work + QStringLiteral("/long.wav");
    writeToneFile(wav, kSongSeconds);
    std::vector<double> zvCpu;
    std::vector<double> gstCpu;
    long zvPeak = 0;
    long gstPeak = 0;
    for (int run = 0; run < kCostRuns; ++run) {
        const double bell = std::ceil(wallSeconds() + 4);
        const QString name = QStringLiteral("long.") + format;
        const Folder f =
            makeFolder(ctx, QStringLiteral("playing-%1-%2").arg(format).arg(run),
                       {{QStringLiteral("0:00:01"), name, 0, 100}, {rowTime(bell), name, kRowSeconds, 100}});
        const QString file = f.path + QStringLiteral("/music/") + name;
        if (format == QLatin1String("wav") ? !QFile::copy(wav, file) : !encodeMp3(wav, file)) {
            std::printf("  could not make %s\n", qPrintable(file));
            return;
        }
        auto zv = startProgram(f.path + QStringLiteral("/zv"), {}, f.env);
        waitUntil(bell);
        auto gst =
            startProgram(QStringLiteral("gst-launch-1.0"),
                         {QStringLiteral("-q"), QStringLiteral("playbin"),
                          QStringLiteral("uri=") + QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)},
                         f.env);
        waitUntil(bell + 5);
        const double t0 = wallSeconds();
        const ProcessSample z0 = sampleProcess(zv->processId());
        const ProcessSample g0 = sampleProcess(gst->processId());
        waitUntil(t0 + kPlaySeconds);
        const double seconds = wallSeconds() - t0;
        const ProcessSample z1 = sampleProcess(zv->processId());
        const ProcessSample g1 = sampleProcess(gst->processId());
        zvCpu.push_back(cpuPercent(z0, z1, seconds));
        gstCpu.push_back(cpuPercent(g0, g1, seconds));
        zvPeak = std::max(zvPeak, z1.peakKib);
        gstPeak = std::max(gstPeak, g1.peakKib);
        end(*zv);
        end(*gst);
    }
    const QByteArray what = QStringLiteral("playing CPU, %1").arg(format).toUtf8();
    printSideBySide(what.constData(), figuresOf(zvCpu).median, "gst-launch-1.0", figuresOf(gstCpu).median,
                    "%");
    const QByteArray peak = QStringLiteral("peak memory, %1").arg(format).toUtf8();
    printSideBySide(peak.constData(), mib(zvPeak), "gst-launch-1.0", mib(gstPeak), "MiB");
}

void measureStart(BenchContext& ctx) {
    WindowMapWatcher watcher(ctx.x.display());
    if (!watcher.connected()) {
        std::printf("  start time: cannot watch the X server\n");
        return;
    }
    const Folder f = makeFolder(ctx, QStringLiteral("start"), fullDay(QStringLiteral("bell.wav")));
    writeToneFile(f.path + QStringLiteral("/music/bell.wav"), 1.0);
    std::vector<double> zvTimes;
    std::vector<double> minimalTimes;
    // The first start of each fills the caches; it is not counted.
    for (int i = 0; i <= kStarts; ++i) {
        for (bool isZv : {true, false}) {
            watcher.reset();
            const double t0 = wallSeconds();
            auto p = startProgram(isZv ? f.path + QStringLiteral("/zv") : ctx.minimalWindow, {}, f.env);
            const double mapped = watcher.waitForMap(10000);
            if (i > 0) {
                (isZv ? zvTimes : minimalTimes).push_back(mapped > 0 ? mapped - t0 : kNotMeasured);
            }
            end(*p);
            // A new start must not find the old copy's lock or close-request socket.
            QDir(f.env.value(QStringLiteral("XDG_RUNTIME_DIR"))).removeRecursively();
            QDir().mkpath(f.env.value(QStringLiteral("XDG_RUNTIME_DIR")));
        }
    }
    const QByteArray what = QStringLiteral("start to window on screen (median of %1)").arg(kStarts).toUtf8();
    printSideBySide(what.constData(), figuresOf(zvTimes).median * 1000, "minimal window",
                    figuresOf(minimalTimes).median * 1000, "ms");
}

void measureGrowth(BenchContext& ctx) {
    // Row 1 at its second, and every row after it right after the one before: a day's bells in a minute.
    const double bell = std::ceil(wallSeconds() + 3);
    std::vector<TableRow> rows = {{rowTime(bell), QStringLiteral("short.wav"), 0, 100}};
    for (int i = 1; i < kDayBells; ++i) {
        rows.push_back({QString(), QStringLiteral("short.wav"), 0, 100});
    }
    const Folder f = makeFolder(ctx, QStringLiteral("growth"), rows);
    writeToneFile(f.path + QStringLiteral("/music/short.wav"), 0.15);
    SinkRecorder recorder(ctx.sound);
    if (!recorder.start()) {
        std::printf("  the recorder did not start\n");
        return;
    }
    auto zv = startProgram(f.path + QStringLiteral("/zv"), {}, f.env);
    std::vector<std::pair<double, ProcessSample>> samples;
    std::vector<double> onsets;
    const double deadline = bell + 240;
    while (wallSeconds() < deadline) {
        recorder.recordUntil(wallSeconds() + 0.1);
        samples.emplace_back(wallSeconds(), sampleProcess(zv->processId()));
        // Looking through the whole recording takes a while; every two seconds is enough.
        if (samples.size() % 20 == 0) {
            onsets = recorder.onsets(bell - 0.5, 0.02, 0.05);
            if (static_cast<int>(onsets.size()) >= kDayBells && wallSeconds() > onsets.back() + 1.0) {
                break;
            }
        }
    }
    end(*zv);
    onsets = recorder.onsets(bell - 0.5, 0.02, 0.05);
    // After n bells: the last sample before bell n + 1 began (or a second after the last one).
    auto after = [&](std::size_t n) {
        const double until = n < onsets.size() ? onsets[n] : onsets.back() + 1.0;
        ProcessSample s;
        for (const auto& [t, sample] : samples) {
            if (t < until) {
                s = sample;
            }
        }
        return s;
    };
    if (onsets.size() < 20) {
        std::printf("  zv: only %zu bells were heard\n", onsets.size());
        return;
    }
    const ProcessSample early = after(10);
    const ProcessSample late = after(onsets.size());
    std::printf(
        "  zv, a day of %zu short bells:  after 10: %6.1f MiB %3d threads %3d fds   after %zu: %6.1f MiB %3d "
        "threads %3d fds   growth %+6.2f MiB %+d threads %+d fds\n",
        onsets.size(), mib(early.rssKib), early.threads, early.fds, onsets.size(), mib(late.rssKib),
        late.threads, late.fds, mib(late.rssKib - early.rssKib), late.threads - early.threads,
        late.fds - early.fds);

    // The player alone goes on past what one day's table holds.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    ctx.sound.addClientEnvironment(env);
    QProcess growth;
    endWithTheTest(growth);
    growth.setProcessEnvironment(env);
    growth.start(ctx.playerGrowth, {QStringLiteral("--bells"), QStringLiteral("300"),
                                    QStringLiteral("--sink"), QStringLiteral("pulsesink")});
    growth.waitForFinished(600000);
    long kib10 = 0;
    int threads10 = 0;
    int fds10 = 0;
    for (const QByteArray& line : growth.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() < 8) {
            continue;
        }
        const int bells = f[1].toInt();
        const long kib = f[3].toLong();
        const int threads = f[5].toInt();
        const int fds = f[7].toInt();
        if (bells == 10) {
            kib10 = kib;
            threads10 = threads;
            fds10 = fds;
        }
        if (bells == 10 || bells == 200 || bells == 300) {
            std::printf("  player alone, after %3d bells: %6.1f MiB %3d threads %3d fds   growth since 10: "
                        "%+6.2f MiB "
                        "%+d threads %+d fds\n",
                        bells, mib(kib), threads, fds, mib(kib - kib10), threads - threads10, fds - fds10);
        }
    }
}
