/*
 * Finds the first row whose start time names the current second, parsing a row's time text again
 * only when it differs from the text cached for that row.
 */
#include "engine/row_time_index.h"

#include "common/start_time.h"

#include <algorithm>

int RowTimeIndex::firstRowAt(const Timetable& table, int rowCount, std::int32_t nowSeconds, int afterRow) {
    // Example: 08:00:37 is second 28837, so minuteStart is 28800, which a time written without
    // seconds such as 08:00 matches.
    const std::int32_t minuteStart = nowSeconds - nowSeconds % 60;
    for (int i = std::max(afterRow, 0) + 1; i <= rowCount && i <= kMaxTimetableRows; ++i) {
        const QString& text = table.at(i, kColStart);
        Entry& e = rows_[i];
        if (e.text != text) {
            e.text = text;
            const std::optional<StartTime> start = readStartTime(text);
            e.start = start ? std::optional(start->secondOfDay()) : std::nullopt;
            e.withSeconds = start && start->withSeconds;
        }
        if (e.start && *e.start == (e.withSeconds ? nowSeconds : minuteStart)) {
            return i;
        }
    }
    return 0;
}
