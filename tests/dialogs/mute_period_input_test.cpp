/*
 * Tests readPeriodBoxes, which reads ten text boxes into a MutePeriod or into the index and
 * message of the first box at fault, and boxesOfPeriod and boxesForNow, which fill the boxes from
 * a period or from a given time. The ten boxes run start year, month, day, hour and minute, then
 * the same five for the end. The helper sound builds one valid set and changes at most one box, so
 * each table row touches a single box. Each row is read on its own; nothing is shared between
 * readings.
 */
#include "common/utf8_text.h"
#include "dialogs/mute_period_input.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// 13 December 2026, 8:00 to 12:00, with one box changed.
PeriodBoxes sound(int box = -1, const char* text = "") {
    // Index order matches faultBox: 0 to 4 are the start's year to minute and 5 to 9 the end's, so
    // sound(3, ...) changes the start hour and sound(9, ...) the end minute.
    PeriodBoxes b = {"2026", "12", "13", "8", "0", "2026", "12", "13", "12", "0"};
    // The default of -1 leaves every box as it is, which gives the plain valid period used by the
    // third test.
    if (box >= 0) {
        b[box] = u8(text);
    }
    return b;
}

// A day box is judged against its own month and year, so "31" in February or April is that day's
// fault although 31 is a day number in range; 29 February 2027 fails because 2027 has no such day.
TEST(MutePeriodInput, EachBoxIsCheckedInOrderAndTheFirstFaultNamesItsBox) {
    struct Case {
        PeriodBoxes boxes;
        // When the end is not after the start, the fault is put on box 5, the first end box,
        // rather than on the box that differs.
        int faultBox;
        const char* message;
    } cases[] = {
        {sound(0, ""), 0, "起始年输入有误！"},
        {sound(0, "1999"), 0, "起始年输入有误！"},
        {sound(1, "13"), 1, "起始月输入有误！"},
        {sound(2, "0"), 2, "起始日输入有误！"},
        {sound(3, "24"), 3, "起始时输入有误！"},
        {sound(4, "60"), 4, "起始分输入有误！"},
        {sound(5, "3001"), 5, "终止年输入有误！"},
        {sound(6, "abc"), 6, "终止月输入有误！"},
        {sound(7, ""), 7, "终止日输入有误！"},
        {sound(8, "23.5"), 8, "终止时输入有误！"}, // halves go to even: 24
        {sound(9, "-1"), 9, "终止分输入有误！"},
        // Dates that never come: each is its day's fault.
        {PeriodBoxes{"2026", "2", "31", "8", "0", "2026", "3", "1", "8", "0"}, 2, "起始日输入有误！"},
        {PeriodBoxes{"2026", "2", "1", "8", "0", "2027", "2", "29", "8", "0"}, 7, "终止日输入有误！"},
        {PeriodBoxes{"2026", "4", "31", "8", "0", "2026", "5", "1", "8", "0"}, 2, "起始日输入有误！"},
        // A period that could never mute: the end must come after the start.
        {sound(8, "8"), 5, "静音终止时间必须晚于起始时间！"},
        {sound(8, "7"), 5, "静音终止时间必须晚于起始时间！"},
        {PeriodBoxes{"2026", "12", "30", "8", "0", "2026", "1", "2", "8", "0"}, 5,
         "静音终止时间必须晚于起始时间！"},
        // The first fault wins.
        {PeriodBoxes{"", "", "", "", "", "", "", "", "", ""}, 0, "起始年输入有误！"},
    };
    for (const Case& c : cases) {
        // The row's boxes are joined with commas so a failing expectation shows which row it came
        // from.
        const std::string shown = QStringList(c.boxes.begin(), c.boxes.end()).join(',').toStdString();
        const PeriodReading r = readPeriodBoxes(c.boxes);
        EXPECT_EQ(r.faultBox, c.faultBox) << shown;
        EXPECT_EQ(r.message, u8(c.message)) << shown;
    }
}

// An empty hour box passes as 0 here, while an empty year or day is a fault in the test above.
// Only box 3 or box 9 changes, so the untouched field keeps sound()'s value: startHour stays 8
// when box 9 changes, and endMinute stays 0. Rounding is half to even: "8.5" gives 8, "9.5" gives
// 10.
TEST(MutePeriodInput, BoxesReadAsTheNumberTheyBeginWith) {
    struct Case {
        PeriodBoxes boxes;
        int startHour;
        int endMinute;
    } cases[] = {
        {sound(3, ""), 0, 0},                                 // an empty hour or minute passes as 0
        {sound(3, "8.5"), 8, 0},                              // halves to even
        {sound(3, "9.5"), 10, 0}, {sound(9, "12abc"), 8, 12}, // a number followed by letters
        {sound(3, " 7"), 7, 0},
    };
    for (const Case& c : cases) {
        const PeriodReading r = readPeriodBoxes(c.boxes);
        // ASSERT stops the row before the period fields are read when the reading failed, and
        // prints the message it gave.
        ASSERT_EQ(r.faultBox, -1) << r.message.toStdString();
        EXPECT_EQ(r.period.muteStartHour, c.startHour);
        EXPECT_EQ(r.period.muteEndMinute, c.endMinute);
    }
}

TEST(MutePeriodInput, ASoundPeriodKeepsItsFieldsAndTheStampFormula) {
    const PeriodReading r = readPeriodBoxes(sound());
    ASSERT_EQ(r.faultBox, -1);
    const MutePeriod& p = r.period;
    // The stamp counts minutes as year*525600 + month*44640 + day*1440 + hour*60 + minute, that is
    // 365 and 31 days of 1440 minutes. The two stamps here differ by 4*60 = 240, the four hours
    // from 8:00 to 12:00.
    EXPECT_EQ(p.muteStartStamp, 2026 * 525600 + 12 * 44640 + 13 * 1440 + 8 * 60);
    EXPECT_EQ(p.muteEndStamp, 2026 * 525600 + 12 * 44640 + 13 * 1440 + 12 * 60);
    EXPECT_EQ(
        (std::array{p.muteStartYear, p.muteStartMonth, p.muteStartDay, p.muteStartHour, p.muteStartMinute,
                    p.muteEndYear, p.muteEndMonth, p.muteEndDay, p.muteEndHour, p.muteEndMinute}),
        (std::array{2026, 12, 13, 8, 0, 2026, 12, 13, 12, 0}));
    // Across New Year the stamps fall, but the period is sound and mutes its own days.
    const PeriodReading newYear = readPeriodBoxes({"2026", "12", "30", "8", "0", "2027", "1", "2", "8", "0"});
    ASSERT_EQ(newYear.faultBox, -1);
    // Worked: the end minus the start is 525600 - 11*44640 - 28*1440 = -5760, so the end stamp is
    // lower although the end date is later. Whether the end comes after the start is therefore
    // decided on the dates, not on the stamps; the third row of that kind in the first test, with
    // an end on 2 January 2026, is refused.
    EXPECT_LT(newYear.period.muteEndStamp, newYear.period.muteStartStamp);
    EXPECT_TRUE(newYear.period.contains(QDateTime(QDate(2027, 1, 1), QTime(12, 0))));
    // The same month and day a year earlier lies outside the period, so contains compares whole
    // dates and not only month and day.
    EXPECT_FALSE(newYear.period.contains(QDateTime(QDate(2026, 1, 1), QTime(12, 0))));
}

TEST(MutePeriodInput, TheBoxesShowAStoredPeriodOrNow) {
    // "05" comes back as "5": the boxes are filled from the stored numbers, so leading zeros are
    // not kept.
    const PeriodBoxes stored = boxesOfPeriod(readPeriodBoxes(sound(4, "05")).period);
    EXPECT_EQ(stored, (PeriodBoxes{"2026", "12", "13", "8", "5", "2026", "12", "13", "12", "0"}));
    // boxesForNow puts the given time into the start boxes but fills only the end's year and
    // month, and leaves the end day, hour and minute empty.
    EXPECT_EQ(boxesForNow(QDateTime(QDate(2026, 3, 9), QTime(7, 4))),
              (PeriodBoxes{"2026", "3", "9", "7", "4", "2026", "3", "", "", ""}));
}

} // namespace
