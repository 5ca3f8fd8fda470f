// Getting the next row's sound ready before its second, so that the bell starts on it.
#include "engine/next_item_cue.h"

#include "engine/form1.h"
#include "engine/next_item.h"
#include "engine/scheduler_rules.h"
#include "platform/media_player.h"

namespace {

bool soonAhead(std::int32_t startSeconds, std::int32_t nowSeconds) {
    const std::int32_t ahead = startSeconds - nowSeconds;
    return ahead > 0 && ahead <= kCueLeadSeconds;
}

} // namespace

int rowToCue(const CueInputs& in) {
    if (in.rowCount <= 0 || in.nextRow < 1 || in.nextRow > in.rowCount) {
        return 0;
    }
    if (in.awaitingNext) {
        return in.nextHasStartTime && soonAhead(in.nextSeconds, in.nowSeconds) ? in.nextRow : 0;
    }
    const int following = in.nextRow < in.rowCount ? in.nextRow + 1 : 1;
    const std::optional<StartTime> start = readStartTime(in.table.at(following, kColStart));
    return !start || soonAhead(start->secondOfDay(), in.nowSeconds) ? following : 0;
}

void Form1::cueNextItem() {
    const ScheduleState& s = schedule;
    const int row = rowToCue({tables.runTable, tables.runRowCount, s.nextRow, s.awaitingNext,
                              !s.nextTimeText.isEmpty(), s.nextSeconds, s.nowSeconds});
    if (row == 0) {
        return;
    }
    const TimetableRow& r = tables.runTable.row(row);
    if (isShutdownItem(r[kColName])) {
        return;
    }
    // The player keeps one cue and ignores a repeat of it, so asking at every tick costs nothing.
    services_.player.cue(r[kColFolder] + r[kColFile]);
}
