// The system clock gives local time without a look at the zone file at every reading, and follows a
// changed time zone from the next minute on.
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace {

// Sets TZ for the life of the object.
class ScopedZone {
public:
    explicit ScopedZone(const char* zone) : had_(qEnvironmentVariableIsSet("TZ")), old_(qgetenv("TZ")) {
        set(zone);
    }
    ~ScopedZone() {
        if (had_) {
            qputenv("TZ", old_);
        } else {
            qunsetenv("TZ");
        }
    }
    void set(const char* zone) { qputenv("TZ", zone); }

private:
    bool had_;
    QByteArray old_;
};

TEST(SystemClock, ReadsTheLocalTimeOfTheZoneInForce) {
    for (const char* zone : {"Asia/Shanghai", "America/New_York", "UTC"}) {
        ScopedZone tz(zone);
        const SystemClock clock;
        const QDateTime reading = clock.now();
        const QDateTime reference = QDateTime::currentDateTime();
        EXPECT_LT(std::abs(reading.msecsTo(reference)), 1000) << zone;
        EXPECT_EQ(reading.offsetFromUtc(), reference.offsetFromUtc()) << zone;
        EXPECT_LT(std::abs(QDateTime(reading.date(), reading.time(), Qt::UTC)
                               .msecsTo(QDateTime(reference.date(), reference.time(), Qt::UTC))),
                  1000)
            << zone;
    }
}

TEST(SystemClock, AChangedZoneIsFollowedFromTheNextMinute) {
    // 9 March 2026 00:00:30 UTC, 08:00:30 in Shanghai.
    qint64 ms = QDateTime(QDate(2026, 3, 9), QTime(0, 0, 30), Qt::UTC).toMSecsSinceEpoch();
    ScopedZone tz("Asia/Shanghai");
    const SystemClock clock([&] { return ms; });
    EXPECT_EQ(clock.now().time(), QTime(8, 0, 30));
    tz.set("Asia/Tokyo");
    ms += 20000; // the same minute: the zone is not looked at again
    EXPECT_EQ(clock.now().time(), QTime(8, 0, 50));
    ms += 10000; // the next minute begins
    const QDateTime reading = clock.now();
    EXPECT_EQ(reading.time(), QTime(9, 1, 0));
    EXPECT_EQ(reading.offsetFromUtc(), 9 * 3600);
}

TEST(SystemClock, SummerTimeBeginsAtItsMinute) {
    // New York moves from 1:59:59 EST to 3:00:00 EDT at 7:00 UTC on 8 March 2026.
    ScopedZone tz("America/New_York");
    qint64 ms = QDateTime(QDate(2026, 3, 8), QTime(6, 59, 30), Qt::UTC).toMSecsSinceEpoch();
    const SystemClock clock([&] { return ms; });
    EXPECT_EQ(clock.now().time(), QTime(1, 59, 30));
    ms += 29999;
    EXPECT_EQ(clock.now().time(), QTime(1, 59, 59, 999));
    ms += 1;
    EXPECT_EQ(clock.now().time(), QTime(3, 0, 0));
    EXPECT_EQ(clock.now().offsetFromUtc(), -4 * 3600);
}

} // namespace
