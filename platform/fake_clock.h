#pragma once

#include "platform/clock.h"

// A clock that tests set and step. It counts its readings, and can move on by itself at every reading,
// to show what a tick does when time passes between two of its readings.
class FakeClock : public Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 3, 9), QTime(8, 0)))
        : now_(std::move(start)) {}
    QDateTime now() const override {
        ++reads;
        const QDateTime t = now_;
        now_ = now_.addMSecs(stepPerReadMs);
        return t;
    }
    void set(const QDateTime& t) { now_ = t; }
    void advanceMs(qint64 ms) { now_ = now_.addMSecs(ms); }

    mutable int reads = 0;
    qint64 stepPerReadMs = 0;

private:
    mutable QDateTime now_;
};
