#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// The one reading of a row's start time text, shared by the save's checks, the choice of the next item,
// the scheduler and the look for a row whose time has come: whatever a text holds, every part of the
// program takes it for the same second.

struct StartTime {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    // A time with seconds names that second; one without names the whole minute.
    bool withSeconds = false;

    std::int32_t secondOfDay() const { return hours * 3600 + minutes * 60 + seconds; }
};

// Hours are the number that the text before the first colon spells, minutes that of the two characters
// after it, and seconds that of the last two characters when a second colon follows the first; each to
// the nearest whole number. nullopt for a row without a time of its own: an empty text, and a text
// without any colon, which no save ever writes.
std::optional<StartTime> readStartTime(const QString& text);

// The time with seconds, as the schedule shows and compares it: ":00" is added to a time without them.
QString withSeconds(const QString& text);
