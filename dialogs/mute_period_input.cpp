/*
 * Turns the ten text boxes of a mute period into a checked MutePeriod, and turns a period or the
 * current time back into box texts. readPeriodBoxes reads the boxes in order and checks each one
 * against its row of kRules, and each day box also against its month and year. It stops at the
 * first box that fails, then checks that the end comes after the start before filling the fields
 * and both minute stamps.
 */
#include "dialogs/mute_period_input.h"

#include "common/numbers.h"
#include "common/utf8_text.h"

namespace {

// An inclusive range for one box, with the message shown when the box falls outside it.
struct FieldRule {
    int min;
    int max;
    const char* message;
};

// The rows follow the box order: start year, month, day, hour, minute, then the same for the end.
const FieldRule kRules[kPeriodBoxCount] = {
    {2000, 3000, "起始年输入有误！"}, {1, 12, "起始月输入有误！"}, {1, 31, "起始日输入有误！"},
    {0, 23, "起始时输入有误！"},      {0, 59, "起始分输入有误！"}, {2000, 3000, "终止年输入有误！"},
    {1, 12, "终止月输入有误！"},      {1, 31, "终止日输入有误！"}, {0, 23, "终止时输入有误！"},
    {0, 59, "终止分输入有误！"},
};

// A day box is the third of its half, so i is 2 or 7, and v[i - 2] and v[i - 1] hold the year and
// month already checked.
constexpr int kDayOffset = 2;

} // namespace

PeriodReading readPeriodBoxes(const PeriodBoxes& boxes) {
    PeriodReading reading;
    std::array<int, kPeriodBoxCount> v{};
    for (int i = 0; i < kPeriodBoxCount; ++i) {
        // Halves round to even, so 12.5 becomes 12 and 13.5 becomes 14.
        v[i] = roundToInt32(leadingNumber(boxes[i]));
        bool ok = v[i] >= kRules[i].min && v[i] <= kRules[i].max;
        // A day must exist in its month: 31 February or 29 February of a common year would never come.
        if (ok && (i == kDayOffset || i == kEndYearBox + kDayOffset)) {
            // Year 2023, month 2, day 29 passes the range of 1 to 31 but fails here; year 2024
            // passes.
            ok = QDate(v[i - 2], v[i - 1], v[i]).isValid();
        }
        if (!ok) {
            reading.faultBox = i;
            reading.message = u8(kRules[i].message);
            return reading;
        }
    }
    const QDateTime start(QDate(v[0], v[1], v[2]), QTime(v[3], v[4]));
    const QDateTime end(QDate(v[5], v[6], v[7]), QTime(v[8], v[9]));
    // An end equal to the start is refused as well, and the focus goes to the end year box.
    if (end <= start) {
        reading.faultBox = kEndYearBox;
        reading.message = u8("静音终止时间必须晚于起始时间！");
        return reading;
    }
    MutePeriod& p = reading.period;
    p.muteStartYear = v[0];
    p.muteStartMonth = v[1];
    p.muteStartDay = v[2];
    p.muteStartHour = v[3];
    p.muteStartMinute = v[4];
    p.muteEndYear = v[5];
    p.muteEndMonth = v[6];
    p.muteEndDay = v[7];
    p.muteEndHour = v[8];
    p.muteEndMinute = v[9];
    p.muteStartStamp = minuteStamp(v[0], v[1], v[2], v[3], v[4]);
    p.muteEndStamp = minuteStamp(v[5], v[6], v[7], v[8], v[9]);
    return reading;
}

PeriodBoxes boxesOfPeriod(const MutePeriod& p) {
    const int fields[kPeriodBoxCount] = {p.muteStartYear,   p.muteStartMonth, p.muteStartDay, p.muteStartHour,
                                         p.muteStartMinute, p.muteEndYear,    p.muteEndMonth, p.muteEndDay,
                                         p.muteEndHour,     p.muteEndMinute};
    PeriodBoxes boxes;
    for (int i = 0; i < kPeriodBoxCount; ++i) {
        boxes[i] = QString::number(fields[i]);
    }
    return boxes;
}

// Only the start boxes and the end year and month are filled; the end day, hour and minute stay
// empty.
PeriodBoxes boxesForNow(const QDateTime& now) {
    const QDate d = now.date();
    const QTime t = now.time();
    PeriodBoxes boxes;
    boxes[0] = QString::number(d.year());
    boxes[1] = QString::number(d.month());
    boxes[2] = QString::number(d.day());
    boxes[3] = QString::number(t.hour());
    boxes[4] = QString::number(t.minute());
    boxes[5] = QString::number(d.year());
    boxes[6] = QString::number(d.month());
    return boxes;
}
