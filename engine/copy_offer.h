#pragma once

#include <QList>
#include <QString>

// After a save the program offers to copy a set's first weekday timetable onto the weekdays of that set that
// have none, so that a new set is filled in one step.
struct CopyOffer {
    int sourceDay = 0;    // first weekday (1 = Sunday) with a file, 0 when none has one
    QList<int> emptyDays; // weekdays without a file, in order

    // Only worth asking when there is something to copy and somewhere to put it.
    bool worthAsking() const { return sourceDay != 0 && !emptyDays.isEmpty(); }
};

CopyOffer findCopyOffer(const QString& programFolder, int set);

// The weekday's full Chinese name as the question shows it ("星期日" .. "星期六" for 1..7).
QString fullWeekdayName(int weekday);
