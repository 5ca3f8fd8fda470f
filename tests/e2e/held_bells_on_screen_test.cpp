// The real zv with music played by hand and the bells it holds, under a window manager, as a person at the
// screen sees and hears them. Across midnight, while the music plays, goes round in a loop or is paused,
// the window shows the new day as midnight passes, and the new day's bells are held, end the loop or end
// the pause as during the day, after the bell held from before midnight. A bell held past its 600 seconds
// is said to be given up, until the next sound. zv runs on a clock of its own (that reaches midnight half a
// minute after it starts, whatever the time of day); its sound is recorded from a sound server of the
// test's own.
#include "common/gbk.h"
#include "common/utf8_text.h"
#include "engine/form1.h"
#include "engine/palette.h"
#include "platform/fake_clock.h"
#include "platform/fake_media_player.h"
#include "platform/fake_messages.h"
#include "platform/fake_process_launcher.h"
#include "platform/file_list_box.h"
#include "tests/e2e/faked_clock.h"
#include "tests/e2e/program_folder.h"
#include "tests/e2e/shown_text.h"
#include "tests/e2e/sound_servers.h"
#include "tests/e2e/window_manager.h"
#include "tests/e2e/x_desktop.h"

#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

namespace {

const char* const kMainTitle = "实验小学Belvora(第一套作息时间)";
constexpr int kTuesday = 3;
constexpr int kWednesday = 4;
const char* const kHeldNotice = "正在手动播放音乐，到时的铃声将在播放结束后响起。";
const char* const kWednesdayLine = "系统正在按星期三的设置运行，您现在可修改星期三的设置！保存数据后生效！";
const char* const kTuesdayLine = "系统正在按星期二的设置运行，您现在可修改星期二的设置！保存数据后生效！";
// Only a bell reaches this level: the bells' tones are at half of full scale and ring at full volume,
// the songs' tones too but at the volume bar's level, half.
constexpr double kBellLevel = 0.35;

QDateTime tuesday(const QTime& t) {
    return QDateTime(QDate(2026, 3, 10), t, Qt::UTC);
}
QDateTime wednesday(const QTime& t) {
    return QDateTime(QDate(2026, 3, 11), t, Qt::UTC);
}

// A text of the window where it lies, in its font and colour.
struct ShownPlace {
    QRect area;
    QFont font;
    QColor colour;
};

class HeldBellsOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        if (!soundToolsAvailable() || !WindowManager::available() || !FakedClock::available()) {
            GTEST_SKIP() << "Xvfb, pulseaudio, parec, the window manager or libfaketime is not installed";
        }
        ASSERT_TRUE(x_.start()) << x_.error().toStdString();
        ASSERT_TRUE(wm_.start(x_.display())) << wm_.error().toStdString();
        ASSERT_TRUE(sound_.start()) << sound_.error().toStdString();
    }
    void TearDown() override {
        if (zv_.state() != QProcess::NotRunning) {
            zv_.kill();
            zv_.waitForFinished(3000);
        }
    }

    // A tone file in the music folder.
    void tone(const char* name, double seconds, ToneSides sides) {
        ASSERT_TRUE(writeToneFile(folder_.file(QStringLiteral("music/") + name), seconds, sides));
    }
    // A weekday's timetable of set 0; each row (name, time, file) plays its file once, whole, at full
    // volume.
    void writeDay(int weekday, const QList<QStringList>& rows) {
        const QString row = QStringLiteral("\"%1\",\"%2\",\"%3\",\"0\",\"100\",\"%4\"\r\n");
        QString text = QStringLiteral("\"%1\"\r\n").arg(folder_.file("music"));
        for (const QStringList& r : rows) {
            text += row.arg(r[0], r[1], r[2], folder_.file("music/"));
        }
        QFile f(folder_.file(QStringLiteral("table/zvfil%1%2.txt").arg(weekday).arg(0)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(gbk::encode(text));
    }

    // Lays the window out offscreen for the program folder, as zv does, to know where a person would
    // click and read; then starts zv on a clock that reads the moment (Tuesday 23:59:30 unless another is
    // given) a second from now, and records what it plays once its window shows, 12 seconds later at most.
    void startZv(const QDateTime& start = tuesday(QTime(23, 59, 30))) {
        layoutForm_ =
            std::make_unique<Form1>(layoutModule_, Form1Services{layoutMessages_, layoutClock_, layoutPlayer_,
                                                                 layoutLauncher_, folder_.path(), [] {}});
        ASSERT_TRUE(layoutForm_->Form_Load());
        clock_ = std::make_unique<FakedClock>(start, 1.0);
        QProcessEnvironment env = folder_.desktopEnvironment(x_.display());
        sound_.addClientEnvironment(env);
        clock_->addTo(env);
        zv_.setStandardErrorFile(folder_.file("stderr.txt"));
        folder_.start(zv_, env);
        desk_ = std::make_unique<XDesktop>(x_.display());
        window_ = desk_->waitForWindow(u8(kMainTitle), 15000);
        ASSERT_NE(window_, 0u) << "zv's window did not show";
        ASSERT_LT(clock_->now(), start.addSecs(12)) << "zv came up too slowly for the timetable";
        recorder_ = std::make_unique<SinkRecorder>(sound_);
        ASSERT_TRUE(recorder_->start());
    }

    double wallAt(const QDateTime& moment) const { return clock_->wallSecondAt(moment); }
    void recordUntil(const QDateTime& moment) { recorder_->recordUntil(wallAt(moment)); }
    // A click where the widget of the window laid out offscreen lies; the wall-clock second of it.
    double click(const QWidget* widget, const QPoint& at) {
        const QPoint p = widget->mapTo(layoutForm_.get(), at);
        desk_->click(desk_->geometry(window_).topLeft() + p);
        return wallSeconds();
    }
    double click(const QWidget* widget) { return click(widget, widget->rect().center()); }
    void clickMusicEntry(const QString& name) {
        FileListBox* list = layoutForm_->ui.File1;
        const auto found = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        click(list->viewport(), list->visualItemRect(found.first()).center());
    }

    // Where the widget's text lies, a little around it: within a frame drawn in the text's colour.
    ShownPlace placeOf(const QWidget* widget) const {
        const QRect rect(widget->mapTo(layoutForm_.get(), QPoint(0, 0)), widget->size());
        const auto* frame = qobject_cast<const QFrame*>(widget);
        const int margin = frame != nullptr && frame->frameWidth() > 0 ? -frame->frameWidth() - 1 : 6;
        return {rect.adjusted(-margin, -margin, margin, margin), widget->font(), textColour(widget)};
    }
    // Which of the texts the place shows in its colour, read off the screen; empty for none.
    QString shown(const ShownPlace& place, const QStringList& texts) {
        const QImage shot = desk_->grab(window_);
        return readShownText(shot, place.area, texts, place.font, place.colour).text;
    }
    // The status line: which of the texts it shows in the colour of the palette index, each text in the
    // size and place the line gives it.
    QString statusLine(const QStringList& texts, int paletteIndex) {
        const QImage shot = desk_->grab(window_);
        QLabel* line = layoutForm_->ui.Label5;
        ShownText best;
        for (const QString& text : texts) {
            layoutForm_->setStatusLine(text, paletteIndex);
            const ShownText read =
                readShownText(shot, placeOf(line).area, {text}, line->font(), paletteColour(paletteIndex));
            if (read.match > best.match) {
                best = read;
            }
        }
        return best.text;
    }
    QStringList statusTexts() const { return {u8(kHeldNotice), u8(kWednesdayLine), u8(kTuesdayLine)}; }

    // The date, the weekday header and today's weekday mark, read off the screen: the day that zv shows.
    void expectDayShown(const QString& date, int weekday) {
        const Form1Controls& ui = layoutForm_->ui;
        EXPECT_EQ(shown(placeOf(ui.Label7), {u8("2026年3月10日 星期二"), u8("2026年3月11日 星期三")}), date);
        const QString day = ui.Label3[weekday - 1]->text();
        EXPECT_EQ(shown(placeOf(ui.Label6), {u8("星期二"), u8("星期三")}), day) << "the grid's weekday";
        // Today's weekday label is the yellow one.
        for (const int d : {kTuesday, kWednesday}) {
            ShownPlace label = placeOf(ui.Label3[d - 1]);
            label.colour = paletteColour(14);
            EXPECT_EQ(shown(label, {ui.Label3[d - 1]->text()}).isEmpty(), d != weekday)
                << ui.Label3[d - 1]->text().toStdString() << " marked as today";
        }
    }
    QString log() const {
        QFile f(folder_.file("stderr.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    PrivateXServer x_;
    WindowManager wm_;
    NullSinkSoundServer sound_;
    ProgramFolder folder_;
    QProcess zv_;
    std::unique_ptr<FakedClock> clock_;
    std::unique_ptr<XDesktop> desk_;
    unsigned long window_ = 0;
    std::unique_ptr<SinkRecorder> recorder_;
    // The same window, laid out offscreen in this process.
    SharedSettings layoutModule_;
    FakeMessages layoutMessages_;
    FakeClock layoutClock_;
    FakeMediaPlayer layoutPlayer_;
    FakeProcessLauncher layoutLauncher_;
    std::unique_ptr<Form1> layoutForm_;
};

// A 25 s song played at 23:59:45 plays on across midnight. Tuesday's 23:59:52 bell and Wednesday's 0:00:05
// bell wait for its end and ring then, Tuesday's first; Wednesday's 0:00:20 bell rings on its second.
TEST_F(HeldBellsOnScreen, ASongPlaysOnAndTheBellsItHeldRingAtItsEndTheDayBeforesFirst) {
    constexpr double kSong = 25;
    tone("song.wav", kSong, ToneSides::LeftOnly);
    tone("tue.wav", 1.5, ToneSides::Both);
    tone("wed1.wav", 1.5, ToneSides::RightOnly);
    tone("wed2.wav", 1.5, ToneSides::Both);
    writeDay(kTuesday, {{u8("早读"), "6:00", "tue.wav"}, {u8("晚自习"), "23:59:52", "tue.wav"}});
    writeDay(kWednesday, {{u8("早一"), "0:00:05", "wed1.wav"}, {u8("早二"), "0:00:20", "wed2.wav"}});
    startZv();
    const Form1Controls& ui = layoutForm_->ui;

    recordUntil(tuesday(QTime(23, 59, 44)));
    clickMusicEntry("song.wav");
    recordUntil(tuesday(QTime(23, 59, 45)));
    const double pressed = click(ui.Command4[0]);
    recordUntil(tuesday(QTime(23, 59, 55)));
    // zv runs on its own clock: the date it shows is the clock's.
    expectDayShown(u8("2026年3月10日 星期二"), kTuesday);
    EXPECT_EQ(statusLine(statusTexts(), 9), u8(kHeldNotice)) << "Tuesday's bell waits for the song";
    recordUntil(wednesday(QTime(0, 0, 2)));
    expectDayShown(u8("2026年3月11日 星期三"), kWednesday);
    EXPECT_EQ(statusLine(statusTexts(), 9), u8(kHeldNotice)) << "Tuesday's bell waits still";
    recordUntil(wednesday(QTime(0, 0, 17)));
    EXPECT_EQ(statusLine(statusTexts(), 9), u8(kWednesdayLine));
    EXPECT_EQ(shown(placeOf(ui.Text[1][0]), {u8("早读"), u8("早一")}), u8("早一"))
        << "the grid shows Wednesday";
    recordUntil(wednesday(QTime(0, 0, 22)));
    recorder_->stop();
    EXPECT_EQ(zv_.state(), QProcess::Running) << log().toStdString();

    const double onset = recorder_->firstAbove(pressed - 0.5, 0.02, 0);
    ASSERT_GT(onset, 0) << "the song was not heard; zv said: " << log().toStdString();
    ASSERT_LT(onset, pressed + 3);
    // The song sounds on across midnight.
    EXPECT_GT(recorder_->rms(wallAt(tuesday(QTime(23, 59, 58))), wallAt(wednesday(QTime(0, 0, 3)))), 0.06);
    // Nothing rings while it plays; Tuesday's bell (on both sides) right after it, then Wednesday's held
    // bell (on the right only) after Tuesday's.
    const double tue = recorder_->firstAbove(wallAt(tuesday(QTime(23, 59, 50))), kBellLevel, 0);
    ASSERT_GT(tue, 0) << "Tuesday's held bell was not heard";
    const double wed1 = recorder_->firstAbove(tue + 1.55, kBellLevel, 1);
    ASSERT_GT(wed1, 0) << "Wednesday's held bell was not heard";
    const double wed2Due = wallAt(wednesday(QTime(0, 0, 20)));
    const double wed2 = recorder_->firstAbove(wed2Due - 1.5, kBellLevel, 0);
    std::cout << "[ measured ] Tuesday's bell " << std::lround((tue - onset - kSong) * 1000)
              << " ms after the song's end; Wednesday's held bell " << std::lround((wed1 - tue) * 1000)
              << " ms after Tuesday's; the bell after " << std::lround((wed2 - wed2Due) * 1000)
              << " ms after its second\n";
    EXPECT_GT(tue, onset + kSong - 0.1);
    EXPECT_LT(tue, onset + kSong + 0.7);
    EXPECT_LT(wed1, tue + 2.2);
    EXPECT_GT(recorder_->firstAbove(wed1, kBellLevel, 0), wed1 + 1.4)
        << "Wednesday's held bell is not the one heard";
    EXPECT_GT(wed2, wed2Due + SinkRecorder::kEarliestOnset);
    EXPECT_LT(wed2, wed2Due + 0.5);
}

// A loop of one 4 s song goes round across midnight until Wednesday's 0:00:08 bell falls due: the round
// that plays then is played to its end, the loop stops there and the bell rings; the next bell rings on its
// second, with nothing of the loop between.
TEST_F(HeldBellsOnScreen, ALoopEndsWithTheRoundThatPlaysAtTheNewDaysBell) {
    constexpr double kSong = 4;
    tone("song.wav", kSong, ToneSides::LeftOnly);
    tone("bell.wav", 1.5, ToneSides::Both);
    writeDay(kTuesday, {{u8("早读"), "6:00", "bell.wav"}});
    writeDay(kWednesday, {{u8("早一"), "0:00:08", "bell.wav"}, {u8("早二"), "0:00:16", "bell.wav"}});
    startZv();
    const Form1Controls& ui = layoutForm_->ui;

    recordUntil(tuesday(QTime(23, 59, 48)));
    click(ui.Label13);
    clickMusicEntry("song.wav");
    recordUntil(tuesday(QTime(23, 59, 50)));
    const double pressed = click(ui.Command4[0]);
    recordUntil(wednesday(QTime(0, 0, 2)));
    expectDayShown(u8("2026年3月11日 星期三"), kWednesday);
    EXPECT_EQ(statusLine(statusTexts(), 9), u8(kWednesdayLine));
    recordUntil(wednesday(QTime(0, 0, 18)));
    recorder_->stop();
    EXPECT_EQ(zv_.state(), QProcess::Running) << log().toStdString();

    // The rounds of the loop, each after the short silence in which the song starts again.
    const double bell = wallAt(wednesday(QTime(0, 0, 8)));
    const double bellAfter = wallAt(wednesday(QTime(0, 0, 16)));
    std::vector<double> rounds;
    for (const double onset : recorder_->onsets(pressed - 0.5, 0.02, 0.005)) {
        if (onset < bell) {
            rounds.push_back(onset);
        }
    }
    ASSERT_FALSE(rounds.empty()) << "nothing was heard; zv said: " << log().toStdString();
    ASSERT_GT(rounds.back(), wallAt(wednesday(QTime(0, 0)))) << "the loop did not go round past midnight";
    const double roundAtBell = rounds.back();
    const double rang = recorder_->firstAbove(bell - 1.0, kBellLevel);
    ASSERT_GT(rang, 0) << "the bell that ends the loop was not heard";
    std::cout << "[ measured ] " << rounds.size() << " rounds before the bell; it rang "
              << std::lround((rang - roundAtBell - kSong) * 1000)
              << " ms after the end of the round that played at its second\n";
    EXPECT_GT(recorder_->rms(roundAtBell + 0.3, roundAtBell + kSong - 0.3), 0.06) << "the round was cut";
    EXPECT_GT(rang, roundAtBell + kSong - 0.1);
    EXPECT_LT(rang, roundAtBell + kSong + 0.7);
    EXPECT_LT(recorder_->rms(rang + 1.7, bellAfter - 0.2), 0.002) << "the loop went on after the bell";
    const double next = recorder_->firstAbove(bellAfter - 0.5, kBellLevel);
    EXPECT_GT(next, bellAfter + SinkRecorder::kEarliestOnset);
    EXPECT_LT(next, bellAfter + 0.5);
}

// A song paused before midnight stays paused across it until Wednesday's 0:00:05 bell, which ends the
// pause and rings on its second; the song does not come back, and the next bell rings on its second.
TEST_F(HeldBellsOnScreen, APauseEndsAtTheNewDaysBellWhichRingsOnItsSecond) {
    tone("song.wav", 60, ToneSides::LeftOnly);
    tone("bell.wav", 1.5, ToneSides::Both);
    writeDay(kTuesday, {{u8("早读"), "6:00", "bell.wav"}});
    writeDay(kWednesday, {{u8("早一"), "0:00:05", "bell.wav"}, {u8("早二"), "0:00:12", "bell.wav"}});
    startZv();
    const Form1Controls& ui = layoutForm_->ui;

    recordUntil(tuesday(QTime(23, 59, 44)));
    clickMusicEntry("song.wav");
    recordUntil(tuesday(QTime(23, 59, 45)));
    click(ui.Command4[0]);
    recordUntil(tuesday(QTime(23, 59, 50)));
    const double paused = click(ui.Command4[1]);
    recordUntil(wednesday(QTime(0, 0, 2)));
    expectDayShown(u8("2026年3月11日 星期三"), kWednesday);
    EXPECT_EQ(statusLine(statusTexts(), 9), u8(kWednesdayLine));
    recordUntil(wednesday(QTime(0, 0, 14)));
    recorder_->stop();
    EXPECT_EQ(zv_.state(), QProcess::Running) << log().toStdString();

    const double due = wallAt(wednesday(QTime(0, 0, 5)));
    const double dueAfter = wallAt(wednesday(QTime(0, 0, 12)));
    EXPECT_GT(recorder_->rms(paused - 3, paused - 1), 0.06) << "the song did not play before the pause";
    EXPECT_LT(recorder_->rms(paused + 0.5, due - 0.2), 0.002) << "the pause did not hold";
    const double rang = recorder_->firstAbove(due - 1.5, 0.02);
    ASSERT_GT(rang, 0) << "the bell was not heard; zv said: " << log().toStdString();
    std::cout << "[ measured ] the bell that ends the pause: onset " << std::lround((rang - due) * 1000)
              << " ms after its second\n";
    EXPECT_GT(rang, due + SinkRecorder::kEarliestOnset);
    EXPECT_LT(rang, due + 0.5);
    EXPECT_LT(recorder_->rms(rang + 1.8, dueAfter - 0.2), 0.002) << "the song came back";
    const double next = recorder_->firstAbove(dueAfter - 1.5, 0.02);
    EXPECT_GT(next, dueAfter + SinkRecorder::kEarliestOnset);
    EXPECT_LT(next, dueAfter + 0.5);
}

// A 30 s song played at 8:04:45 holds Tuesday's 8:04:50 bell. The clock is set forward ten minutes while
// the song plays, so that, as for the song, the bell's 600 seconds have passed: the status line names the
// bell in the failure colour and the log has one line for it. The report stays past the song's end until
// the next sound, the 8:15:20 bell, which rings on its second; the bell given up is never heard.
TEST_F(HeldBellsOnScreen, ABellHeldPastItsWindowIsSaidUntilTheNextSound) {
    const QString givenUp = u8("铃声“上课”（8:04:50）等待手动播放的音乐超过10分钟，已放弃播放！");
    const QStringList texts = {u8(kHeldNotice), givenUp, u8(kTuesdayLine)};
    tone("song.wav", 30, ToneSides::LeftOnly);
    tone("bell.wav", 1.5, ToneSides::Both);
    writeDay(kTuesday, {{u8("早读"), "6:00", "bell.wav"},
                        {u8("上课"), "8:04:50", "bell.wav"},
                        {u8("下课"), "8:15:20", "bell.wav"}});
    startZv(tuesday(QTime(8, 4, 30)));
    const Form1Controls& ui = layoutForm_->ui;
    auto givenUpLines = [&] { return static_cast<int>(log().count(QStringLiteral("bell given up:"))); };

    recordUntil(tuesday(QTime(8, 4, 44)));
    clickMusicEntry("song.wav");
    recordUntil(tuesday(QTime(8, 4, 45)));
    const double pressed = click(ui.Command4[0]);
    recordUntil(tuesday(QTime(8, 4, 53)));
    EXPECT_EQ(statusLine(texts, 9), u8(kHeldNotice));
    ASSERT_TRUE(clock_->moveOn(600));
    recordUntil(tuesday(QTime(8, 14, 56)));
    EXPECT_EQ(statusLine(texts, kFailureColour).toStdString(), givenUp.toStdString());
    EXPECT_EQ(givenUpLines(), 1) << log().toStdString();
    recordUntil(tuesday(QTime(8, 15, 18)));
    EXPECT_EQ(statusLine(texts, kFailureColour).toStdString(), givenUp.toStdString())
        << "after the song's end";
    recordUntil(tuesday(QTime(8, 15, 22)));
    EXPECT_EQ(statusLine(texts, 9).toStdString(), kTuesdayLine) << "once the next bell rings";
    recorder_->stop();
    EXPECT_EQ(givenUpLines(), 1) << log().toStdString();
    EXPECT_EQ(zv_.state(), QProcess::Running) << log().toStdString();

    const double onset = recorder_->firstAbove(pressed - 0.5, 0.02, 0);
    ASSERT_GT(onset, 0) << "the song was not heard; zv said: " << log().toStdString();
    const double end = recorder_->lastAbove(onset + 32, 0.02);
    EXPECT_NEAR(end - onset, 30, 0.3) << "the song was not played whole";
    const double due = wallAt(tuesday(QTime(8, 15, 20)));
    const double rang = recorder_->firstAbove(onset, kBellLevel);
    std::cout << "[ measured ] the first bell heard after the song began: "
              << std::lround((rang - due) * 1000)
              << " ms after the second of the bell after the one given up\n";
    EXPECT_GT(rang, due + SinkRecorder::kEarliestOnset) << "the bell given up was heard";
    EXPECT_LT(rang, due + 0.5);
}

} // namespace
