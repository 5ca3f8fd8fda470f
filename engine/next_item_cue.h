#pragma once

#include "common/timetable.h"

#include <QString>
#include <cstdint>

// How far ahead of its second a row's sound is got ready: opening, typing and decoding the start of
// a file takes from tens of milliseconds up to about a second on a busy machine or the first time.
inline constexpr std::int32_t kCueLeadSeconds = 5;

struct CueInputs {
    const Timetable& table;
    int rowCount = 0;
    int nextRow = 0;
    bool awaitingNext = false;
    bool nextHasStartTime = false; // nextTimeText is not empty
    std::int32_t nextSeconds = 0;
    std::int32_t nowSeconds = 0;
};

// The row whose sound to get ready now, or 0. While waiting, the next row once its second is at most
// kCueLeadSeconds ahead. While a row plays, the row after it (row 1 after the last) when its second is
// that near, or when it has no time of its own: it then starts as soon as the playing one ends.
int rowToCue(const CueInputs& in);
