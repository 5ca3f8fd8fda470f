#pragma once

#include "common/timetable.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// The rows' start times as numbers, for the heartbeat's look for a row whose time has come. A full day
// is 150 time texts, and reading them all twice a second was a good part of what an idle window costs;
// each text is read again only when it is no longer the text it was read from.
class RowTimeIndex {
public:
    // The first row after afterRow, up to rowCount, whose start time names nowSeconds, or 0: a time with
    // seconds names that second, one without seconds the whole minute. Compared as numbers, so "08:00:20"
    // and "8:00:20" are one time.
    int firstRowAt(const Timetable& table, int rowCount, std::int32_t nowSeconds, int afterRow = 0);

private:
    struct Entry {
        QString text;
        std::optional<std::int32_t> start;
        bool withSeconds = false;
    };
    std::array<Entry, kMaxTimetableRows + 1> rows_{};
};
