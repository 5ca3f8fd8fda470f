#pragma once

#include "common/minute_stamp.h"

#include <QDateTime>
#include <QString>
#include <array>

// The ten boxes of the mute period in their order: start year, month, day, hour and minute, then the same
// for the end.
inline constexpr int kPeriodBoxCount = 10;
inline constexpr int kEndYearBox = 5;
using PeriodBoxes = std::array<QString, kPeriodBoxCount>;

// The boxes read and checked. Each box holds the number its leading part spells, rounded to a whole number
// with halves to even; the first box that fails names the fault.
struct PeriodReading {
    int faultBox = -1; // the box to put the focus on, -1 when the period is sound
    QString message;
    MutePeriod period; // the ten fields and both stamps, when sound
};

// Every field in its range, each date one that exists, and the end after the start: a period that could
// never mute is refused rather than stored.
PeriodReading readPeriodBoxes(const PeriodBoxes& boxes);

// What the boxes show for a stored period: the ten fields without leading zeros.
PeriodBoxes boxesOfPeriod(const MutePeriod& period);

// What the boxes show when no period is stored: now in the start boxes, this year and month in the end's.
PeriodBoxes boxesForNow(const QDateTime& now);
