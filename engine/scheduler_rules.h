#pragma once

#include <QString>
#include <QTime>
#include <cstdint>

// The bell scheduler's decisions that need no window: start seconds, elapsed time, plays, the fade and
// the phase of the 100 ms tick. The tick in engine/scheduler_tick.cpp applies them to the window's state.

inline constexpr std::int32_t kSecondsPerDay = 86400;
// A row after the first may still start this many seconds after its time; later it is skipped.
inline constexpr std::int32_t kLateStartWindow = 600;
// A timed row fades while fewer than this many seconds of its duration are left.
inline constexpr int kFadeSeconds = 4;

// hour x 3600 + minute x 60 + second.
std::int32_t secondOfDay(const QTime& time);

// Where the row after an ended item starts. A row without a time of its own (an empty text, or one
// without any colon, which no save writes) starts in the next second, right after the item before it,
// and has no time text; any other text is read by readStartTime, as everywhere else.
struct RowStart {
    std::int32_t seconds = 0;
    QString timeText; // the start time with seconds; empty for a row that follows the one before
};
RowStart rowStartAfter(const QString& timeText, std::int32_t nowSeconds);

// Seconds since the item started, across midnight.
std::int32_t elapsedSince(std::int32_t itemStart, std::int32_t nowSeconds);

// The duration column: the number it spells, to the nearest whole number, within 16 bits (a duration
// beyond 32767 seconds is taken as 32767, about nine hours).
int itemDurationOf(const QString& durationColumn);
// The volume column: the number it spells, to the nearest whole number (the player keeps it in 0..100).
int itemVolumeOf(const QString& volumeColumn);

// How many whole plays of a medium fill the duration: rounded, at least 1, within 16 bits.
int playCountFor(int itemDuration, double mediumSeconds);

// One step of the fade: nine tenths, to the nearest whole number with halves to even, so it settles at 4.
int fadedVolume(int volume);

// A row whose name contains "关闭计算机" shuts the computer down instead of playing a sound.
bool isShutdownItem(const QString& itemName);

// The 100 ms tick is kept just after each full second, at kTickPhaseMs past every tenth, so that a bell
// sounds within a few milliseconds of its second.
inline constexpr int kTickIntervalMs = 100;
inline constexpr int kTickPhaseMs = 1;
// How far a tick may lie behind its phase before the timer is set back onto it: each millisecond
// the tick lies behind, every bell of the day starts later.
inline constexpr int kTickToleranceMs = 2;
// The status, mute and clock heartbeat runs on every fifth tick: every 500 ms.
inline constexpr int kTicksPerHeartbeat = 5;

// Milliseconds from a moment (its millisecond within the second) to the next phase point after the next
// full second: how the first tick is placed.
int msUntilFirstTick(int msOfSecond);
// The interval for the next tick, measured at the end of a tick: the regular interval while the tick
// lies within the tolerance of its phase, else the time to the next phase point.
int nextTickDelayMs(int msOfSecond);
