/*
 * Tests the checks on a timetable's start times and volumes. parseStartTime turns H:MM or H:MM:SS
 * text into seconds since midnight, or gives a TimeFault. withoutLeadingZero trims a two-digit
 * hour. checkStartTimes walks rows from 1, rewrites each checked time without its leading zero,
 * and stops at the first fault, returning its row. clampedVolume bounds volume text to 0–100.
 * timeFaultTexts builds each fault's message around the name of the refused action.
 */
#include "common/timetable_checks.h"
#include "common/utf8_text.h"

#include <gtest/gtest.h>

namespace {

// Only the shape is checked: the colons must leave two characters for minutes and for seconds and
// at most two for the hour. Each field then counts as the number its leading part spells and is
// tested against the clock's range. An empty hour counts as 0, so ':30:00' is 1800 seconds. '-1'
// and '-5' fit the two-character places, so they fail on range, not on format.
TEST(StartTime, OnlyTheColonPlacesAndTheClocksRangesAreTested) {
    struct Case {
        const char* text;
        TimeFault fault;
        int seconds;
    } cases[] = {
        {"8:00", TimeFault::None, 8 * 3600},
        {"12:00:30", TimeFault::None, 12 * 3600 + 30},
        {"23:59:59", TimeFault::None, 86399},
        {":30:00", TimeFault::None, 30 * 60},
        {"8:05:07", TimeFault::None, 8 * 3600 + 5 * 60 + 7},
        {"8:3a", TimeFault::None, 8 * 3600 + 3 * 60}, // a field is the number its leading part spells
        {"7:5", TimeFault::Format, 0},
        {"123:45", TimeFault::Format, 0},
        {"12.30", TimeFault::Format, 0},
        {"12:30:5", TimeFault::Format, 0},
        {"1:2:3:4:5", TimeFault::Format, 0},
        {"24:00", TimeFault::Hour, 0},
        {"12:60", TimeFault::Minute, 0},
        {"12:30:60", TimeFault::Second, 0},
        {"-1:00", TimeFault::Hour, 0},
        {"8:-5", TimeFault::Minute, 0},
    };
    // The seconds of a faulty case are not compared.
    for (const auto& c : cases) {
        const ClockTime t = parseStartTime(u8(c.text));
        EXPECT_EQ(t.fault, c.fault) << c.text;
        if (c.fault == TimeFault::None) {
            EXPECT_EQ(t.seconds, c.seconds) << c.text;
        }
    }
}

// Only an hour of exactly two digits starting with 0 loses that 0. A one-digit hour and an empty
// text are left alone, and '08:5' is not well formed and stays as typed.
TEST(StartTime, OneLeadingZeroOfATwoDigitHourIsDropped) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"08:05", "8:05"}, {"07:05:00", "7:05:00"}, {"00:00", "0:00"},
                 {"0:30", "0:30"},  {"08:5", "08:5"},        {"10:05", "10:05"},
                 {"", ""},          {":30:00", ":30:00"},    {"0:05:00", "0:05:00"}};
    for (const auto& c : cases) {
        EXPECT_EQ(withoutLeadingZero(u8(c.in)), u8(c.out)) << c.in;
    }
}

// Rows count from 1, and a faultRow of 0 means no fault. Each time must be later than the last
// non-empty time above it, and the first must be later than midnight, so '0:00' in row 1 is an
// Order fault while '0:00:01' passes. Empty rows are skipped without resetting the comparison: in
// 9:00, '', 8:59:59, row 3 is still compared with 9:00. A range fault such as '24:00' in row 2 is
// reported ahead of the order fault in row 3.
TEST(StartTimes, EachMustComeAfterTheLastTimeAboveIt) {
    struct Case {
        std::vector<const char*> times;
        int faultRow;
        TimeFault fault;
    } cases[] = {
        {{"8:00", "08:05", "12:00:30", "7:5"}, 4, TimeFault::Format},
        {{"8:00", "08:05", "12:00:30"}, 0, TimeFault::None},
        {{"0:00"}, 1, TimeFault::Order},
        {{"0:00:00"}, 1, TimeFault::Order},
        {{"0:00:01"}, 0, TimeFault::None},
        {{"9:00", "9:00"}, 2, TimeFault::Order},
        {{"9:00", "", "9:00"}, 3, TimeFault::Order},
        {{"9:00", "", "8:59:59"}, 3, TimeFault::Order},
        {{"", "", "9:00", ""}, 0, TimeFault::None},
        {{"9:00", "24:00", "8:00"}, 2, TimeFault::Hour},
    };
    for (const auto& c : cases) {
        Timetable table;
        int row = 0;
        for (const char* t : c.times) {
            // ++row fills rows from 1 and leaves row equal to the number of rows, which
            // checkStartTimes takes as the last row to check.
            table.at(++row, kColStart) = u8(t);
        }
        const StartTimeFault f = checkStartTimes(table, row);
        EXPECT_EQ(f.row, c.faultRow) << c.times.front();
        EXPECT_EQ(f.fault, c.fault) << c.times.front();
    }
}

// Row 1 passes and loses its zero. The faulty row 2 is rewritten too, and row 3, after the fault,
// keeps its zero because the walk stopped.
TEST(StartTimes, ZerosDroppedBeforeAFaultStayDroppedAndRowsAfterItAreUntouched) {
    Timetable table;
    table.at(1, kColStart) = "08:00";
    table.at(2, kColStart) = "07:00";
    table.at(3, kColStart) = "09:00";
    const StartTimeFault f = checkStartTimes(table, 3);
    EXPECT_EQ(f.row, 2);
    EXPECT_EQ(table.at(1, kColStart), "8:00");
    EXPECT_EQ(table.at(2, kColStart), "7:00");
    EXPECT_EQ(table.at(3, kColStart), "09:00");
}

// Text above 100 becomes 100, and negative, empty or non-numeric text becomes 0. A fraction inside
// the range stays as typed ('0.5'), while '100.5' is above the top and becomes 100.
TEST(Volume, IsStoredWithin0To100) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"150", "100"}, {"100", "100"}, {"-5", "0"}, {"", "0"},        {"abc", "0"},
                 {"0", "0"},     {"50", "50"},   {"1", "1"},  {"100.5", "100"}, {"0.5", "0.5"}};
    for (const auto& c : cases) {
        EXPECT_EQ(clampedVolume(u8(c.in)), u8(c.out)) << c.in;
    }
}

// The action name is placed into every message, so the same fault reads differently for saving and
// for copying.
TEST(TimeFaultTexts, NameTheRefusedAction) {
    const TimeFaultTexts save = timeFaultTexts(u8("保存"));
    EXPECT_EQ(save.of(TimeFault::Format),
              u8("对应的时间格式不对，正确的时间格式为XX：XX：XX或XX：XX，请修改后再保存！"));
    EXPECT_EQ(save.of(TimeFault::Hour), u8("对应的时间取值不对，时钟设置不应太于23，请修改后再保存！"));
    EXPECT_EQ(save.of(TimeFault::Minute), u8("对应的时间取值不对，分钟设置不应太于59，请修改后再保存！"));
    EXPECT_EQ(save.of(TimeFault::Second), u8("对应的时间取值不对，秒钟设置不应太于59，请修改后再保存！"));
    EXPECT_EQ(save.of(TimeFault::Order), u8("的时间不应早于或等于上一项目时间，请修改后再保存！！"));
    EXPECT_EQ(timeFaultTexts(u8("复制")).of(TimeFault::Order),
              u8("的时间不应早于或等于上一项目时间，请修改后再复制！！"));
}

} // namespace
