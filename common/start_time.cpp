/*
 * Parses "h:mm" and "h:mm:ss" texts into a StartTime, each field rounded to a whole number through
 * the shared number helpers, and pads a text without seconds with ":00".
 */
#include "common/start_time.h"

#include "common/numbers.h"

namespace {

int fieldValue(QStringView text) {
    return roundToInt16(leadingNumber(text));
}

} // namespace

std::optional<StartTime> readStartTime(const QString& text) {
    const qsizetype first = text.indexOf(QLatin1Char(':'));
    if (first < 0) {
        return std::nullopt;
    }
    const QStringView t(text);
    StartTime time;
    time.hours = fieldValue(t.left(first));
    time.minutes = fieldValue(t.mid(first + 1, 2));
    // Only whether a second colon follows is checked: "8:05:30" gives hours from "8", minutes from
    // "05" and seconds from "30".
    time.withSeconds = text.indexOf(QLatin1Char(':'), first + 1) >= 0;
    if (time.withSeconds) {
        time.seconds = fieldValue(t.right(2));
    }
    return time;
}

QString withSeconds(const QString& text) {
    const std::optional<StartTime> time = readStartTime(text);
    return time && time->withSeconds ? text : text + QStringLiteral(":00");
}
