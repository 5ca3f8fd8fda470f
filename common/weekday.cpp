/*
 * Converts Qt's weekday count to the timetable's Sunday-first numbering, and gives the labels of
 * weekdays and timetable sets.
 */
#include "common/weekday.h"

int weekdayNumber(const QDate& date) {
    // Qt counts Monday = 1 .. Sunday = 7.
    return date.dayOfWeek() % 7 + 1;
}

QString weekdayLabel(int weekday) {
    static const char* const labels[] = {"星期天", "星期一", "星期二", "星期三",
                                         "星期四", "星期五", "星期六"};
    if (weekday < 1 || weekday > 7) {
        return {};
    }
    return QString::fromUtf8(labels[weekday - 1]);
}

QString setLabel(int set) {
    static const char* const labels[] = {"壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌"};
    if (set < 0 || set > 7) {
        return {};
    }
    return QString::fromUtf8(labels[set]);
}
