#pragma once

// The parts of the bell benchmark, each measured side by side with its peer in one run. They share
// one X server, one sound server whose only output is recorded, and a folder for their files; each
// records for itself, so that a pause in reading the recording never shifts another's timing.
#include "tests/e2e/sound_servers.h"

#include <QString>
#include <vector>

struct BenchContext {
    PrivateXServer& x;
    NullSinkSoundServer& sound;
    QString work;     // a temporary folder
    QString runtimes; // a folder with a short path for the programs' runtime folders, whose sockets must fit
    QString zv;
    QString minimalWindow;
    QString playerGrowth;
    int runs = 3;
    int laterBells = 5;
};

enum class Load { Idle, Busy };

// Bell onsets of zv and of paplay started by a precise timer at the same seconds: zv's sound on the
// left channel, paplay's on the right. The first bell of each zv start is kept apart from the others.
void measureOnsets(BenchContext& ctx, const QString& format, Load load);

// zv idle with a full timetable beside a minimal Qt window with the same timers.
void measureIdle(BenchContext& ctx);
// zv playing a long file beside gst-launch-1.0 playbin on the same file: CPU and peak memory.
void measurePlaying(BenchContext& ctx, const QString& format);
// Time from the start of the process to its window on the screen, zv beside the minimal window.
void measureStart(BenchContext& ctx);
// Memory, threads and descriptors of zv over a day's worth of short bells, and of the player alone
// over some hundreds.
void measureGrowth(BenchContext& ctx);

// "zv 1.23  peer 1.00  ratio 1.23" lines.
void printSideBySide(const char* what, double zv, const char* peerName, double peer, const char* unit);
