#pragma once

#include "common/timetable.h"

#include <QString>

// The checks a timetable passes before it is written: start times and volumes.

enum class TimeFault { None, Format, Hour, Minute, Second, Order };

// The stored form of a start time: a two-digit hour loses its one leading zero ("08:05" is kept as
// "8:05", "07:05:00" as "7:05:00"); every other text is returned as it is.
QString withoutLeadingZero(const QString& time);

struct ClockTime {
    TimeFault fault = TimeFault::None;
    int seconds = 0; // second of the day when there is no fault
};

// A non-empty start time of 4 to 8 characters: H:MM, HH:MM, :MM:SS, H:MM:SS or HH:MM:SS. Only the places of
// the colons are tested (no colon may stand elsewhere); the fields are read as readStartTime reads them, and
// each must lie in the clock's range.
ClockTime parseStartTime(const QString& time);

struct StartTimeFault {
    int row = 0; // 0 when every time passed
    TimeFault fault = TimeFault::None;
};

// Checks the start times of rows 1..rowCount in order: each must lie after the last time above it (the
// first after 0:00:00); rows without a time are skipped. Leading zeros are dropped in the table as the
// check passes them, also in the rows before a fault.
StartTimeFault checkStartTimes(Timetable& table, int rowCount);

// The volume as it is stored: above 100 becomes "100", nothing above 0 (an empty or non-numeric text too)
// becomes "0", anything else stays as typed.
QString clampedVolume(const QString& volume);

// The message after a faulty row's item name. The texts end by naming the action that was refused
// ("保存" for the save, "复制" for the copy), so that the user knows what to repeat.
struct TimeFaultTexts {
    QString format;
    QString hour;
    QString minute;
    QString second;
    QString order;

    const QString& of(TimeFault fault) const;
};

TimeFaultTexts timeFaultTexts(const QString& action);
