// Every part of the program that reads a start time takes a text for the same second: the save's check,
// the choice of the next item, the scheduler after an item ends and the look for a row whose time has come.
#include "common/timetable_checks.h"
#include "engine/next_item.h"
#include "engine/row_time_index.h"
#include "engine/scheduler_rules.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

constexpr std::int32_t kNoTime = -1;

struct Reading {
    const char* text;
    std::int32_t seconds; // kNoTime for a row without a time of its own
    bool withSeconds;
    TimeFault saveFault; // what the save says of the text in a row of its own
};

// hours before the first colon, minutes in the two characters after it, seconds in the last two when a
// second colon follows.
const Reading kReadings[] = {
    {"8:05", 8 * 3600 + 5 * 60, false, TimeFault::None},
    {"08:05", 8 * 3600 + 5 * 60, false, TimeFault::None},
    {"8:05:30", 8 * 3600 + 5 * 60 + 30, true, TimeFault::None},
    {"08:05:30", 8 * 3600 + 5 * 60 + 30, true, TimeFault::None},
    {":05:30", 5 * 60 + 30, true, TimeFault::None},
    {"23:59:59", 86399, true, TimeFault::None},
    {"12:3x", 12 * 3600 + 3 * 60, false, TimeFault::None},
    // Texts that the save refuses are still read the same way everywhere.
    {"8:5", 8 * 3600 + 5 * 60, false, TimeFault::Format},
    {"12:3", 12 * 3600 + 3 * 60, false, TimeFault::Format},
    {"7:", 7 * 3600, false, TimeFault::Format},
    {":5", 5 * 60, false, TimeFault::Format},
    {"1::05:30", 3600 + 30, true, TimeFault::Format},
    {"24:00", 24 * 3600, false, TimeFault::Hour},
    {"12:60", 12 * 3600 + 60 * 60, false, TimeFault::Minute},
    {"ab:cd", 0, false, TimeFault::None}, // midnight, which no row can follow: the order check refuses it
    {"", kNoTime, false, TimeFault::Format},
    {"800", kNoTime, false, TimeFault::Format},
};

Timetable oneRow(const char* text) {
    Timetable table;
    table.at(1, kColStart) = QString::fromUtf8(text);
    return table;
}

TEST(StartTimeReading, EveryReaderTakesATextForTheSameSecond) {
    const std::int32_t now = 10 * 3600;
    for (const Reading& r : kReadings) {
        const QString text = QString::fromUtf8(r.text);
        const bool hasTime = r.seconds != kNoTime;

        const ClockTime checked = parseStartTime(text);
        EXPECT_EQ(checked.fault, r.saveFault) << r.text;
        if (checked.fault == TimeFault::None) {
            EXPECT_EQ(checked.seconds, r.seconds) << r.text;
        }

        // A row without a time of its own counts as starting with the row before it: midnight for row 1.
        EXPECT_EQ(scanNextItem(oneRow(r.text), 1, 0).candidateSeconds, hasTime ? r.seconds : 0) << r.text;

        const RowStart after = rowStartAfter(text, now);
        EXPECT_EQ(after.seconds, hasTime ? r.seconds : now + 1) << r.text;
        EXPECT_EQ(after.timeText.isEmpty(), !hasTime) << r.text;

        if (hasTime && r.seconds < 86400) {
            RowTimeIndex index;
            const Timetable table = oneRow(r.text);
            EXPECT_EQ(index.firstRowAt(table, 1, r.seconds), 1) << r.text;
            // A time without seconds names its whole minute, one with seconds that second only.
            EXPECT_EQ(index.firstRowAt(table, 1, r.seconds + 1), r.withSeconds ? 0 : 1) << r.text;
        }
    }
}

TEST(StartTimeReading, TheScheduleShowsATimeWithSeconds) {
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {{"8:05", "8:05:00"}, {"08:05:30", "08:05:30"}, {"", ":00"}, {"123:45", "123:45:00"}};
    for (const auto& c : cases) {
        EXPECT_EQ(withSeconds(QString::fromUtf8(c.text)), QString::fromUtf8(c.shown)) << c.text;
    }
}

} // namespace
