// How late does a bell sound? Runs the real zv in a temporary program folder against a private sound
// server whose only output is recorded, puts a row on each of the coming seconds, and measures from each
// row's second to its first audible sample. The same is then measured for gst-launch-1.0's playbin,
// started at the same kind of second by a shell timer (bench/gst_at_second.sh). Also reports zv's CPU use
// and memory while idle and while playing.
//
// Usage: bell_latency --zv <path> --script <gst_at_second.sh> [--items N] [--spacing seconds]
#include "common/gbk.h"
#include "common/weekday.h"
#include "tests/e2e/sound_servers.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kFileSeconds = 1.5;
constexpr double kAudible = 0.02; // of full scale; the tone stands at 0.5

struct ProcessSample {
    double cpuSeconds = 0;
    long rssKb = 0;
};

ProcessSample sampleProcess(qint64 pid) {
    ProcessSample s;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.readAll();
        // Fields after the command name, which may hold blanks, start after the last ')'.
        const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (f.size() > 13) {
            s.cpuSeconds = (f[11].toDouble() + f[12].toDouble()) / static_cast<double>(sysconf(_SC_CLK_TCK));
        }
    }
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& l : status.readAll().split('\n')) {
            if (l.startsWith("VmRSS:")) {
                s.rssKb = l.mid(6).trimmed().split(' ').first().toLong();
            }
        }
    }
    return s;
}

struct Window {
    double cpuPercent = 0;
    long maxRssKb = 0;
};

// Records until `until`, and measures the process over [from, until].
Window recordAndWatch(SinkRecorder& recorder, qint64 pid, double from, double until) {
    recorder.recordUntil(from);
    const ProcessSample first = sampleProcess(pid);
    const double t0 = wallSeconds();
    Window w;
    double nextSample = t0;
    while (wallSeconds() < until) {
        recorder.pump(20);
        if (wallSeconds() >= nextSample) {
            w.maxRssKb = std::max(w.maxRssKb, sampleProcess(pid).rssKb);
            nextSample += 0.5;
        }
    }
    const ProcessSample last = sampleProcess(pid);
    w.cpuPercent = 100 * (last.cpuSeconds - first.cpuSeconds) / (wallSeconds() - t0);
    w.maxRssKb = std::max(w.maxRssKb, last.rssKb);
    return w;
}

std::vector<double> delaysAt(const SinkRecorder& recorder, const std::vector<double>& seconds) {
    std::vector<double> delays;
    for (double s : seconds) {
        const double onset = recorder.firstAbove(s - 0.5, kAudible);
        delays.push_back(onset > 0 && onset < s + 1.0 ? onset - s : -1);
    }
    return delays;
}

void report(const char* what, std::vector<double> delays) {
    const auto missed = std::count_if(delays.begin(), delays.end(), [](double d) { return d < 0; });
    delays.erase(std::remove_if(delays.begin(), delays.end(), [](double d) { return d < 0; }), delays.end());
    std::sort(delays.begin(), delays.end());
    std::printf("%-34s", what);
    if (delays.empty()) {
        std::printf(" no item heard\n");
        return;
    }
    const double median = delays.size() % 2 == 1
                              ? delays[delays.size() / 2]
                              : (delays[delays.size() / 2 - 1] + delays[delays.size() / 2]) / 2;
    std::printf(" items %2zu  median %6.1f ms  best %6.1f ms  worst %6.1f ms  missed %ld\n", delays.size(),
                median * 1000, delays.front() * 1000, delays.back() * 1000, static_cast<long>(missed));
}

bool writeProgramFolder(const QString& folder, const QString& zv, const std::vector<double>& seconds) {
    QDir(folder).mkpath(QStringLiteral("music"));
    QDir(folder).mkpath(QStringLiteral("table"));
    QDir(folder).mkpath(QStringLiteral("config"));
    if (!QFile::copy(zv, folder + QStringLiteral("/zv")) ||
        !writeToneFile(folder + QStringLiteral("/music/tone.wav"), kFileSeconds)) {
        return false;
    }
    QFile::setPermissions(folder + QStringLiteral("/zv"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile log(folder + QStringLiteral("/zv.log"));
    if (!log.open(QIODevice::WriteOnly)) {
        return false;
    }
    log.write(
        gbk::encode(QStringLiteral("\"Bench\",\"%1/config\",\"/d\",\"/s\",\"/p\",0,1\r\n").arg(folder)));
    // A first row long past, then one row on each measured second, each played once to its end.
    QString text = QStringLiteral("\"%1/music\"\r\n").arg(folder);
    const QString row = QStringLiteral("\"%1\",\"%2\",\"tone.wav\",\"0\",\"100\",\"%3/music/\"\r\n");
    text += row.arg(QStringLiteral("first"), QStringLiteral("0:00:01"), folder);
    for (double s : seconds) {
        const QDateTime t = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(s));
        text += row.arg(QStringLiteral("bell"), t.time().toString(QStringLiteral("H:mm:ss")), folder);
    }
    const QDate day = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(seconds.front())).date();
    QFile table(folder + QStringLiteral("/table/zvfil%1%2.txt").arg(weekdayNumber(day)).arg(0));
    return table.open(QIODevice::WriteOnly) && table.write(gbk::encode(text)) > 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString zv;
    QString script;
    int items = 12;
    int spacing = 3;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--zv")) {
            zv = args[i + 1];
        } else if (args[i] == QLatin1String("--script")) {
            script = args[i + 1];
        } else if (args[i] == QLatin1String("--items")) {
            items = std::max(1, args[i + 1].toInt());
        } else if (args[i] == QLatin1String("--spacing")) {
            spacing = std::max(2, args[i + 1].toInt());
        }
    }
    if (zv.isEmpty() || script.isEmpty() || !soundToolsAvailable()) {
        std::fprintf(stderr,
                     "usage: bell_latency --zv <zv> --script <gst_at_second.sh> [--items N] [--spacing s]\n"
                     "(needs pulseaudio, parec and pactl)\n");
        return 2;
    }
    if (QTime::currentTime() > QTime(23, 55)) {
        std::fprintf(stderr, "too close to midnight; run it again after 0:00\n");
        return 2;
    }

    NullSinkSoundServer sound;
    if (!sound.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(sound.error()));
        return 1;
    }
    SinkRecorder recorder(sound);
    if (!recorder.start()) {
        std::fprintf(stderr, "the recorder did not start\n");
        return 1;
    }

    // zv: idle from a few seconds after its start, then one bell every `spacing` seconds.
    const double start = std::ceil(wallSeconds());
    const double idleFrom = start + 5;
    const double firstBell = start + 15;
    std::vector<double> bells;
    for (int k = 0; k < items; ++k) {
        bells.push_back(firstBell + k * spacing);
    }
    QTemporaryDir dir;
    if (!writeProgramFolder(dir.path(), zv, bells)) {
        std::fprintf(stderr, "could not prepare the program folder\n");
        return 1;
    }
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    sound.addClientEnvironment(env);
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(dir.path() + QStringLiteral("/zv"), {});
    if (!program.waitForStarted(5000)) {
        std::fprintf(stderr, "zv did not start\n");
        return 1;
    }
    const Window idle = recordAndWatch(recorder, program.processId(), idleFrom, firstBell - 1);
    const Window playing =
        recordAndWatch(recorder, program.processId(), firstBell, bells.back() + kFileSeconds);
    recorder.recordUntil(bells.back() + spacing);
    program.kill();
    program.waitForFinished(3000);

    // gst-launch-1.0 playbin on the same file, each started by the shell at its second.
    const double gstFirst = std::ceil(wallSeconds()) + 3;
    std::vector<double> gstSeconds;
    std::vector<std::unique_ptr<QProcess>> launches;
    const QString uri = QStringLiteral("file://") + dir.path() + QStringLiteral("/music/tone.wav");
    for (int k = 0; k < items; ++k) {
        gstSeconds.push_back(gstFirst + k * spacing);
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->start(QStringLiteral("bash"),
                 {script, QString::number(static_cast<qint64>(gstSeconds.back())), uri});
        launches.push_back(std::move(p));
    }
    recorder.recordUntil(gstSeconds.back() + spacing);
    for (auto& p : launches) {
        p->waitForFinished(5000);
    }
    recorder.stop();

    std::printf("Delay from an item's second to its first audible sample (%d items, %g s apart):\n", items,
                static_cast<double>(spacing));
    report("  zv (scheduler tick, playbin)", delaysAt(recorder, bells));
    report("  gst-launch-1.0 playbin by shell", delaysAt(recorder, gstSeconds));
    std::printf("zv while idle:    CPU %5.2f %%   RSS %6.1f MiB\n", idle.cpuPercent, idle.maxRssKb / 1024.0);
    std::printf("zv while playing: CPU %5.2f %%   RSS %6.1f MiB (highest)\n", playing.cpuPercent,
                playing.maxRssKb / 1024.0);
    return 0;
}
