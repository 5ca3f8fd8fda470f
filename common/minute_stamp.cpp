/*
 * Packs date-times into the stored minute stamps. A mute period is tested against the clock by
 * rebuilding real UTC date-times from its fields, not by comparing stamps.
 */
#include "common/minute_stamp.h"

#include "common/numbers.h"

std::int32_t minuteStamp(int year, int month, int day, int hour, int minute) {
    // The sum is taken in 64 bits and then clamped by roundToInt32. For example, 1 Jan 2024 00:00
    // gives 2024·525600 + 44640 + 1440 = 1063860480. A year past about 4085 saturates at the int32
    // maximum.
    const std::int64_t stamp =
        static_cast<std::int64_t>(year) * 525600 + static_cast<std::int64_t>(month) * 44640 +
        static_cast<std::int64_t>(day) * 1440 + static_cast<std::int64_t>(hour) * 60 + minute;
    return roundToInt32(static_cast<double>(stamp));
}

std::int32_t minuteStampOf(const QDateTime& moment) {
    const QDate d = moment.date();
    const QTime t = moment.time();
    return minuteStamp(d.year(), d.month(), d.day(), t.hour(), t.minute());
}

namespace {

// Wall-clock date-times compared as they read: as UTC values, so that no comparison asks the system for
// its time zone.
QDateTime fieldsToDateTime(int year, int month, int day, int hour, int minute) {
    const QDate date(year, month, day);
    const QTime time(hour, minute);
    // QDate rejects a day 31 in a 30-day month and QTime rejects hour 24, so such fields give an
    // invalid date-time, which contains() treats as no period.
    if (!date.isValid() || !time.isValid()) {
        return {};
    }
    return QDateTime(date, time, Qt::UTC);
}

} // namespace

bool MutePeriod::contains(const QDateTime& now) const {
    if (!isSet()) {
        return false;
    }
    const QDateTime start =
        fieldsToDateTime(muteStartYear, muteStartMonth, muteStartDay, muteStartHour, muteStartMinute);
    const QDateTime end = fieldsToDateTime(muteEndYear, muteEndMonth, muteEndDay, muteEndHour, muteEndMinute);
    if (!start.isValid() || !end.isValid()) {
        return false;
    }
    // Stamps have minute resolution; so does the test.
    const QDateTime minute = fieldsToDateTime(now.date().year(), now.date().month(), now.date().day(),
                                              now.time().hour(), now.time().minute());
    return start <= minute && minute < end;
}
