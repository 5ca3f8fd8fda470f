/*
 * Tests the minute stamp arithmetic, the mute period's inside test and the mute file's text form.
 * The period helper fills both stamps and the ten date fields from the same numbers. So the file
 * cases can compare a period read back with one built here. Other cases show that contains goes by
 * the stored dates, not by the stamps, which collide across months.
 */
#include "common/minute_stamp.h"
#include "common/mute_file.h"
#include "tests/fixtures/temp_folder.h"

#include <gtest/gtest.h>

namespace {

// Local date and time; seconds default to 0, so most cases sit on a whole minute.
QDateTime at(int y, int mo, int d, int h, int mi, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

MutePeriod period(int y1, int mo1, int d1, int h1, int mi1, int y2, int mo2, int d2, int h2, int mi2) {
    MutePeriod p;
    p.muteStartStamp = minuteStamp(y1, mo1, d1, h1, mi1);
    p.muteEndStamp = minuteStamp(y2, mo2, d2, h2, mi2);
    p.muteStartYear = y1;
    p.muteStartMonth = mo1;
    p.muteStartDay = d1;
    p.muteStartHour = h1;
    p.muteStartMinute = mi1;
    p.muteEndYear = y2;
    p.muteEndMonth = mo2;
    p.muteEndDay = d2;
    p.muteEndHour = h2;
    p.muteEndMinute = mi2;
    return p;
}

TEST(MinuteStamp, KeepsTheStoredFormula) {
    EXPECT_EQ(minuteStamp(2026, 12, 13, 8, 0), 2026 * 525600 + 12 * 44640 + 13 * 1440 + 8 * 60);
    EXPECT_EQ(minuteStamp(2026, 3, 9, 8, 6) - minuteStamp(2026, 3, 9, 8, 5), 1);
    EXPECT_EQ(minuteStamp(2026, 3, 10, 8, 5) - minuteStamp(2026, 3, 9, 8, 5), 1440);
    // Every month counts 31 days: late December and early January share stamps.
    EXPECT_EQ(minuteStamp(2026, 12, 25, 0, 0), minuteStamp(2027, 1, 1, 0, 0));
    // Seconds are dropped: 8:00:59 gets the stamp of 8:00.
    EXPECT_EQ(minuteStampOf(at(2026, 12, 13, 8, 0, 59)), minuteStamp(2026, 12, 13, 8, 0));
}

TEST(MutePeriod, InsideIsDecidedOnRealDates) {
    const MutePeriod morning = period(2026, 3, 9, 8, 0, 2026, 3, 9, 9, 0);
    // On stamps alone this period runs backwards: its start weighs 12·44640 + 28·1440 = 576000
    // above 2026·525600, its end only 525600 + 44640 + 3·1440 = 574560. So the inside cases show
    // that contains compares real dates.
    const MutePeriod newYear = period(2026, 12, 28, 0, 0, 2027, 1, 3, 0, 0);
    const MutePeriod christmas = period(2026, 12, 24, 8, 0, 2026, 12, 26, 12, 0);
    // Start after end: no moment falls inside.
    const MutePeriod backwards = period(2026, 3, 9, 9, 0, 2026, 3, 9, 8, 0);
    struct Case {
        const MutePeriod* p;
        QDateTime now;
        bool inside;
    } cases[] = {
        {&morning, at(2026, 3, 9, 7, 59, 59), false},
        {&morning, at(2026, 3, 9, 8, 0), true}, // start included
        {&morning, at(2026, 3, 9, 8, 59, 59), true},
        {&morning, at(2026, 3, 9, 9, 0), false}, // end excluded
        {&morning, at(2026, 3, 10, 8, 30), false},
        {&newYear, at(2026, 12, 31, 12, 0), true},
        {&newYear, at(2027, 1, 2, 23, 59), true},
        {&newYear, at(2027, 1, 3, 0, 0), false},
        {&newYear, at(2026, 12, 27, 23, 59), false},
        {&christmas, at(2026, 12, 25, 10, 0), true},
        {&christmas, at(2027, 1, 1, 10, 0), false}, // same stamp as 25 December, other day
        {&backwards, at(2026, 3, 9, 8, 30), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.p->contains(c.now), c.inside) << c.now.toString(Qt::ISODate).toStdString();
    }
}

TEST(MutePeriod, NoPeriodOrImpossibleDatesNeverMute) {
    EXPECT_FALSE(MutePeriod{}.contains(at(2026, 3, 9, 8, 0)));
    // 30 February does not exist, so the period mutes nothing, even at a moment before its end.
    MutePeriod bad = period(2026, 2, 30, 8, 0, 2026, 3, 9, 9, 0);
    EXPECT_FALSE(bad.contains(at(2026, 3, 9, 8, 30)));
}

TEST(MuteFile, WritesTwelveNumbersAndReadsThemBack) {
    TempFolder dir;
    const MutePeriod p = period(2026, 12, 13, 8, 0, 2026, 12, 13, 12, 0);
    ASSERT_TRUE(writeMuteFile(dir.file("jyshj.txt"), p));
    // Two stamps, then the ten date fields, start before end, separated by commas and ended by CR
    // LF.
    const QByteArray expected = QByteArray::number(p.muteStartStamp) + "," +
                                QByteArray::number(p.muteEndStamp) + ",2026,12,13,8,0,2026,12,13,12,0\r\n";
    EXPECT_EQ(dir.read("jyshj.txt"), expected);
    EXPECT_EQ(readMuteFile(dir.file("jyshj.txt")), p);
}

TEST(MuteFile, MissingOrDamagedFileGivesNoPeriod) {
    TempFolder dir;
    EXPECT_FALSE(readMuteFile(dir.file("jyshj.txt")).isSet());
    // Too few numbers, a non-number among twelve, and an empty file each give the default period.
    for (const QByteArray& bytes :
         {QByteArray("1,2,3\r\n"), QByteArray("1064697600,1064697840,2026,12,x,8,0,2026,12,13,12,0\r\n"),
          QByteArray("")}) {
        dir.write("jyshj.txt", bytes);
        EXPECT_EQ(readMuteFile(dir.file("jyshj.txt")), MutePeriod{}) << bytes.toStdString();
    }
}

} // namespace
