// Bells that come due while manual music plays: they wait for its end and ring then, the earliest first;
// a pause holds none, and midnight hands the day before's held bells on to the new day.
#include "engine/held_bells.h"

#include "common/start_time.h"
#include "common/weekday.h"
#include "engine/form1.h"
#include "engine/next_item.h"
#include "engine/scheduler_rules.h"
#include "platform/process_launcher.h"

#include <QLabel>
#include <algorithm>

std::vector<HeldRow> heldRowsOf(const Timetable& table, int rowCount, const RowFlags& rowStarted,
                                const RowFlags& givenUp, std::int32_t fromSecond, std::int32_t nowSeconds) {
    std::vector<HeldRow> rows;
    for (int i = 1; i <= rowCount && i <= kMaxTimetableRows; ++i) {
        if (rowStarted[i] || givenUp[i]) {
            continue;
        }
        const auto time = readStartTime(table.at(i, kColStart));
        if (!time) {
            continue;
        }
        const std::int32_t start = time->secondOfDay();
        if (start >= fromSecond && start <= nowSeconds) {
            rows.push_back({i, start});
        }
    }
    return rows;
}

QString givenUpBellText(const QString& name, const QString& timeText) {
    const QString bell = name.isEmpty() ? QString() : QString::fromUtf8("“%1”").arg(name);
    return QString::fromUtf8("铃声%1（%2）等待手动播放的音乐超过10分钟，已放弃播放！").arg(bell, timeText);
}

std::int32_t Form1::holdStartSecond(const QDate& day) const {
    const QDateTime& from = playback.startedAt;
    // Music that began before the day before holds every row of the day, as music of the day before does.
    const qint64 days = std::max<qint64>(day.daysTo(from.date()), -1);
    return static_cast<std::int32_t>(days * kSecondsPerDay + secondOfDay(from.time()));
}

Form1::HeldBell Form1::takeStockOfHeldBells() {
    PlaybackState& p = playback;
    // Nothing rings while muted, nor later for having come due then.
    if (schedule.muted || !p.startedAt.isValid()) {
        p.heldOver.clear();
        return {};
    }
    const QDateTime now = this->now();
    const std::int32_t nowSeconds = secondOfDay(now.time());
    while (!p.heldOver.empty() && nowSeconds - p.heldOver.front().second >= kLateStartWindow) {
        sayBellGivenUp(p.heldOver.front().cells);
        p.heldOver.erase(p.heldOver.begin());
    }
    HeldBell first{!p.heldOver.empty(), 0};
    // Today's rows once the run table is today's: the tick follows the day before it looks here.
    if (tables.todayMissing || schedule.runWeekday != today()) {
        return first;
    }
    for (const HeldRow& h : heldRowsOf(tables.runTable, tables.runRowCount, schedule.rowStarted,
                                       p.givenUpSaid, holdStartSecond(now.date()), nowSeconds)) {
        if (nowSeconds - h.second >= kLateStartWindow) {
            p.givenUpSaid[h.row] = true;
            sayBellGivenUp(tables.runTable.row(h.row));
        } else if (!first.any()) {
            first.row = h.row;
        }
    }
    return first;
}

void Form1::sayBellGivenUp(const TimetableRow& row) {
    const QString time = withSeconds(row[kColStart]);
    qWarning("bell given up: \"%s\" due at %s waited %d s for music played by hand and did not ring",
             qPrintable(row[kColName]), qPrintable(time), kLateStartWindow);
    showSoundFailure(givenUpBellText(row[kColName], time));
    // The music that plays on is what held the bell up: the report stays until another sound starts.
    status.failureOutlastsPlayingSound = true;
}

void Form1::holdBellsOverMidnight() {
    PlaybackState& p = playback;
    // Bells held over an earlier midnight lie a day back by now.
    p.heldOver.clear();
    const QDate yesterday = now().date().addDays(-1);
    if (!schedule.muted && !tables.todayMissing && p.startedAt.isValid() &&
        tables.runDay == weekdayNumber(yesterday)) {
        for (const HeldRow& h : heldRowsOf(tables.runTable, tables.runRowCount, schedule.rowStarted,
                                           p.givenUpSaid, holdStartSecond(yesterday), kSecondsPerDay - 1)) {
            p.heldOver.push_back({h.row, tables.runTable.row(h.row), h.second - kSecondsPerDay});
        }
    }
    p.givenUpSaid.fill(false);
}

bool Form1::ringNextHeldBell() {
    for (;;) {
        const HeldBell bell = takeStockOfHeldBells();
        if (!bell.heldOver) {
            if (bell.row != 0) {
                ringHeldRow(bell.row);
            }
            return bell.row != 0;
        }
        const HeldOverBell over = playback.heldOver.front();
        playback.heldOver.erase(playback.heldOver.begin());
        if (ringHeldOverBell(over)) {
            return true;
        }
    }
}

void Form1::showHeldBellNotice(bool held) {
    // A report of a bell given up or of a sound not heard stays until the next sound: the notice waits.
    if (!status.soundFailureText.isEmpty() && ui.Label5->text() == status.soundFailureText) {
        return;
    }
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

bool Form1::ringHeldOverBell(const HeldOverBell& bell) {
    const TimetableRow& r = bell.cells;
    if (isShutdownItem(r[kColName])) {
        if (!services_.launcher.startDetached(shutdownCommand.program, shutdownCommand.arguments)) {
            qWarning("shutdown command \"%s\" could not be started", qPrintable(shutdownCommand.program));
        }
        return false;
    }
    // The schedule goes on waiting for today's next row, which cuts the bell if its second comes first;
    // until then the bell keeps its row's end, as a sound the schedule has moved on from.
    ScheduleState& s = schedule;
    s.nowSeconds = secondOfDay(now().time());
    const QString file = r[kColFolder] + r[kColFile];
    startRowSound(r, file);
    s.startedSound = {bell.row, file, itemDurationOf(r[kColDuration]), isTimedFileName(r[kColFile]), true};
    return true;
}
