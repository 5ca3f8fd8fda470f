// Bells that come due while manual music plays: they wait for its end, ring then, and a pause holds none.
#include "engine/held_bells.h"

#include "common/start_time.h"
#include "engine/form1.h"
#include "engine/next_item.h"
#include "engine/scheduler_rules.h"

#include <QLabel>

int heldRowOf(const Timetable& table, int rowCount, const std::array<bool, kMaxTimetableRows + 1>& rowStarted,
              std::int32_t fromSecond, std::int32_t nowSeconds) {
    for (int i = 1; i <= rowCount && i <= kMaxTimetableRows; ++i) {
        if (rowStarted[i]) {
            continue;
        }
        const auto time = readStartTime(table.at(i, kColStart));
        if (!time) {
            continue;
        }
        const std::int32_t start = time->secondOfDay();
        if (start >= fromSecond && start <= nowSeconds && nowSeconds - start < kLateStartWindow) {
            return i;
        }
    }
    return 0;
}

int Form1::heldRow() const {
    const QDateTime now = this->now();
    const QDateTime& from = playback.startedAt;
    // Nothing rings while muted or without today's table; over midnight the day change takes over.
    if (schedule.muted || tables.todayMissing || !from.isValid() || from.date() != now.date() ||
        schedule.runWeekday != today()) {
        return 0;
    }
    return heldRowOf(tables.runTable, tables.runRowCount, schedule.rowStarted, secondOfDay(from.time()),
                     secondOfDay(now.time()));
}

void Form1::showHeldBellNotice(bool held) {
    const QString notice = QString::fromUtf8(kHeldBellText);
    if (held && ui.Label5->text() != notice) {
        setStatusLine(notice, 9);
    } else if (!held && ui.Label5->text() == notice) {
        // The bell is past its window and will not ring: the line speaks of the next item again.
        describeNextRow(tables.runTable.row(schedule.nextRow));
    }
}

void Form1::ringHeldRow(int row) {
    ScheduleState& s = schedule;
    const TimetableRow& r = tables.runTable.row(row);
    s.nextRow = row;
    if (const auto time = readStartTime(r[kColStart])) {
        s.nextSeconds = time->secondOfDay();
    }
    s.nextTimeText = withSeconds(r[kColStart]);
    describeNextRow(r);
    grid.schedTopRow = row < 10 ? 1 : row - 9;
    s.nowSeconds = secondOfDay(now().time());
    StartDueItem();
    followScheduleInGrid();
}
