// How late does a bell sound, and what does zv cost? Runs the real zv in temporary program folders
// under a private X server and a private sound server whose only output is recorded, beside the peers
// it is held to: paplay started by a precise timer at each bell's second (the onsets), a minimal Qt
// window with the same timers (idle CPU, start time), gst-launch-1.0 playbin on the same file (playing
// CPU, peak memory), and prints both numbers with their ratio. Not part of the tests.
//
// Usage: bell_latency --zv <zv> --minimal <minimal_window> --growth <player_growth>
//                     [--runs N] [--later N] [--only onsets|costs|idle|playing]
// "idle" and "playing" are parts of "costs" alone, for a quick look after a change.
#include "bench/bench_phases.h"
#include "tests/fixtures/socket_folder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <QTime>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString zv;
    QString minimal;
    QString growth;
    QString only;
    int runs = 3;
    int later = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--zv")) {
            zv = args[i + 1];
        } else if (args[i] == QLatin1String("--minimal")) {
            minimal = args[i + 1];
        } else if (args[i] == QLatin1String("--growth")) {
            growth = args[i + 1];
        } else if (args[i] == QLatin1String("--runs")) {
            runs = std::max(1, args[i + 1].toInt());
        } else if (args[i] == QLatin1String("--later")) {
            later = std::max(1, args[i + 1].toInt());
        } else if (args[i] == QLatin1String("--only")) {
            only = args[i + 1];
        }
    }
    if (zv.isEmpty() || minimal.isEmpty() || growth.isEmpty() || !soundToolsAvailable()) {
        std::fprintf(stderr,
                     "usage: bell_latency --zv <zv> --minimal <minimal_window> --growth <player_growth>\n"
                     "                    [--runs N] [--later N] [--only onsets|costs|idle|playing]\n"
                     "(needs Xvfb, pulseaudio, parec, pactl, paplay, lame)\n");
        return 2;
    }
    // The timetables put bells into the coming minutes of today; across midnight they would be tomorrow's.
    if (QTime::currentTime() > QTime(23, 40)) {
        std::fprintf(stderr, "too close to midnight; run it again after 0:00\n");
        return 2;
    }

    PrivateXServer x;
    NullSinkSoundServer sound;
    if (!x.start() || !sound.start()) {
        std::fprintf(stderr, "%s%s\n", qPrintable(x.error()), qPrintable(sound.error()));
        return 1;
    }
    QTemporaryDir work;
    SocketFolder runtimes;
    BenchContext ctx{x, sound, work.path(), runtimes.path(), zv, minimal, growth, runs, later};

    std::printf("zv beside its peers, %s\n", qPrintable(QDateTime::currentDateTime().toString(Qt::ISODate)));
    if (only.isEmpty() || only == QLatin1String("onsets")) {
        std::printf(
            "\nBell onsets, ms after the bell's second (recorded from the sound server), %d zv starts "
            "each with its first bell and %d later ones:\n",
            runs, later);
        for (const QString& format : {QStringLiteral("wav"), QStringLiteral("mp3")}) {
            measureOnsets(ctx, format, Load::Idle);
            measureOnsets(ctx, format, Load::Busy);
        }
    }
    if (only == QLatin1String("idle")) {
        measureIdle(ctx);
    }
    if (only == QLatin1String("playing")) {
        measurePlaying(ctx, QStringLiteral("mp3"));
        measurePlaying(ctx, QStringLiteral("wav"));
    }
    if (only.isEmpty() || only == QLatin1String("costs")) {
        std::printf("\nCosts:\n");
        measureIdle(ctx);
        measurePlaying(ctx, QStringLiteral("mp3"));
        measurePlaying(ctx, QStringLiteral("wav"));
        measureStart(ctx);
        std::printf("\nGrowth per bell:\n");
        measureGrowth(ctx);
    }
    return 0;
}
