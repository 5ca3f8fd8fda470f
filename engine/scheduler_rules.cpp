/*
 * Pure helpers for the scheduler tick: the second of the day, where a following row starts,
 * elapsed time across midnight, the numbers in the duration and volume columns, play counts, fade
 * steps and the tick's timing. None of them keeps state, so the tick may call them in any order
 * and as often as it likes.
 */
#include "engine/scheduler_rules.h"

#include "common/numbers.h"
#include "common/start_time.h"

#include <cmath>
#include <limits>

std::int32_t secondOfDay(const QTime& time) {
    return time.hour() * 3600 + time.minute() * 60 + time.second();
}

RowStart rowStartAfter(const QString& t, std::int32_t nowSeconds) {
    const std::optional<StartTime> start = readStartTime(t);
    if (!start) {
        return {nowSeconds + 1, QString()};
    }
    return {start->secondOfDay(), withSeconds(t)};
}

std::int32_t elapsedSince(std::int32_t itemStart, std::int32_t nowSeconds) {
    const std::int32_t elapsed = nowSeconds - itemStart;
    // Example: an item started at 86390 (23:59:50) with now at 5 gives -86385, plus 86400, which
    // is 15 seconds.
    return elapsed < 0 ? elapsed + kSecondsPerDay : elapsed;
}

int itemDurationOf(const QString& durationColumn) {
    return roundToInt16(leadingNumber(durationColumn.trimmed()));
}

int itemVolumeOf(const QString& volumeColumn) {
    return roundToInt32(leadingNumber(volumeColumn.trimmed()));
}

int playCountFor(int itemDuration, double mediumSeconds) {
    // Written as a negated comparison so that NaN fails it as well as zero and negatives; a medium
    // with no usable length counts as one play.
    if (!(mediumSeconds > 0)) {
        return 1;
    }
    // Rounds halves up: a duration of 10 over a 4 s medium gives floor(2.5 + 0.5) = 3 plays.
    const double whole = std::floor(itemDuration / mediumSeconds + 0.5);
    const double limited = std::min(whole, static_cast<double>(std::numeric_limits<std::int16_t>::max()));
    const int count =
        static_cast<int>(std::max(limited, static_cast<double>(std::numeric_limits<std::int16_t>::min())));
    // A count that rounds to 0 (duration 1 over a 4 s medium gives floor(0.75) = 0) still plays
    // once.
    return count == 0 ? 1 : count;
}

int fadedVolume(int volume) {
    return roundToInt32(volume * 0.9);
}

bool isShutdownItem(const QString& itemName) {
    return itemName.contains(QString::fromUtf8("关闭计算机"));
}

int msUntilFirstTick(int msOfSecond) {
    // Example: at 300 ms, 1000 - 300 + 1 = 701 ms, which lands 1 ms past the next full second.
    return 1000 - msOfSecond + kTickPhaseMs;
}

int nextTickDelayMs(int msOfSecond) {
    // The double modulo keeps the offset in 0..99 when msOfSecond lies before the phase: at 0 ms,
    // (-1 % 100 + 100) % 100 = 99.
    const int offset = ((msOfSecond - kTickPhaseMs) % kTickIntervalMs + kTickIntervalMs) % kTickIntervalMs;
    if (offset <= kTickToleranceMs) {
        return kTickIntervalMs;
    }
    // Example: a tick ending at 37 ms has offset 36, so the next tick waits 64 ms and lands back
    // on the phase at 101.
    return kTickIntervalMs - offset;
}
