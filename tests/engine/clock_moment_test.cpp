// Each tick works with one reading of the clock, also when the day turns while the tick runs.
#include "common/minute_stamp.h"
#include "tests/engine/scheduler_fixture.h"

#include <QLabel>
#include <QLineEdit>

namespace {

using F = SchedulerFixture;

constexpr int kTuesday = 3;

QStringList startedSounds(const F& f) {
    QStringList urls;
    for (const QString& call : f.player.calls) {
        if (call.startsWith("setURL ")) {
            urls << call.mid(7);
        }
    }
    return urls;
}

// Monday's last row has played; Tuesday begins with two bells in its first seconds.
void writeMondayAndTuesday(F& f) {
    f.addSound("mon.wav", 5);
    f.addSound("tue1.wav", 1);
    f.addSound("tue2.wav", 1);
    f.writeToday({F::row("一", "8:00", "mon.wav", "5"), F::row("晚", "23:59:50", "mon.wav", "5")});
    f.writeDay(kTuesday,
               {F::row("早一", "0:00:01", "tue1.wav", "1"), F::row("早二", "0:00:03", "tue2.wav", "1"),
                F::row("上课", "8:00", "tue1.wav", "1")});
}

TEST(ClockMoment, TheNewDaysEarlyBellsRingWhenMidnightFallsInsideATick) {
    // The clock moves on at every reading, so midnight falls between two readings of the first tick at
    // 23:59:59.990 however many readings a tick makes.
    for (const int msPerRead : {5, 20, 60}) {
        F f;
        writeMondayAndTuesday(f);
        f.loadAt(QTime(23, 59, 59));
        f.clock.set(F::monday(QTime(23, 59, 59, 990)));
        f.clock.stepPerReadMs = msPerRead;
        f.w().Timer1_Timer();
        for (int i = 0; i < 60; ++i) {
            f.step();
        }
        Form1& w = f.w();
        EXPECT_EQ(w.schedule.runWeekday, kTuesday) << msPerRead;
        EXPECT_EQ(w.tables.runTable.at(1, kColName), QString::fromUtf8("早一")) << msPerRead;
        EXPECT_EQ(startedSounds(f), QStringList({f.music("tue1.wav"), f.music("tue2.wav")})) << msPerRead;
    }
}

TEST(ClockMoment, TheStatusTickShowsAndJudgesOneMoment) {
    F f;
    writeMondayAndTuesday(f);
    f.module.muteWeekday[kTuesday] = 1; // Tuesday is silent, Monday is not
    f.loadAt(QTime(23, 59, 59));
    f.clock.set(F::monday(QTime(23, 59, 59, 990)));
    f.clock.stepPerReadMs = 20;
    Form1& w = f.w();
    w.Timer2_Timer();
    EXPECT_EQ(w.module.nowStamp, minuteStamp(2026, 3, 9, 23, 59));
    EXPECT_FALSE(w.schedule.muted);
    EXPECT_EQ(w.ui.Label7->text(), QString::fromUtf8("2026年3月9日 星期一"));
    EXPECT_EQ(w.status.nowHourMinuteSecond, "23:59:59");
    EXPECT_TRUE(w.ui.Text11->text().contains("59:59")) << w.ui.Text11->text().toStdString();
    // The next tick is on the new day: the date follows it.
    w.Timer2_Timer();
    EXPECT_EQ(w.ui.Label7->text(), QString::fromUtf8("2026年3月10日 星期二"));
}

TEST(ClockMoment, EveryTickReadsTheClockOnce) {
    struct Case {
        const char* what;
        QDateTime at;
    } cases[] = {
        {"waiting", F::monday(QTime(7, 30))},
        {"a row starts", F::monday(QTime(8, 0))},
        {"a row plays", F::monday(QTime(8, 0, 2))},
        {"the row ends and the next is chosen", F::monday(QTime(8, 0, 6))},
        {"a row is skipped after its window", F::monday(QTime(8, 20))},
        {"the clock was set back", F::monday(QTime(7, 0))},
        {"the day turns", QDateTime(QDate(2026, 3, 10), QTime(0, 0))},
    };
    F f;
    writeMondayAndTuesday(f);
    f.writeToday({F::row("1", "7:10", "mon.wav", "5"), F::row("2", "8:00", "mon.wav", "5"),
                  F::row("3", "8:05", "mon.wav", "5"), F::row("4", "8:30", "mon.wav", "5")});
    f.loadAt(QTime(7, 20));
    for (const auto& c : cases) {
        const qint64 ms = f.clock.now().msecsTo(c.at);
        f.clock.set(c.at);
        f.player.advance(ms > 0 ? ms / 1000.0 : 0);
        f.clock.reads = 0;
        f.w().Timer1_Timer();
        EXPECT_EQ(f.clock.reads, 1) << "scheduler tick: " << c.what;
        f.clock.reads = 0;
        f.w().Timer2_Timer();
        EXPECT_EQ(f.clock.reads, 1) << "status tick: " << c.what;
    }
}

} // namespace
