#pragma once

#include <QDateTime>
#include <functional>

// The wall clock; the scheduler and the monitors read the time only through this, so tests step it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

// The system's local time. A reading costs no file access: the time zone is looked at again only when a
// new minute begins (every zone is a whole number of minutes off UTC, so a changed zone is in force from
// the first second of the minute after the change).
class SystemClock : public Clock {
public:
    // The milliseconds since the epoch come from the system unless a test gives them.
    explicit SystemClock(std::function<qint64()> msSinceEpoch = {})
        : msSinceEpoch_(std::move(msSinceEpoch)) {}
    QDateTime now() const override;

private:
    std::function<qint64()> msSinceEpoch_;
    mutable qint64 zoneMinute_ = -1;
    mutable int offsetSeconds_ = 0;
};
