#include "common/timetable_checks.h"

#include "common/numbers.h"

namespace {

int fieldValue(QStringView text) {
    return roundToInt16(leadingNumber(text));
}

} // namespace

QString withoutLeadingZero(const QString& time) {
    if ((time.size() == 5 || time.size() == 8) && time.front() == QLatin1Char('0')) {
        return time.mid(1);
    }
    return time;
}

ClockTime parseStartTime(const QString& time) {
    const qsizetype n = time.size();
    const QStringView t(time);
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    if (n >= 6 && n <= 8) {
        if (t[n - 6] != QLatin1Char(':') || t[n - 3] != QLatin1Char(':')) {
            return {TimeFault::Format, 0};
        }
        hours = fieldValue(t.left(n - 6));
        minutes = fieldValue(t.mid(n - 5, 2));
        seconds = fieldValue(t.right(2));
    } else if (n == 4 || n == 5) {
        if (t[n - 3] != QLatin1Char(':')) {
            return {TimeFault::Format, 0};
        }
        hours = fieldValue(t.left(n - 3));
        minutes = fieldValue(t.right(2));
    } else {
        return {TimeFault::Format, 0};
    }
    // A field below 0 ("8:-5") is as far off the clock as one above its range, and is refused the same way.
    if (hours < 0 || hours > 23) {
        return {TimeFault::Hour, 0};
    }
    if (minutes < 0 || minutes > 59) {
        return {TimeFault::Minute, 0};
    }
    if (seconds < 0 || seconds > 59) {
        return {TimeFault::Second, 0};
    }
    return {TimeFault::None, hours * 3600 + minutes * 60 + seconds};
}

StartTimeFault checkStartTimes(Timetable& table, int rowCount) {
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
