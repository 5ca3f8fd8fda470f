// Bell onsets: zv beside paplay, both recorded from the one sound server in the same run.
#include "bench/bench_phases.h"
#include "bench/bench_support.h"
#include "tests/fixtures/child_processes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cmath>
#include <cstdio>

namespace {

// With kBellSpacing this leaves 1.5 s of silence after each tone, so one bell's sound never runs
// into the next.
constexpr double kToneSeconds = 0.5;
constexpr double kBellSpacing = 2.0;
constexpr double kAudible = 0.02; // of full scale; the tone stands at 0.5
// zv starts this many seconds or a little more before its first bell.
constexpr double kFirstBellLead = 3.0;

// A tone on one side in the format asked for; an MP3 in plain stereo, so no sound leaks to the
// other side.
QString toneFile(const QString& folder, const QString& name, const QString& format, ToneSides side) {
    const QString wav = folder + QLatin1Char('/') + name + QStringLiteral(".wav");
    // An empty path means failure; the callers treat it that way.
    if (!writeToneFile(wav, kToneSeconds, side)) {
        return {};
    }
    if (format == QLatin1String("wav")) {
        return wav;
    }
    const QString mp3 = folder + QLatin1Char('/') + name + QStringLiteral(".mp3");
    // The MP3 needs lame; if encoding fails, the result is empty as for a failed WAV.
    return encodeMp3(wav, mp3) ? mp3 : QString();
}

// Three parallel series, one entry per bell, holding delays in seconds or kNotMeasured.
struct Series {
    std::vector<double> zv;
    std::vector<double> paplay;
    std::vector<double> difference;

    void add(double bell, double zvOnset, double paplayOnset) {
        auto delay = [bell](double onset) {
            // An onset counts only from 0.5 s before the bell to 1.5 s after it; for a bell at
            // 1004, an onset at 1004.012 gives 0.012, and one at 1005.6 gives kNotMeasured.
            return onset > bell - 0.5 && onset < bell + 1.5 ? onset - bell : kNotMeasured;
        };
        const double z = delay(zvOnset);
        const double p = delay(paplayOnset);
        zv.push_back(z);
        paplay.push_back(p);
        // The difference is taken only when both programs were heard for this bell.
        difference.push_back(z != kNotMeasured && p != kNotMeasured ? z - p : kNotMeasured);
    }
};

void printSeries(const char* label, const Series& s) {
    const Figures z = figuresOf(s.zv);
    const Figures p = figuresOf(s.paplay);
    const Figures d = figuresOf(s.difference);
    // Figures are in seconds and printed in ms; the bell and missed counts come from the
    // difference series.
    std::printf("    %-12s zv median %6.1f worst %6.1f | paplay median %6.1f worst %6.1f | "
                "zv - paplay median %6.1f worst %6.1f  (%zu bells, %zu missed)\n",
                label, z.median * 1000, z.worst * 1000, p.median * 1000, p.worst * 1000, d.median * 1000,
                d.worst * 1000, d.count, d.missed);
}

} // namespace

void measureOnsets(BenchContext& ctx, const QString& format, Load load) {
    const QString shared = ctx.work + QStringLiteral("/onsets-") + format;
    QDir().mkpath(shared);
    // paplay's file sits on the right channel only and is shared by every run of this format.
    const QString paplayFile = toneFile(shared, QStringLiteral("right"), format, ToneSides::RightOnly);
    if (paplayFile.isEmpty()) {
        std::printf("  %s: could not make the sound files (is lame installed?)\n", qPrintable(format));
        return;
    }
    Series first;
    Series later;
    BusyCores busy;
    // The load runs through every run of this call and is stopped after the last one.
    if (load == Load::Busy) {
        busy.start();
    }
    for (int run = 0; run < ctx.runs; ++run) {
        const QString folder =
            shared + QStringLiteral("/%1-%2").arg(load == Load::Busy ? "busy" : "idle").arg(run);
        QDir().mkpath(folder + QStringLiteral("/music"));
        const QString zvFile =
            toneFile(folder + QStringLiteral("/music"), QStringLiteral("bell"), format, ToneSides::LeftOnly);
        // The program folder starts with an empty timetable; the real one is written once the
        // bells' times are known.
        if (zvFile.isEmpty() || !writeProgramFolder(folder, ctx.zv, {})) {
            std::printf("  could not prepare %s\n", qPrintable(folder));
            return;
        }
        // For example, "onsets-wav" and "busy-0" give a runtime folder named "onsets-wav-busy-0"
        // under the short runtimes path.
        const QString runtime = ctx.runtimes + QLatin1Char('/') + QFileInfo(shared).fileName() +
                                QLatin1Char('-') + QFileInfo(folder).fileName();
        QDir().mkpath(runtime);
        // Owner-only access, as the XDG rules require of a runtime folder.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env =
            programEnvironment(runtime, folder + QStringLiteral("/config"), ctx.x.display());
        ctx.sound.addClientEnvironment(env);

        // The recorder starts before zv so that its first bell is already being recorded.
        SinkRecorder recorder(ctx.sound);
        if (!recorder.start()) {
            std::printf("  the recorder did not start\n");
            return;
        }
        // The bells' times are set last, so that the first one is kFirstBellLead after zv's start.
        const double firstBell = std::ceil(wallSeconds() + kFirstBellLead);
        std::vector<double> bells;
        // Row 1 lies long past, so the bells are later rows, as in a school's day.
        std::vector<TableRow> rows = {{QStringLiteral("0:00:01"), QStringLiteral("bell.") + format, 0, 100}};
        // The loop runs laterBells + 1 times: with 5 later bells that gives 1004, 1006, … 1014.
        for (int k = 0; k <= ctx.laterBells; ++k) {
            bells.push_back(firstBell + k * kBellSpacing);
            rows.push_back({rowTime(bells.back()), QStringLiteral("bell.") + format, 0, 100});
        }
        if (!writeTimetable(folder, rows)) {
            std::printf("  could not write the timetable in %s\n", qPrintable(folder));
            return;
        }
        // paplay is spawned at the same seconds on its own thread, independent of this thread's
        // waits.
        SecondLauncher paplay(QStringLiteral("paplay"), {paplayFile}, env);
        paplay.start(bells);
        QProcess zv;
        endWithTheTest(zv);
        zv.setProcessEnvironment(env);
        zv.setStandardOutputFile(QProcess::nullDevice());
        zv.setStandardErrorFile(QProcess::nullDevice());
        zv.start(folder + QStringLiteral("/zv"), {});
        // Recording covers the last tone and one second more, so the last onset can be found.
        recorder.recordUntil(bells.back() + kToneSeconds + 1.0);
        zv.kill();
        zv.waitForFinished(3000);
        // finish joins the launcher's thread, which returns only after every paplay it spawned has
        // ended.
        paplay.finish();

        for (std::size_t k = 0; k < bells.size(); ++k) {
            const double b = bells[k];
            (k == 0 ? first : later)
                .add(b, recorder.firstAbove(b - 0.5, kAudible, 0), recorder.firstAbove(b - 0.5, kAudible, 1));
        }
    }
    // Safe for the idle case too: stop only walks the processes that were started.
    busy.stop();
    std::printf("  %s, %s:\n", qPrintable(format), load == Load::Busy ? "every core busy" : "idle machine");
    printSeries("first bell", first);
    printSeries("later bells", later);
}
