/*
 * Looks for a timetable set's files for the weekdays 1..7, takes the first day that has one as the
 * copy source, lists every day without one, and names weekdays in Chinese for the copy question.
 */
#include "engine/copy_offer.h"

#include "common/timetable_file.h"

#include <QFileInfo>
#include <QLocale>

// Every missing day is listed, including days before the source: files only for days 3 and 5 give
// sourceDay 3 and emptyDays 1, 2, 4, 6, 7.
CopyOffer findCopyOffer(const QString& programFolder, int set) {
    CopyOffer offer;
    for (int d = 1; d <= 7; ++d) {
        if (QFileInfo::exists(timetableFilePath(programFolder, d, set))) {
            if (offer.sourceDay == 0) {
                offer.sourceDay = d;
            }
        } else {
            offer.emptyDays.append(d);
        }
    }
    return offer;
}

QString fullWeekdayName(int weekday) {
    if (weekday < 1 || weekday > 7) {
        return {};
    }
    // The window speaks Chinese whatever the desktop's language is. Qt counts Monday = 1 .. Sunday = 7.
    return QLocale(QLocale::Chinese, QLocale::China)
        .dayName(weekday == 1 ? 7 : weekday - 1, QLocale::LongFormat);
}
