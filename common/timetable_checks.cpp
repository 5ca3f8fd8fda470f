/*
 * Checks and normalises a timetable's start times and volumes before it is written, and builds the
 * messages that name each time fault. checkStartTimes rewrites each time with withoutLeadingZero,
 * then hands it to parseStartTime, which tests where the colons stand before it reads the fields
 * and checks their ranges.
 */
#include "common/timetable_checks.h"

#include "common/numbers.h"
#include "common/start_time.h"

QString withoutLeadingZero(const QString& time) {
    if ((time.size() == 5 || time.size() == 8) && time.front() == QLatin1Char('0')) {
        return time.mid(1);
    }
    return time;
}

ClockTime parseStartTime(const QString& time) {
    const qsizetype n = time.size();
    // The colons stand where the shapes put them and nowhere else, so that the fields checked here are
    // the fields that the schedule reads.
    const qsizetype colons = time.count(QLatin1Char(':'));
    bool shaped = false;
    // Counted from the end, the colons sit 6 and 3 characters back: "12:30:00" (n 8) has them at 2
    // and 5, ":30:00" (n 6) at 0 and 3; with one colon it must stand 3 back, as in "8:30".
    if (n >= 6 && n <= 8) {
        shaped = colons == 2 && time[n - 6] == QLatin1Char(':') && time[n - 3] == QLatin1Char(':');
    } else if (n == 4 || n == 5) {
        shaped = colons == 1 && time[n - 3] == QLatin1Char(':');
    }
    if (!shaped) {
        return {TimeFault::Format, 0};
    }
    const StartTime t = *readStartTime(time);
    // A field below 0 ("8:-5") is as far off the clock as one above its range, and is refused the same way.
    if (t.hours < 0 || t.hours > 23) {
        return {TimeFault::Hour, 0};
    }
    if (t.minutes < 0 || t.minutes > 59) {
        return {TimeFault::Minute, 0};
    }
    if (t.seconds < 0 || t.seconds > 59) {
        return {TimeFault::Second, 0};
    }
    return {TimeFault::None, t.secondOfDay()};
}

StartTimeFault checkStartTimes(Timetable& table, int rowCount) {
    // Starting at 0 means a first time of 0:00:00 already fails as out of order, since it is not
    // later than 0.
    int previous = 0;
    for (int i = 1; i <= rowCount && i <= kMaxTimetableRows; ++i) {
        QString& time = table.at(i, kColStart);
        time = withoutLeadingZero(time);
        if (time.isEmpty()) {
            continue;
        }
        const ClockTime parsed = parseStartTime(time);
        if (parsed.fault != TimeFault::None) {
            return {i, parsed.fault};
        }
        // Equal times are refused too: "8:00" followed by "8:00" stops at the second one with
        // Order. A row without a time leaves previous as it was.
        if (parsed.seconds <= previous) {
            return {i, TimeFault::Order};
        }
        previous = parsed.seconds;
    }
    return {};
}

QString clampedVolume(const QString& volume) {
    const double v = leadingNumber(volume);
    if (v > 100) {
        return QStringLiteral("100");
    }
    // Negated rather than written as v <= 0, so that a NaN value also falls here.
    if (!(v > 0)) {
        return QStringLiteral("0");
    }
    return volume;
}

const QString& TimeFaultTexts::of(TimeFault fault) const {
    switch (fault) {
    case TimeFault::Hour:
        return hour;
    case TimeFault::Minute:
        return minute;
    case TimeFault::Second:
        return second;
    case TimeFault::Order:
        return order;
    // None and Format both give the format text.
    default:
        return format;
    }
}

TimeFaultTexts timeFaultTexts(const QString& action) {
    return {
        QString::fromUtf8("对应的时间格式不对，正确的时间格式为XX：XX：XX或XX：XX，请修改后再%1！")
            .arg(action),
        QString::fromUtf8("对应的时间取值不对，时钟设置不应太于23，请修改后再%1！").arg(action),
        QString::fromUtf8("对应的时间取值不对，分钟设置不应太于59，请修改后再%1！").arg(action),
        QString::fromUtf8("对应的时间取值不对，秒钟设置不应太于59，请修改后再%1！").arg(action),
        QString::fromUtf8("的时间不应早于或等于上一项目时间，请修改后再%1！！").arg(action),
    };
}
