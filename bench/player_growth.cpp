// What each bell leaves behind in the player: plays many short bells the way the scheduler does (the
// next one cued ahead, then volume, URL, play, its end, stop, close) and prints the process's memory,
// threads and open descriptors after given numbers of bells.
//
// Usage: player_growth [--bells N] [--sink <gst-launch description>] [--seconds s]
// Prints one line per checkpoint: "bells <n> rss_kib <k> threads <t> fds <f>".
#include "platform/gst_media_player.h"
#include "tests/e2e/sound_servers.h"
#include "tests/fixtures/process_usage.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <set>

namespace {

// Polls as the scheduler's tick would, until the bell has played to its end (or 10 s have passed).
bool waitForEnd(GstMediaPlayer& player) {
    QElapsedTimer t;
    t.start();
    bool started = false;
    while (t.elapsed() < 10000) {
        const int state = player.playState();
        started = started || state == kPlayPlaying || state == kPlayTransitioning;
        if ((state == kPlayStopped && started) || player.mediumFailed()) {
            return !player.mediumFailed();
        }
        QThread::msleep(10);
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int bells = 300;
    double seconds = 0.1;
    QString sink = QStringLiteral("autoaudiosink");
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--bells")) {
            bells = std::max(10, args[i + 1].toInt());
        } else if (args[i] == QLatin1String("--sink")) {
            sink = args[i + 1];
        } else if (args[i] == QLatin1String("--seconds")) {
            seconds = std::max(0.02, args[i + 1].toDouble());
        }
    }
    QTemporaryDir dir;
    const QString files[] = {dir.filePath(QStringLiteral("a.wav")), dir.filePath(QStringLiteral("b.wav"))};
    for (const QString& f : files) {
        if (!writeToneFile(f, seconds)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(f));
            return 1;
        }
    }
    const std::set<int> checkpoints = {10, 50, 100, 150, 200, 250, 300, 400, 500, bells};
    GstMediaPlayer player({sink, {}, {}});
    for (int bell = 1; bell <= bells; ++bell) {
        const QString& file = files[bell % 2];
        player.cue(file);
        // The scheduler cues seconds ahead; here the cue is given the time a preroll takes.
        QThread::msleep(30);
        if (player.playState() == kPlayPlaying) {
            player.stop();
        }
        player.setVolume(80);
        player.setURL(file);
        player.play();
        if (!waitForEnd(player)) {
            std::fprintf(stderr, "bell %d did not play: %s\n", bell, qPrintable(player.lastError()));
            return 1;
        }
        player.stop();
        player.close();
        if (checkpoints.count(bell) != 0) {
            std::printf("bells %d rss_kib %ld threads %d fds %d\n", bell, processStatusKib(0, "VmRSS:"),
                        procEntries(QStringLiteral("/proc/self/task")),
                        procEntries(QStringLiteral("/proc/self/fd")));
            std::fflush(stdout);
        }
    }
    return 0;
}
