#pragma once

#include "platform/file_list_box.h"
#include "tests/fixtures/form_fixture.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// A main window on Monday 9 March 2026 whose scheduler is driven tick by tick: the fake clock and the
// fake player move on together, 100 ms a tick unless a test says otherwise.
struct SchedulerFixture : FormFixture {
    static constexpr int kMonday = 2;

    static TimetableRow row(const char* name, const char* time, const char* file, const char* duration,
                            const char* volume = "80") {
        return {QString::fromUtf8(name),     QString::fromUtf8(time),   QString::fromUtf8(file),
                QString::fromUtf8(duration), QString::fromUtf8(volume), QStringLiteral("C:\\zv\\music\\")};
    }

    QString music(const QString& name) const { return folder.file(QStringLiteral("music/") + name); }
    // A sound file in the music folder that the fake player plays for the given seconds.
    void addSound(const QString& name, double seconds) {
        folder.write(QStringLiteral("music/") + name, "RIFF");
        player.setDuration(music(name), seconds);
    }
    void writeDay(int weekday, const std::vector<TimetableRow>& rows) {
        writeTimetable(weekday, 0, QStringLiteral("C:\\zv\\music"), rows);
    }
    void writeToday(const std::vector<TimetableRow>& rows) { writeDay(kMonday, rows); }

    static QDateTime monday(const QTime& t) { return QDateTime(QDate(2026, 3, 9), t); }
    void loadAt(const QTime& t) {
        clock.set(monday(t));
        ASSERT_TRUE(load());
    }
    Form1& w() { return *form; }

    // One scheduler tick after the clock and the player have moved on by ms.
    void step(int ms = 100) {
        clock.advanceMs(ms);
        player.advance(ms / 1000.0);
        form->Timer1_Timer();
    }
    // Ticks until the clock reads `until` (on the same day).
    void runUntil(const QTime& until, int ms = 100) {
        const QDateTime end(clock.now().date(), until);
        while (clock.now().addMSecs(ms) <= end) {
            step(ms);
        }
    }
    void runFor(double seconds, int ms = 100) {
        for (int i = 0; i < static_cast<int>(seconds * 1000 / ms + 0.5); ++i) {
            step(ms);
        }
    }

    // Selects these entries of the music file list (read afresh), the last one named getting the focus.
    void selectMusic(const QStringList& names) {
        FileListBox* list = form->ui.File1;
        list->refresh();
        for (int i = 0; i < list->count(); ++i) {
            if (names.contains(list->item(i)->text())) {
                list->setCurrentRow(i, QItemSelectionModel::Select);
            }
        }
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->text() == names.last()) {
                list->setCurrentRow(i, QItemSelectionModel::NoUpdate);
            }
        }
    }

    int count(const QString& call) const { return static_cast<int>(player.calls.count(call)); }
    // Names of the files started, in order.
    QStringList started() const {
        QStringList names;
        for (const QString& c : player.calls) {
            if (c.startsWith(QStringLiteral("setURL "))) {
                names << c.section(QLatin1Char('/'), -1);
            }
        }
        return names;
    }
    // The volumes the scheduler gave the player, in order.
    std::vector<int> volumes() const {
        std::vector<int> v;
        for (const QString& c : player.calls) {
            if (c.startsWith(QStringLiteral("volume "))) {
                v.push_back(c.mid(7).toInt());
            }
        }
        return v;
    }
};

// Starts of whole files (not replays) from now on, each with the clock of the tick that made it.
struct StartLog {
    explicit StartLog(SchedulerFixture& fixture)
        : f(fixture), seen(static_cast<int>(fixture.player.calls.size())) {}
    SchedulerFixture& f;
    int seen;
    QStringList starts;
    // Joined, so that a failure reads as text.
    std::string text() const { return starts.join(QLatin1Char(' ')).toStdString(); }
    void take() {
        const QStringList& calls = f.player.calls;
        for (; seen < calls.size(); ++seen) {
            if (calls[seen].startsWith(QStringLiteral("setURL "))) {
                starts << calls[seen].section(QLatin1Char('/'), -1) + "@" +
                              f.clock.now().time().toString("HH:mm:ss.zzz");
            }
        }
    }
};

// One tick, with the status check after it when the tick falls msOfHalfSecond into a half second. The
// status check runs every fifth tick; where in the second it falls moves whenever a tick runs long (a
// sound that was slow to start). Rows must not wait for it.
inline void stepWithHeartbeatAt(SchedulerFixture& f, int msOfHalfSecond) {
    f.step();
    if (f.clock.now().time().msec() % 500 == msOfHalfSecond) {
        f.w().Timer2_Timer();
    }
}
