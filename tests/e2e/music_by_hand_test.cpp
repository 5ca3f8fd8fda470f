// The real zv plays music by hand: two files picked in its list with the mouse play one after the other,
// and the lyrics of the first stand in the window title as the window system shows it.
#include "common/utf8_text.h"
#include "engine/form1.h"
#include "platform/fake_clock.h"
#include "platform/fake_media_player.h"
#include "platform/fake_messages.h"
#include "platform/fake_process_launcher.h"
#include "platform/file_list_box.h"
#include "tests/e2e/program_folder.h"
#include "tests/e2e/sound_servers.h"
#include "tests/e2e/x_windows.h"
#include "tests/fixtures/child_processes.h"

#include <QFile>
#include <QPushButton>
#include <QStandardPaths>
#include <QThread>
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>

namespace {

// Runs xdotool against the display and returns what it printed.
QString xdotool(const QString& display, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    env.insert("LC_ALL", "C.UTF-8");
    p.setProcessEnvironment(env);
    endWithTheTest(p);
    p.start("xdotool", args);
    p.waitForFinished(5000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Where a user would click, in the window: the list's entries and the play button, as the window lays
// them out for this program folder.
struct ClickPoints {
    QPoint first;
    QPoint second;
    QPoint play;
};

ClickPoints clickPointsFor(const QString& programFolder, int entries = 2) {
    SharedSettings module;
    FakeMessages messages;
    FakeClock clock(QDateTime::currentDateTime());
    FakeMediaPlayer player;
    FakeProcessLauncher launcher;
    Form1 layout(module, Form1Services{messages, clock, player, launcher, programFolder, [] {}});
    EXPECT_TRUE(layout.Form_Load());
    FileListBox* list = layout.ui.File1;
    auto entry = [&](int i) {
        return list->viewport()->mapTo(&layout, list->visualItemRect(list->item(i)).center());
    };
    EXPECT_EQ(list->count(), entries);
    return {entry(0), entries > 1 ? entry(1) : QPoint(), layout.ui.Command4[0]->geometry().center()};
}

TEST(MusicByHand, TwoFilesPickedWithTheMousePlayInOrderWithTheFirstOnesLyricsInTheTitle) {
    if (!soundToolsAvailable() || QStandardPaths::findExecutable("xdotool").isEmpty()) {
        GTEST_SKIP() << "Xvfb, pulseaudio, parec or xdotool is not installed";
    }
    PrivateXServer x;
    NullSinkSoundServer sound;
    ASSERT_TRUE(x.start()) << x.error().toStdString();
    ASSERT_TRUE(sound.start()) << sound.error().toStdString();

    ProgramFolder folder;
    // Two levels, so that the recording tells which file sounds when.
    ASSERT_TRUE(writeToneFile(folder.file("music/first.wav"), 2.0, ToneSides::Both, 0.5));
    ASSERT_TRUE(writeToneFile(folder.file("music/second.wav"), 2.0, ToneSides::Both, 0.2));
    QFile lyrics(folder.file("music/first.lrc"));
    ASSERT_TRUE(lyrics.open(QIODevice::WriteOnly));
    lyrics.write(u8("[ti:晨曲]\r\n[00:00.50]第一行歌词\r\n").toUtf8());
    lyrics.close();
    const ClickPoints points = clickPointsFor(folder.path());

    QProcessEnvironment env = folder.desktopEnvironment(x.display());
    sound.addClientEnvironment(env);
    QProcess zv;
    folder.start(zv, env);

    const QString mainCaption = u8("实验小学Belvora(第一套作息时间)");
    QString window;
    for (int i = 0; i < 100 && window.isEmpty(); ++i) {
        QThread::msleep(100);
        window =
            xdotool(x.display(), {"search", "--onlyvisible", "--name", u8("作息时间")}).section('\n', 0, 0);
    }
    ASSERT_FALSE(window.isEmpty()) << "no window; zv said: " << zv.readAllStandardError().toStdString();
    // Qt may still append the application's name to the title on X11; the window's own title comes first.
    EXPECT_TRUE(xdotool(x.display(), {"getwindowname", window}).startsWith(mainCaption));
    QPoint origin;
    for (const QString& line : xdotool(x.display(), {"getwindowgeometry", "--shell", window}).split('\n')) {
        if (line.startsWith("X=")) {
            origin.setX(line.mid(2).toInt());
        } else if (line.startsWith("Y=")) {
            origin.setY(line.mid(2).toInt());
        }
    }
    auto at = [&](const QPoint& p) {
        const QPoint s = origin + p;
        return QStringList{"mousemove", "--sync", QString::number(s.x()), QString::number(s.y())};
    };

    SinkRecorder recorder(sound);
    ASSERT_TRUE(recorder.start());
    // The second entry first, then the first with Ctrl: the list's order plays, not the clicks'.
    xdotool(x.display(), at(points.second) + QStringList{"click", "1"});
    xdotool(x.display(), at(points.first) + QStringList{"keydown", "ctrl", "click", "1", "keyup", "ctrl"});
    recorder.pump(200);
    const double pressed = wallSeconds();
    xdotool(x.display(), at(points.play) + QStringList{"click", "1"});

    // The title while the first file plays, as the window system has it.
    const QString lyricTitle = u8("实验小学Belvora——第一行歌词");
    QStringList titles;
    while (wallSeconds() < pressed + 4.0 && (titles.isEmpty() || !titles.last().startsWith(lyricTitle))) {
        recorder.pump(100);
        titles << xdotool(x.display(), {"getwindowname", window});
    }
    recorder.recordUntil(pressed + 9.0);
    recorder.stop();
    const QString titleAfter = xdotool(x.display(), {"getwindowname", window});
    zv.kill();
    zv.waitForFinished(3000);

    const double onset = recorder.firstAbove(pressed - 0.5, 0.02);
    ASSERT_GT(onset, 0) << "nothing was heard; zv said: " << zv.readAllStandardError().toStdString();
    // The first play of a fresh process on a busy machine may take a while; the order is what counts here.
    EXPECT_LT(onset - pressed, 3.0);
    const double end = recorder.lastAbove(pressed + 9.0, 0.004);
    std::cout << "[ measured ] first sound " << std::lround((onset - pressed) * 1000)
              << " ms after the click, both over after " << std::lround((end - onset) * 1000) << " ms\n";
    // First the louder file for its two seconds, then the quieter one for its two, then silence.
    const double first = recorder.rms(onset + 0.3, onset + 1.6);
    const double secondOnset = recorder.firstAbove(onset + 2.1, 0.02);
    ASSERT_GT(secondOnset, 0) << "the second file was not heard";
    EXPECT_LT(secondOnset, onset + 3.5);
    const double second = recorder.rms(secondOnset + 0.3, secondOnset + 1.6);
    // Music by hand plays at the volume bar's level; the knob starts in the bar's middle, half volume.
    // A sine of peak a has an RMS of a / sqrt(2).
    EXPECT_NEAR(first, 0.5 / std::sqrt(2.0) * 0.5, 0.03);
    EXPECT_NEAR(second, 0.2 / std::sqrt(2.0) * 0.5, 0.015);
    EXPECT_NEAR(first / second, 2.5, 0.5);
    EXPECT_GT(end, secondOnset + 1.8);
    EXPECT_LT(end, secondOnset + 2.3);

    EXPECT_TRUE(std::any_of(titles.begin(), titles.end(), [&](const QString& t) {
        return t.startsWith(lyricTitle);
    })) << titles.join(" | ").toStdString();
    EXPECT_TRUE(titleAfter.startsWith(mainCaption)) << titleAfter.toStdString();
}

// A double click on a sound whose name a timetable file cannot hold brings up the error box at once,
// instead of a grid row that would be saved under another name.
TEST(MusicByHand, ADoubleClickOnANameTheTimetableCannotHoldShowsTheErrorBox) {
    if (!soundToolsAvailable() || QStandardPaths::findExecutable("xdotool").isEmpty() ||
        !xWindowToolsAvailable()) {
        GTEST_SKIP() << "Xvfb, pulseaudio, xdotool, xwininfo or xprop is not installed";
    }
    PrivateXServer x;
    NullSinkSoundServer sound;
    ASSERT_TRUE(x.start()) << x.error().toStdString();
    ASSERT_TRUE(sound.start()) << sound.error().toStdString();

    ProgramFolder folder;
    ASSERT_TRUE(writeToneFile(folder.file(u8("music/say \"hi\".wav")), 1.0, ToneSides::Both, 0.2));
    const ClickPoints points = clickPointsFor(folder.path(), 1);

    QProcessEnvironment env = folder.desktopEnvironment(x.display());
    sound.addClientEnvironment(env);
    QProcess zv;
    folder.start(zv, env);
    QString window;
    for (int i = 0; i < 100 && window.isEmpty(); ++i) {
        QThread::msleep(100);
        window =
            xdotool(x.display(), {"search", "--onlyvisible", "--name", u8("作息时间")}).section('\n', 0, 0);
    }
    ASSERT_FALSE(window.isEmpty()) << "no window; zv said: " << zv.readAllStandardError().toStdString();
    QPoint origin;
    for (const QString& line : xdotool(x.display(), {"getwindowgeometry", "--shell", window}).split('\n')) {
        if (line.startsWith("X=")) {
            origin.setX(line.mid(2).toInt());
        } else if (line.startsWith("Y=")) {
            origin.setY(line.mid(2).toInt());
        }
    }
    const QPoint entry = origin + points.first;
    xdotool(x.display(), {"mousemove", "--sync", QString::number(entry.x()), QString::number(entry.y()),
                          "click", "--repeat", "2", "--delay", "80", "1"});

    const QString box = waitForShownTitle(x.display(), u8("错误提示"), 5000);
    const QStringList titles = shownTitles(x.display());
    zv.kill();
    zv.waitForFinished(3000);
    EXPECT_FALSE(box.isEmpty()) << titles.join(" | ").toStdString();
}

} // namespace
