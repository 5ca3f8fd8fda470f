#pragma once

#include <QStringView>
#include <cstdint>

// Numbers typed into the grid or stored in the files are read leniently: the number that the text's
// leading part spells, 0 when it spells none ("12abc" is 12, "abc" is 0, " -3.5" is -3.5).
double leadingNumber(QStringView text);

// Rounds to the nearest whole number, halves to the even neighbour (2.5 gives 2, 3.5 gives 4), then
// clamps to the range of the result type.
std::int16_t roundToInt16(double value);
std::int32_t roundToInt32(double value);

// Whole part towards minus infinity, clamped to the 32-bit range.
std::int32_t floorToInt32(double value);
