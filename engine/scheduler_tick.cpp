// The bell scheduler: ten times a second it follows the day and the mute state, starts today's due row at
// its second (or late within the catch-up window), watches it to its duration or its number of plays,
// fades it, ends it and moves on to the next row.
#include "common/timetable_file.h"
#include "engine/form1.h"
#include "engine/next_item.h"
#include "engine/scheduler_rules.h"
#include "platform/media_player.h"
#include "platform/process_launcher.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>

void Form1::startTimers() {
    // The reports of damaged files come once the timers run: an open box then holds no bell up.
    if (!startupReports.isEmpty()) {
        QTimer::singleShot(0, this, &Form1::showStartupReports);
    }
    connect(ui.Timer1, &QTimer::timeout, this, &Form1::onSchedulerTimer, Qt::UniqueConnection);
    // The first tick waits for the next full second; onSchedulerTimer then keeps every tick on that phase.
    ui.Timer1->start(msUntilFirstTick(now().time().msec()));
}

void Form1::onSchedulerTimer() {
    const auto started = std::chrono::steady_clock::now();
    const auto moment = clock_.hold();
    const int msOfSecond = now().time().msec();
    Timer1_Timer();
    // The lyrics caption (every tick) and the slow heartbeat (every fifth) ride on the scheduler's
    // wake-up instead of timers of their own: the program sleeps all day, and three timers out of phase
    // woke it three times as often. They come after the bell's work, so they never delay a bell.
    Timer3_Timer();
    if (heartbeatTicks % kTicksPerHeartbeat == 0) {
        Timer2_Timer();
    }
    heartbeatTicks = (heartbeatTicks + 1) % kTicksPerHeartbeat;
    // Measured after the tick's work, since the next interval counts from now. A busy system or a start
    // of a sound that took long pushes the timer off its phase; it is put back at once.
    const auto workMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    const int delay = nextTickDelayMs(static_cast<int>((msOfSecond + workMs.count()) % 1000));
    if (delay != kTickIntervalMs || ui.Timer1->interval() != kTickIntervalMs) {
        ui.Timer1->start(delay);
    }
}

void Form1::Timer1_Timer() {
    // One reading of the clock for the whole tick: a day that turns between two readings would otherwise
    // leave the schedule on the new weekday with yesterday's table.
    const auto moment = clock_.hold();
    showPlayerDisplay();
    drawProgressFromPlayer();
    clearSoundFailureOnceSoundPlays();
    // The day and the mute state are followed in every state: while today's table is missing, so a
    // missing file never holds the schedule on an old day, and while music by hand plays, which goes on
    // and holds the new day's bells as it holds any.
    if (today() != schedule.runWeekday) {
        if (playback.manualPlay) {
            holdBellsOverMidnight();
        }
        schedule.rowStarted.fill(false);
        schedule.shutdownStartedRow = 0;
        reloadTodayForSchedule();
        if (!playback.manualPlay) {
            return;
        }
    }
    if (schedule.muteEnded) {
        schedule.muted = false;
        schedule.muteEnded = false;
        // Bells that fell due while muted are not held for the music: they were silenced, not held.
        if (playback.manualPlay) {
            playback.startedAt = std::max(playback.startedAt, now());
        }
        reloadTodayForSchedule();
    }
    if (playback.manualPlay) {
        PlaylistStep();
        return;
    }
    if (schedule.muted || tables.todayMissing) {
        // A sound that yesterday's last row started still keeps its end on a day without a table.
        if (schedule.awaitingNext) {
            schedule.nowSeconds = secondOfDay(now().time());
            watchStartedSound();
        }
        return;
    }

    ScheduleState& s = schedule;
    s.nowSeconds = secondOfDay(now().time());
    // A row whose time comes while another still sounds starts in this tick, on its second, cutting the
    // one that sounds; the heartbeat's own look for it falls anywhere in the second.
    if (!s.awaitingNext) {
        takeOverByLaterRow(s.nowSeconds);
    }
    cueNextItem();
    if ((s.nextTimeText.isEmpty() || s.nowSeconds == s.nextSeconds) && s.awaitingNext) {
        StartDueItem();
        return;
    }
    if (s.nowSeconds > s.nextSeconds && s.nextRow > 1) {
        if (s.nowSeconds >= s.nextSeconds + kLateStartWindow) {
            s.shutdownStartedRow = 0;
            PrepareNextItem(true);
            return;
        }
        if (s.nextRow <= kMaxTimetableRows && !s.rowStarted[s.nextRow]) {
            StartDueItem();
            return;
        }
    }
    // The row is not due in this tick: a shutdown row that comes due again may start the command again.
    s.shutdownStartedRow = 0;
    if (s.nowSeconds < s.prevSeconds) {
        PrepareNextItem(true);
        return;
    }
    if (s.awaitingNext) {
        watchStartedSound();
        return;
    }
    watchPlayingItem();
}

void Form1::reloadTodayForSchedule() {
    // Unsaved edits in the grid stay where they are: only the schedule's own table is read again.
    if (grid.dataModified) {
        reloadRunTable();
        PrepareNextItem(true);
    } else {
        LoadTodayTimetable();
        PrepareNextItem();
    }
}

void Form1::StartDueItem() {
    const int row = schedule.nextRow;
    // An empty table still names row 1 as next; there is nothing to start then.
    if (row < 1 || row > tables.runRowCount) {
        return;
    }
    if (isShutdownItem(tables.runTable.at(row, kColName))) {
        // The row stays due for the rest of its second and its catch-up window; one start is enough.
        if (schedule.shutdownStartedRow != row) {
            schedule.shutdownStartedRow = row;
            if (!services_.launcher.startDetached(shutdownCommand.program, shutdownCommand.arguments)) {
                qWarning("shutdown command \"%s\" could not be started", qPrintable(shutdownCommand.program));
            }
        }
        return;
    }
    startRowSound(tables.runTable.row(row), schedule.nextFile);
    schedule.awaitingNext = false;
    schedule.rowStarted[row] = true;
    schedule.startedSound = {row, schedule.nextFile, itemDurationOf(tables.runTable.at(row, kColDuration)),
                             schedule.nextTimed};
    // Today's bells have taken over: held bells of the day before still waiting are passed over, as held
    // rows are when a later row takes over from the first.
    playback.heldOver.clear();
}

void Form1::startRowSound(const TimetableRow& row, const QString& file) {
    schedule.itemStart = schedule.nowSeconds;
    schedule.itemStopped = false;
    setWindowTitle(module.mainCaption);
    MediaPlayer& player = services_.player;
    if (player.playState() == kPlayPlaying) {
        player.stop();
    }
    startSound(file, itemVolumeOf(row[kColVolume]));
    schedule.playsStarted = 1;
    bars.redrawBars = true;
    ui.Command4[1]->setEnabled(true);
    ui.Command4[2]->setEnabled(true);
}

void Form1::startSound(const QString& file, int volume) {
    MediaPlayer& player = services_.player;
    // The volume is set before the start so that the first samples already have it, and not what the
    // last fade left.
    player.setVolume(volume);
    player.setURL(file);
    player.play();
    // The sound first, its lyrics after.
    pickLyricsFor(file);
    status.failureOutlastsPlayingSound = false;
}

void Form1::watchPlayingItem() {
    ScheduleState& s = schedule;
    MediaPlayer& player = services_.player;
    // A broken or missing file ends at once: watching it would hold up every row after it.
    if (player.mediumFailed()) {
        endFailedItem();
        return;
    }
    const double d = player.duration();
    // A medium whose length is not known yet is not judged; a stopped row ends even then.
    if (d == 0 && !s.itemStopped) {
        return;
    }
    s.elapsedSeconds = elapsedSince(s.itemStart, s.nowSeconds);
    s.itemDuration = itemDurationOf(tables.runTable.at(s.nextRow, kColDuration));
    s.playCount = playCountFor(s.itemDuration, d);

    if (s.itemDuration <= 0) {
        // Duration 0 plays once to the end; a negative one never ends by itself, only by the stop button.
        const bool ended = s.itemDuration == 0 && player.playState() == kPlayStopped;
        if (ended || s.itemStopped) {
            EndCurrentItem();
            followScheduleInGrid();
        }
        return;
    }
    if (s.playsStarted > s.playCount) {
        EndCurrentItem();
    } else if (s.nextTimed) {
        if (s.itemStopped) {
            EndCurrentItem();
        } else if (s.elapsedSeconds < s.itemDuration) {
            if (player.playState() == kPlayStopped) {
                restartPlayingSound();
            }
            if (s.itemDuration - s.elapsedSeconds < kFadeSeconds) {
                player.setVolume(fadedVolume(player.volume()));
            }
        } else {
            s.playsStarted = s.playCount + 1;
        }
    } else if (player.playState() == kPlayStopped) {
        // Whole plays: a stop by hand counts as the end of the play that ran.
        if (s.playsStarted < s.playCount) {
            s.itemStopped = false;
            restartPlayingSound();
            ++s.playsStarted;
        } else {
            s.playsStarted = s.playCount + 1;
        }
    }

    followScheduleInGrid();
}

void Form1::followScheduleInGrid() {
    if (today() == tables.editDay && !grid.dataModified) {
        grid.topRow = grid.schedTopRow;
        grid.cursorRow = schedule.nextRow;
        RefreshGrid();
    }
}

void Form1::restartPlayingSound() {
    services_.player.play();
    ResetProgress();
    ui.Command4[1]->setEnabled(true);
    ui.Command4[2]->setEnabled(true);
}

void Form1::EndCurrentItem() {
    ScheduleState& s = schedule;
    MediaPlayer& player = services_.player;
    player.stop();
    player.close();
    ui.Command4[1]->setText(QString::fromUtf8("暂停"));
    // A row without a time of its own began when it was started, not in the second after the row
    // before it ended; counted from there, a chain of short rows never looks like a clock set back.
    s.prevSeconds = s.nextTimeText.isEmpty() && s.itemStart >= 0 ? s.itemStart : s.nextSeconds;
    s.awaitingNext = true;
    s.itemStopped = false;
    s.startedSound = {};
    ResetProgress();

    ++s.nextRow;
    if (s.nextRow > 10) {
        ++grid.schedTopRow;
    }
    if (s.nextRow > tables.runRowCount) {
        s.nextRow = 1;
        grid.schedTopRow = 1;
    }
    const TimetableRow& row = tables.runTable.row(s.nextRow);
    const RowStart start = rowStartAfter(row[kColStart], s.nowSeconds);
    s.nextSeconds = start.seconds;
    s.nextTimeText = start.timeText;
    describeNextRow(row);

    playback.lyricsLoaded = false;
    setWindowTitle(module.mainCaption);
    ui.Command4[1]->setEnabled(false);
    ui.Command4[2]->setEnabled(false);
}
