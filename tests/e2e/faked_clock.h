#pragma once

#include <QDateTime>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// A clock of its own for a program under test: the wall clock moved by a whole number of seconds, so
// that a whole-program test can run at any moment of any day (across midnight, say) whatever the time at
// which it runs, and can move the clock on while the program runs. libfaketime moves the program's wall
// clock; its monotonic clock stays true, so that its timers and its sound keep their pace. The program's
// time zone is UTC.
class FakedClock {
public:
    // The clock that reads `moment` (in UTC) `inSeconds` seconds from now.
    FakedClock(const QDateTime& moment, double inSeconds);

    // True when libfaketime is installed.
    static bool available();
    // What a program started with this environment needs to run on the clock.
    void addTo(QProcessEnvironment& env) const;
    // Moves the clock on by whole seconds, as when a clock is set forward; the program reads the new time
    // within a second.
    bool moveOn(qint64 seconds);

    // The wall-clock second (as wallSeconds() gives it) at which the program's clock reads the moment.
    double wallSecondAt(const QDateTime& moment) const;
    // What the program's clock reads now.
    QDateTime now() const;

private:
    bool writeOffset();

    QTemporaryDir dir_;
    qint64 offset_ = 0; // seconds added to the wall clock
};
