#include "platform/clock.h"

#include <ctime>

QDateTime SystemClock::now() const {
    const qint64 ms = msSinceEpoch_ ? msSinceEpoch_() : QDateTime::currentMSecsSinceEpoch();
    const qint64 minute = ms / 60000;
    if (minute != zoneMinute_) {
        // tzset looks at the zone file (one status call) and reads it again only when it changed. The
        // offset found for the minute's start holds for the whole minute: zones change their offset only
        // at the start of a minute.
        tzset();
        const std::time_t start = static_cast<std::time_t>(minute * 60);
        std::tm local{};
        offsetSeconds_ = localtime_r(&start, &local) != nullptr ? static_cast<int>(local.tm_gmtoff) : 0;
        zoneMinute_ = minute;
    }
    // A fixed offset describes the same moment as local time, without Qt consulting the zone again for
    // every date, time or comparison taken from it.
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::OffsetFromUTC, offsetSeconds_);
}
