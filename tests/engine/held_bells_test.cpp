// Bells held by music played by hand: which rows it holds, what midnight does to the music and to the
// bells it holds, and a bell that the music held too long, which is said to be given up.
#include "common/utf8_text.h"
#include "engine/held_bells.h"
#include "engine/palette.h"
#include "tests/engine/log_capture.h"
#include "tests/engine/scheduler_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>

namespace {

using F = SchedulerFixture;

constexpr int kTuesday = 3;

const QString kNotice = u8("正在手动播放音乐，到时的铃声将在播放结束后响起。");

QDateTime tuesday(const QTime& t) {
    return QDateTime(QDate(2026, 3, 10), t);
}

// The starts that the log holds, to the second: a song that has played for many ticks may end a tick
// after its length, as the player's position adds up tenths of a second.
std::string toTheSecond(const StartLog& log) {
    QStringList starts;
    for (const QString& s : log.starts) {
        starts << s.left(s.lastIndexOf(QLatin1Char('.')));
    }
    return starts.join(QLatin1Char(' ')).toStdString();
}

TEST(HeldBell, TheRowsNotStartedNorGivenUpThatFellDueSinceTheMusicBegan) {
    Timetable t;
    const char* times[] = {"8:00", "8:05", "", "8:20", "8:40"};
    for (int i = 1; i <= 5; ++i) {
        t.at(i, kColStart) = QString::fromUtf8(times[i - 1]);
    }
    const std::int32_t h8 = 8 * 3600;
    struct Case {
        const char* name;
        std::int32_t from, now;
        int startedRow;
        int givenUpRow;
        const char* held; // row@second, in row order
    } cases[] = {
        {"a row on the music's first second", h8, h8 + 5, 0, 0, "1@28800"},
        {"a row on the present second", h8 - 100, h8, 0, 0, "1@28800"},
        {"two, in row order", h8 - 1, h8 + 310, 0, 0, "1@28800 2@29100"},
        {"a started row, and the row without a time after it", h8 + 1, h8 + 310, 2, 0, ""},
        {"a row said to be given up", h8 - 1, h8 + 310, 0, 1, "2@29100"},
        {"600 s back: listed until it is said to be given up", h8 + 301, h8 + 1200 + 600, 0, 0, "4@30000"},
        {"before the music began", h8 + 301, h8 + 500, 0, 0, ""},
        {"not due yet", h8 + 301, h8 + 1199, 0, 0, ""},
        {"music that began the day before", -30, h8 + 5, 0, 0, "1@28800"},
    };
    for (const auto& c : cases) {
        RowFlags started{};
        RowFlags givenUp{};
        started[c.startedRow] = c.startedRow != 0;
        givenUp[c.givenUpRow] = c.givenUpRow != 0;
        QStringList held;
        for (const HeldRow& h : heldRowsOf(t, 5, started, givenUp, c.from, c.now)) {
            held << QStringLiteral("%1@%2").arg(h.row).arg(h.second);
        }
        EXPECT_EQ(held.join(QLatin1Char(' ')).toStdString(), c.held) << c.name;
    }
}

// Midnight while music plays by hand, loops or is paused: the day changes then (today's tables, the status
// line, the weekday label and the grid) and the music goes on. The new day's bells are held, end the loop
// or end the pause as they do during the day; the bells held from before midnight ring at the music's end
// while their second lies less than 600 s back, counted across midnight, before the new day's.
TEST(MusicOverMidnight, TheDayChangesTheMusicGoesOnAndTheHeldBellsRingEarliestFirst) {
    struct Case {
        const char* name;
        QTime start; // on Monday, when song.wav is played by hand
        double songSeconds;
        bool loop;
        QTime pauseAt; // on Monday; none when null
        std::vector<TimetableRow> monday;
        std::vector<TimetableRow> tuesday;
        bool heldAtMidnight; // the status line says that a bell waits, as the day changes
        const char* starts;  // what was started, and when, to the second
        QTime until;         // on Tuesday
        const char* givenUp; // the failure text the status line showed, if any
        bool silentMonday = false;
    } cases[] = {
        {"a song; two bells of the day before, then the new day's",
         QTime(23, 59, 45),
         90,
         false,
         QTime(),
         {F::row("晚一", "23:59:50", "mon.wav", "2"), F::row("晚二", "23:59:55", "mon2.wav", "2")},
         {F::row("早一", "0:00:10", "tue1.wav", "2"), F::row("早二", "0:00:40", "tue2.wav", "2"),
          F::row("早三", "0:02:00", "tue3.wav", "2")},
         true,
         "song.wav@23:59:45 mon.wav@00:01:15 mon2.wav@00:01:17 tue1.wav@00:01:19 tue2.wav@00:01:21 "
         "tue3.wav@00:02:00",
         QTime(0, 2, 5),
         nullptr},
        {"a loop ends with the song that plays at the new day's first bell",
         QTime(23, 59, 50),
         12,
         true,
         QTime(),
         {},
         {F::row("早一", "0:00:10", "tue1.wav", "2"), F::row("早二", "0:00:40", "tue2.wav", "2")},
         false,
         "song.wav@23:59:50 song.wav@00:00:02 tue1.wav@00:00:14 tue2.wav@00:00:40",
         QTime(0, 0, 45),
         nullptr},
        {"a pause ends at the new day's first bell, which rings on its second",
         QTime(23, 59, 50),
         600,
         false,
         QTime(23, 59, 52),
         {},
         {F::row("早一", "0:00:10", "tue1.wav", "2"), F::row("早二", "0:00:40", "tue2.wav", "2")},
         false,
         "song.wav@23:59:50 tue1.wav@00:00:10 tue2.wav@00:00:40",
         QTime(0, 0, 45),
         nullptr},
        {"a bell of the day before 599 s back at the music's end",
         QTime(23, 54),
         659,
         false,
         QTime(),
         {F::row("晚", "23:55:00", "mon.wav", "2")},
         {F::row("早一", "0:10", "tue1.wav", "2")},
         true,
         "song.wav@23:54:00 mon.wav@00:04:59 tue1.wav@00:10:00",
         QTime(0, 10, 5),
         nullptr},
        {"a bell of the day before 600 s back is given up",
         QTime(23, 54),
         700,
         false,
         QTime(),
         {F::row("晚", "23:55:00", "mon.wav", "2")},
         {F::row("早一", "0:10", "tue1.wav", "2")},
         true,
         "song.wav@23:54:00 tue1.wav@00:10:00",
         QTime(0, 10, 5),
         "铃声“晚”（23:55:00）等待手动播放的音乐超过10分钟，已放弃播放！"},
        {"a song from a silent day into one that is not",
         QTime(23, 59, 45),
         30,
         false,
         QTime(),
         {F::row("晚", "23:59:50", "mon.wav", "2")},
         {F::row("早一", "0:00:10", "tue1.wav", "2"), F::row("早二", "0:00:40", "tue2.wav", "2")},
         false,
         "song.wav@23:59:45 tue1.wav@00:00:15 tue2.wav@00:00:40",
         QTime(0, 0, 45),
         nullptr,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        F f;
        for (const char* name : {"mon.wav", "mon2.wav", "tue1.wav", "tue2.wav", "tue3.wav"}) {
            f.addSound(QString::fromUtf8(name), 30);
        }
        f.addSound("song.wav", c.songSeconds);
        std::vector<TimetableRow> monday{F::row("一", "8:00", "mon.wav", "2")};
        monday.insert(monday.end(), c.monday.begin(), c.monday.end());
        f.writeToday(monday);
        f.writeDay(kTuesday, c.tuesday);
        f.loadAt(c.start.addSecs(-1));
        Form1& w = f.w();
        if (c.silentMonday) {
            f.module.muteWeekday[F::kMonday] = 1;
            w.Timer2_Timer();
            ASSERT_TRUE(w.schedule.muted);
        }
        f.runUntil(c.start);
        w.playback.loopPlay = c.loop;
        f.selectMusic({"song.wav"});
        StartLog log(f);
        const int startCall = static_cast<int>(f.player.calls.size());
        w.PlaySelection();
        log.take();
        QSet<QString> failures;
        while (f.clock.now() < tuesday(c.until)) {
            stepWithHeartbeatAt(f, 0);
            log.take();
            if (!c.pauseAt.isNull() && f.clock.now() == F::monday(c.pauseAt)) {
                w.TogglePause();
            }
            if (textColour(w.ui.Label5) == paletteColour(15)) {
                failures << w.ui.Label5->text();
            }
            if (f.clock.now() != tuesday(QTime(0, 0, 0, 100))) {
                continue;
            }
            // The day has changed with Tuesday's first ticks (the status check in between has found the
            // end of Monday's silence), and the music goes on as it was.
            EXPECT_EQ(w.schedule.runWeekday, kTuesday);
            EXPECT_EQ(w.tables.runTable.at(1, kColName).toStdString(),
                      c.tuesday.front()[kColName].toStdString());
            EXPECT_EQ(w.ui.Text[1][0]->text().toStdString(), c.tuesday.front()[kColName].toStdString())
                << "the grid shows Tuesday";
            EXPECT_EQ(w.ui.Label6->text().toStdString(), "星期二");
            EXPECT_EQ(textColour(w.ui.Label3[kTuesday - 1]), paletteColour(14));
            EXPECT_EQ(textColour(w.ui.Label3[F::kMonday - 1]), paletteColour(0));
            EXPECT_EQ(w.status.statusText.toStdString(),
                      "系统正在按星期二的设置运行，您现在可修改星期二的设置！保存数据后生效！");
            EXPECT_EQ(w.ui.Label5->text().toStdString(),
                      (c.heldAtMidnight ? kNotice : w.status.statusText).toStdString());
            EXPECT_TRUE(w.playback.manualPlay);
            EXPECT_EQ(f.player.URL(), f.music("song.wav"));
            EXPECT_EQ(f.player.playState(), c.pauseAt.isNull() ? kPlayPlaying : kPlayPaused);
            const QStringList since = f.player.calls.mid(startCall);
            EXPECT_FALSE(since.contains("stop") || since.contains("close")) << since.join(' ').toStdString();
        }
        EXPECT_EQ(toTheSecond(log), c.starts);
        EXPECT_EQ(failures, c.givenUp ? QSet<QString>{u8(c.givenUp)} : QSet<QString>{});
        EXPECT_FALSE(w.playback.manualPlay);
    }
}

// A song that runs past a held bell's 600 s gives the bell up. The status line names the bell in the
// failure colour and the log has one line for it; the report stays while the music that held the bell
// plays on, after its end too, and leaves with the next sound: the next song of the list, or the next
// bell after a loop that the bell ended.
TEST(GivenUpBell, IsSaidOnceInTheFailureColourAndLeavesWithTheNextSound) {
    const QString givenUp = u8("铃声“上课”（8:05:03）等待手动播放的音乐超过10分钟，已放弃播放！");
    struct Case {
        const char* name;
        bool loop;
        QStringList songs;  // from 8:05:00; a.wav lasts 700 s, b.wav 30 s
        QTime nextSound;    // when the report leaves
        const char* starts; // what started, from the music on
    } cases[] = {
        {"a list of two songs",
         false,
         {"a.wav", "b.wav"},
         QTime(8, 16, 40),
         "a.wav@08:05:00 b.wav@08:16:40 next.wav@08:20:00"},
        {"a loop that the bell ends", true, {"a.wav"}, QTime(8, 20), "a.wav@08:05:00 next.wav@08:20:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture logged;
        F f;
        f.addSound("a.wav", 700);
        f.addSound("b.wav", 30);
        f.addSound("bell.wav", 5);
        f.addSound("held.wav", 5);
        f.addSound("next.wav", 5);
        f.writeToday({F::row("1", "8:00", "bell.wav", "5"), F::row("上课", "8:05:03", "held.wav", "5"),
                      F::row("下课", "8:20", "next.wav", "5")});
        f.loadAt(QTime(8, 5));
        Form1& w = f.w();
        w.playback.loopPlay = c.loop;
        f.selectMusic(c.songs);
        StartLog log(f);
        w.PlaySelection();
        log.take();

        f.runUntil(QTime(8, 15, 2, 900));
        EXPECT_EQ(w.ui.Label5->text(), kNotice);
        f.step();
        EXPECT_EQ(w.ui.Label5->text().toStdString(), givenUp.toStdString());
        EXPECT_EQ(textColour(w.ui.Label5), paletteColour(15));
        ASSERT_EQ(logged.lines().size(), 1);
        EXPECT_TRUE(logged.lines().first().contains(u8("上课")) && logged.lines().first().contains("8:05:03"))
            << logged.lines().first().toStdString();

        // It stays while the music that held the bell plays, and after it when nothing else starts.
        while (f.clock.now().time() < c.nextSound.addMSecs(-100)) {
            f.step();
            log.take();
            ASSERT_EQ(w.ui.Label5->text().toStdString(), givenUp.toStdString())
                << f.clock.now().time().toString("HH:mm:ss.zzz").toStdString();
        }
        f.step();
        log.take();
        f.step();
        EXPECT_EQ(w.ui.Label5->text().toStdString(), w.status.statusText.toStdString());
        EXPECT_EQ(textColour(w.ui.Label5), paletteColour(9));
        while (f.clock.now().time() < QTime(8, 20, 1)) {
            f.step();
            log.take();
        }
        EXPECT_EQ(toTheSecond(log), c.starts);
        EXPECT_EQ(logged.lines().size(), 1) << logged.lines().join(u'\n').toStdString();
    }
}

} // namespace
