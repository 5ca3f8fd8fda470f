#pragma once

#include <QDate>
#include <QString>

// Weekdays are numbered 1 = Sunday .. 7 = Saturday, as in the timetable file names and the weekday labels.
int weekdayNumber(const QDate& date);

// "星期天" .. "星期六" for 1..7.
QString weekdayLabel(int weekday);

// The labels of the eight timetable sets, "壹" .. "捌" for 0..7.
QString setLabel(int set);
