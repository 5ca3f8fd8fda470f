#include "platform/clock.h"

#include <algorithm>
#include <ctime>

QDateTime SystemClock::now() const {
    const qint64 ms = msSinceEpoch_ ? msSinceEpoch_() : QDateTime::currentMSecsSinceEpoch();
    const qint64 minute = ms / 60000;
    if (minute != zoneMinute_) {
        // tzset looks at the zone file (one status call) and reads it again only when it changed;
        // localtime_r below never looks on its own.
        tzset();
        zoneMinute_ = minute;
    }
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) {
        return QDateTime::fromMSecsSinceEpoch(ms);
    }
    const QDate date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    // A leap second reads as the last second of its minute.
    const QTime time(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), static_cast<int>(ms % 1000));
    // A fixed offset describes the same moment as local time without Qt consulting the zone again for
    // every date, time or comparison taken from it.
    return QDateTime(date, time, Qt::OffsetFromUTC, static_cast<int>(local.tm_gmtoff));
}
