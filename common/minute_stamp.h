#pragma once

#include <QDateTime>
#include <cstdint>

// A date-time packed into one number, every month counted as 31 days and every year as 365. The mute file
// stores these stamps, so the formula stays; it orders date-times only within one year.
std::int32_t minuteStamp(int year, int month, int day, int hour, int minute);
std::int32_t minuteStampOf(const QDateTime& moment);

// The stored mute period: its two stamps and the ten date fields they were made from.
struct MutePeriod {
    std::int32_t muteStartStamp = 0;
    std::int32_t muteEndStamp = 0;
    std::int32_t muteStartYear = 0;
    std::int32_t muteStartMonth = 0;
    std::int32_t muteStartDay = 0;
    std::int32_t muteStartHour = 0;
    std::int32_t muteStartMinute = 0;
    std::int32_t muteEndYear = 0;
    std::int32_t muteEndMonth = 0;
    std::int32_t muteEndDay = 0;
    std::int32_t muteEndHour = 0;
    std::int32_t muteEndMinute = 0;

    // Both stamps 0 means no period is set.
    bool isSet() const { return muteStartStamp != 0 || muteEndStamp != 0; }

    // Whether the minute of now lies inside the period, start included and end excluded. The answer comes
    // from the date fields as real calendar date-times, so a period across New Year mutes exactly its own
    // days; a period whose fields are no valid date never mutes.
    bool contains(const QDateTime& now) const;

    bool operator==(const MutePeriod&) const = default;
};
