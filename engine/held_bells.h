#pragma once

#include "common/timetable.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

// The status line while manual music holds a bell that has come due.
inline constexpr const char* kHeldBellText = "正在手动播放音乐，到时的铃声将在播放结束后响起。";

// One flag for each row of a timetable, rows 1..150.
using RowFlags = std::array<bool, kMaxTimetableRows + 1>;

// A row that manual music holds, with its start second.
struct HeldRow {
    int row = 0;
    std::int32_t second = 0;
};

// The rows of a day's table that manual music, holding bells from fromSecond, has held by nowSeconds, in
// row order: rows neither started nor given up whose own start second lies from fromSecond to nowSeconds.
// Both seconds count from the start of that day; fromSecond lies below 0 when the music began on an
// earlier day. Row 1 counts too: it was held, not missed. Rows without a time of their own follow the row
// before and are never held on their own. A row whose second lies the catch-up window or more back is in
// the list until the caller has said that the music gave it up.
std::vector<HeldRow> heldRowsOf(const Timetable& table, int rowCount, const RowFlags& rowStarted,
                                const RowFlags& givenUp, std::int32_t fromSecond, std::int32_t nowSeconds);

// The status line's report of a bell that manual music held past its catch-up window: it never rang.
QString givenUpBellText(const QString& name, const QString& timeText);
