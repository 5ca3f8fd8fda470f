#pragma once

#include <QDateTime>

// The wall clock; the scheduler and the monitors read the time only through this, so tests step it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class SystemClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};
