#pragma once

#include "common/timetable.h"

#include <array>
#include <cstdint>

// The status line while manual music holds a bell that has come due.
inline constexpr const char* kHeldBellText = "正在手动播放音乐，到时的铃声将在播放结束后响起。";

// The row that manual music, begun at fromSecond, holds at nowSeconds: the earliest row not started yet
// whose own start second lies from fromSecond to nowSeconds and less than the catch-up window ago. Row 1
// counts too: it was held, not missed. Rows without a time of their own follow the row before and are
// never held on their own. 0 when no row is held.
int heldRowOf(const Timetable& table, int rowCount, const std::array<bool, kMaxTimetableRows + 1>& rowStarted,
              std::int32_t fromSecond, std::int32_t nowSeconds);
