// The heartbeat's look for a row whose time has come, with the times read once.
#include "engine/row_time_index.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int32_t at(int h, int m, int s) {
    return h * 3600 + m * 60 + s;
}

TEST(RowTimeIndex, FollowsTheTableAsItChanges) {
    Timetable table;
    table.at(1, kColStart) = QStringLiteral("7:00");
    table.at(2, kColStart) = QStringLiteral("08:05:09");
    table.at(3, kColStart) = QStringLiteral("9:00");
    RowTimeIndex index;
    EXPECT_EQ(index.firstRowAt(table, 3, at(8, 5, 9)), 2);
    EXPECT_EQ(index.firstRowAt(table, 3, at(8, 5, 10)), 0);
    EXPECT_EQ(index.firstRowAt(table, 3, at(9, 0, 30)), 3); // a time without seconds names its minute

    // A text replaced in place, a table filled again, and rows past the count: each is read as it is now.
    table.at(2, kColStart) = QStringLiteral("8:06");
    EXPECT_EQ(index.firstRowAt(table, 3, at(8, 5, 9)), 0);
    EXPECT_EQ(index.firstRowAt(table, 3, at(8, 6, 59)), 2);
    table.fill(
        {{QString(), QStringLiteral("9:00:01")}, {QString(), QString()}, {QString(), QStringLiteral("x")}});
    EXPECT_EQ(index.firstRowAt(table, 3, at(9, 0, 1)), 1);
    EXPECT_EQ(index.firstRowAt(table, 3, at(9, 0, 30)), 0);
    EXPECT_EQ(index.firstRowAt(table, 0, at(9, 0, 1)), 0);
}

} // namespace
