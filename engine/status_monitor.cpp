// The window's slow heartbeat, every 500 ms: the mute state, the unlock after a granted password, the
// date and clock, the marquee, the highlight of an edited table and the resync when a row's time comes.
#include "common/weekday.h"
#include "engine/form1.h"
#include "engine/next_item.h"
#include "engine/palette.h"
#include "engine/scheduler_rules.h"
#include "platform/media_player.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>

namespace {

// The clock in the system's own time format, with seconds but without a time zone.
QString clockText(const QTime& time) {
    // The system's locale is read once: it is asked for twice a second all day.
    static const QLocale locale = QLocale::system();
    static const QString format = [] {
        QString f = locale.timeFormat(QLocale::LongFormat);
        f.remove(QLatin1Char('t'));
        return f.trimmed();
    }();
    return locale.toString(time, format);
}

void setTextIfChanged(QWidget* widget, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && label->text() != text) {
        label->setText(text);
    } else if (auto* box = qobject_cast<QLineEdit*>(widget); box != nullptr && box->text() != text) {
        box->setText(text);
    }
}

} // namespace

void Form1::Timer2_Timer() {
    const auto moment = clock_.hold();
    const QDateTime now = this->now();
    const int todayNumber = weekdayNumber(now.date());
    module.nowStamp = minuteStampOf(now);
    checkMute(now, todayNumber);
    if (module.justUnlocked) {
        applyUnlock();
    }

    // The date's caption is made again only when the day has changed.
    if (now.date() != status.captionDate) {
        status.captionDate = now.date();
        setTextIfChanged(ui.Label7, dateCaption());
    }
    // Two heartbeats fall in each second; the second one has nothing new to show.
    if (const int second = now.time().msecsSinceStartOfDay() / 1000; second != status.clockSecond) {
        status.clockSecond = second;
        setTextIfChanged(ui.Text11, clockText(now.time()));
    }
    stepMarquee();

    if (tables.editDay == todayNumber && grid.dataModified && !grid.highlightCleared) {
        // The highlight marks the next row of the saved table; in an edited one it may point anywhere.
        for (int k = 1; k <= 10; ++k) {
            setBackColour(ui.Text[k][0], paletteColour(15));
        }
        grid.highlightCleared = true;
    }

    resyncOnRowTime(now.time());
}

void Form1::checkMute(const QDateTime& now, int todayNumber) {
    const bool silentDay = module.muteWeekday[todayNumber] == 1;
    // The period is judged on real calendar dates; nowStamp keeps the stored stamps' own formula.
    const bool inPeriod = module.mute.contains(now);
    if (!schedule.muted && (inPeriod || silentDay)) {
        MediaPlayer& player = services_.player;
        // Music the user started by hand goes on; only the timetable falls silent.
        if (player.playState() == kPlayPlaying && !playback.manualPlay) {
            player.stop();
            player.close();
        }
        schedule.muted = true;
        // An unreadable timetable stays named: it is a fault to mend, the mute only a state.
        if (!tables.todayUnreadable) {
            status.statusText = muteStatusText(ui.Label3[std::clamp(tables.editDay, 1, 7) - 1]->text());
            setAutoSizedText(ui.Label5, status.statusText);
        }
    }
    // The scheduler's next tick ends the mute state and picks up the schedule again.
    if (schedule.muted && !inPeriod && !silentDay) {
        schedule.muteEnded = true;
    }
}

void Form1::applyUnlock() {
    const QString editDayLabel = ui.Label3[std::clamp(tables.editDay, 1, 7) - 1]->text();
    // While locked the weekday labels are disabled, so the edited day is today here.
    const QString text = composeStatusText({tables.todayMissing, true, schedule.muted, editDayLabel,
                                            editDayLabel, unreadableTodayFile(tables, module.currentSet)});
    status.statusText = text;
    setAutoSizedText(ui.Label5, text);
    unlockEditingControls();
    module.justUnlocked = false;
    status.editEnabled = true;
}

void Form1::stepMarquee() {
    static const QString kText = QString::fromUtf8("关注更多澄枫软件…");
    StatusState& st = status;
    ++st.marqueeStep;
    st.marqueePhase = st.marqueeStep <= 9 ? 1 : 2;
    const int bright = st.marqueePhase == 1 ? st.marqueeStep : st.marqueeStep - 9;
    const QColor others = paletteColour(st.marqueePhase == 1 ? 3 : 2);
    for (int k = 1; k <= 9; ++k) {
        QLabel* letter = ui.Label4[k - 1];
        const QColor colour = k == bright ? paletteColour(st.marqueeColour + 10) : others;
        if (textColour(letter) != colour) {
            setTextColour(letter, colour);
        }
        if (letter->text() != kText.mid(k - 1, 1)) {
            setAutoSizedText(letter, kText.mid(k - 1, 1));
        }
    }
    if (st.marqueeStep == 18) {
        st.marqueeStep = 0;
        ++st.marqueeColour;
        if (st.marqueeColour == 6) {
            st.marqueeColour = 0;
        }
    }
}

void Form1::resyncOnRowTime(const QTime& now) {
    status.nowHourMinute = QStringLiteral("%1:%2").arg(now.hour()).arg(now.minute(), 2, 10, QLatin1Char('0'));
    status.nowHourMinuteSecond =
        status.nowHourMinute + QStringLiteral(":%1").arg(now.second(), 2, 10, QLatin1Char('0'));
    // Manual music holds the rows that come due; its end picks the schedule up.
    if (playback.manualPlay) {
        return;
    }
    takeOverByLaterRow(secondOfDay(now));
}

bool Form1::takeOverByLaterRow(std::int32_t nowSeconds) {
    // A later row whose time has come, while the scheduler still looks at an earlier one (a long item
    // still plays), takes over: the scan resyncs and the scheduler starts it. Only the rows after that
    // one are looked at: the row that sounds, or one before it, may name the whole minute in which the
    // later row's second lies.
    const int i = rowTimes_.firstRowAt(tables.runTable, tables.runRowCount, nowSeconds, schedule.nextRow);
    // A row that rang already (a short last bell, say, after which the schedule wrapped to row 1) is not
    // taken up again within its own second.
    if (i > 0 && !schedule.rowStarted[i]) {
        PrepareNextItem(true);
        return true;
    }
    return false;
}
