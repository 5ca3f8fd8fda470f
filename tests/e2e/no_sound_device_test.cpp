// The real zv on a machine without a sound card, whose sound server is not there yet and later goes away
// in the middle of a bell: each bell that cannot be heard says so in the status line, as a person at the
// screen reads it, and once in the log; once a server runs at the address zv was given, the next bell
// rings on its second and the line is the usual one again.
#include "common/gbk.h"
#include "common/utf8_text.h"
#include "common/weekday.h"
#include "platform/fonts.h"
#include "tests/e2e/program_folder.h"
#include "tests/e2e/shown_text.h"
#include "tests/e2e/sound_outputs.h"
#include "tests/e2e/sound_servers.h"
#include "tests/e2e/x_desktop.h"

#include <QDateTime>
#include <QFile>
#include <QThread>
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

namespace {

const char* const kMainTitle = "实验小学Belvora(第一套作息时间)";
const char* const kNoDevice = "没有可用的声音设备，铃声无法播放，请检查音箱和声音设置！";
// The status line's colours: the failure colour, and the usual blue.
const QColor kFailureColour(255, 255, 255);
const QColor kUsualColour(0, 0, 255);

void waitUntil(double wallSecond) {
    while (wallSeconds() < wallSecond) {
        QThread::msleep(20);
    }
}

class NoSoundDevice : public ::testing::Test {
protected:
    void SetUp() override {
        if (!soundToolsAvailable()) {
            GTEST_SKIP() << "Xvfb, pulseaudio or parec is not installed";
        }
        // The bells must fall on today; a run across midnight would test the day change instead.
        if (QTime::currentTime() > QTime(23, 59)) {
            GTEST_SKIP() << "too close to midnight";
        }
        ASSERT_TRUE(x_.start()) << x_.error().toStdString();
    }

    // What the status line shows in a picture of the window, read off in the colour given. Reading takes
    // far longer than taking the picture, longer than the bells wait on a slow machine: the pictures are
    // taken at the moments that matter and read once the bells are over.
    QString statusLine(const QImage& shot, const QColor& colour) {
        const QString today = weekdayLabel(weekdayNumber(QDate::currentDate()));
        const QStringList candidates = {
            u8(kNoDevice),
            u8("当前要播放的声音文件无法播放，请重新设置！"),
            u8("当前要播放的声音文件不存在，无法播放，请重新设置！"),
            u8("系统正在按%1的设置运行，您现在可修改%2的设置！保存数据后生效！").arg(today, today),
        };
        const ShownText shown = readShownText(shot, shot.rect(), candidates, songFont(9), colour);
        std::cout << "[ read     ] " << shown.text.toStdString() << " (match " << shown.match << ")\n";
        return shown.text;
    }

    // What zv has logged.
    QString log() const {
        QFile f(folder_.file("stderr.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Its lines about sounds not heard for want of a sound device.
    int noSoundLines() const { return static_cast<int>(log().count(QStringLiteral("no sound output:"))); }

    // The onset of the bell due at the second, relative to it; negative seconds below -1 for none.
    static double onsetAfter(const SinkRecorder& recorder, double second) {
        const double onset = recorder.firstAbove(second - 1.5, 0.02);
        return onset < 0 ? -100 : onset - second;
    }

    PrivateXServer x_;
    NullSinkSoundServer server_; // started by the test once zv runs: zv is given its address all along
    ProgramFolder folder_;
};

TEST_F(NoSoundDevice, EachBellNotHeardSaysSoAndTheNextRingsOnItsSecondOnceAServerRuns) {
    ASSERT_TRUE(writeToneFile(folder_.file("music/tone.wav"), 8));
    // Bell 1 comes before any server runs; the server goes away in the middle of bell 2, which lasts 6
    // seconds, and runs again before bell 3. A slow machine takes seconds to bring zv up.
    const QDateTime bell1 = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() + 12);
    const QDateTime bell2 = bell1.addSecs(9);
    const QDateTime bell3 = bell2.addSecs(12);
    const QString row = QStringLiteral("\"%1\",\"%2\",\"tone.wav\",\"%3\",\"100\",\"%4\"\r\n");
    QString table = QStringLiteral("\"%1\"\r\n").arg(folder_.file("music"));
    table += row.arg(u8("早读"), "0:00:01", "1", folder_.file("music/"));
    table += row.arg(u8("上课"), bell1.time().toString("H:mm:ss"), "2", folder_.file("music/"));
    table += row.arg(u8("下课"), bell2.time().toString("H:mm:ss"), "6", folder_.file("music/"));
    table += row.arg(u8("上课"), bell3.time().toString("H:mm:ss"), "2", folder_.file("music/"));
    QFile f(folder_.file(QStringLiteral("table/zvfil%1%2.txt").arg(weekdayNumber(bell1.date())).arg(0)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(gbk::encode(table));
    f.close();

    QProcessEnvironment env = folder_.desktopEnvironment(x_.display());
    server_.addClientEnvironment(env);
    addNoSoundCardEnvironment(env);
    QProcess zv;
    zv.setStandardErrorFile(folder_.file("stderr.txt"));
    folder_.start(zv, env);
    XDesktop desk(x_.display());
    const unsigned long main = desk.waitForWindow(u8(kMainTitle), 15000);
    ASSERT_NE(main, 0u) << "zv's window did not show";
    const double t1 = static_cast<double>(bell1.toSecsSinceEpoch());
    const double t2 = static_cast<double>(bell2.toSecsSinceEpoch());
    const double t3 = static_cast<double>(bell3.toSecsSinceEpoch());
    ASSERT_LT(wallSeconds(), t1 - 1) << "zv came up too slowly for the first bell";
    // The usual line, as the window shows it just before the first bell.
    waitUntil(t1 - 0.5);
    const QImage beforeBell1 = desk.grab(main);

    // No server: the bell says the device is missing, once in the log.
    waitUntil(t1 + 1.5);
    const QImage afterBell1 = desk.grab(main);
    EXPECT_EQ(noSoundLines(), 1) << log().toStdString();

    // A server starts at zv's address: the next bell rings on its second, and the line is the usual one.
    ASSERT_TRUE(server_.start()) << server_.error().toStdString();
    auto recorder = std::make_unique<SinkRecorder>(server_);
    ASSERT_TRUE(recorder->start());
    recorder->recordUntil(t2 + 1);
    const QImage duringBell2 = desk.grab(main);
    recorder->stop();
    double onset = onsetAfter(*recorder, t2);
    std::cout << "[ measured ] bell 2: onset " << std::lround(onset * 1000) << " ms after its second\n";
    EXPECT_GT(onset, SinkRecorder::kEarliestOnset);
    EXPECT_LT(onset, 0.25);

    // The server goes away in the middle of the bell: the line blames the device, not the file.
    server_.stop();
    QThread::msleep(1000);
    ASSERT_LT(wallSeconds(), t2 + 6) << "the bell was over before the server went away";
    const QImage serverGone = desk.grab(main);
    EXPECT_EQ(noSoundLines(), 2) << log().toStdString();

    // Back again before the next bell, which rings on its second with the usual line.
    ASSERT_TRUE(server_.start()) << server_.error().toStdString();
    recorder = std::make_unique<SinkRecorder>(server_);
    ASSERT_TRUE(recorder->start());
    recorder->recordUntil(t3 + 1);
    const QImage duringBell3 = desk.grab(main);
    recorder->stop();
    onset = onsetAfter(*recorder, t3);
    std::cout << "[ measured ] bell 3: onset " << std::lround(onset * 1000) << " ms after its second\n";
    EXPECT_GT(onset, SinkRecorder::kEarliestOnset);
    EXPECT_LT(onset, 0.25);
    EXPECT_EQ(noSoundLines(), 2) << log().toStdString();
    EXPECT_EQ(zv.state(), QProcess::Running);
    zv.kill();
    zv.waitForFinished(3000);

    const QString usual = statusLine(beforeBell1, kUsualColour);
    ASSERT_FALSE(usual.isEmpty()) << "the usual line could not be read";
    EXPECT_EQ(statusLine(afterBell1, kFailureColour).toStdString(), kNoDevice);
    EXPECT_EQ(statusLine(duringBell2, kUsualColour).toStdString(), usual.toStdString());
    EXPECT_EQ(statusLine(serverGone, kFailureColour).toStdString(), kNoDevice);
    EXPECT_EQ(statusLine(duringBell3, kUsualColour).toStdString(), usual.toStdString());
}

} // namespace
