// The real zv plays music by hand: two files picked in its list with the mouse play one after the other,
// and the lyrics of the first stand in the window title as the window system shows it.
#include "common/gbk.h"
#include "common/utf8_text.h"
#include "common/weekday.h"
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

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMap>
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

// The main window once it is shown, by its title; empty when it did not come within ten seconds.
QString waitForMainWindow(const QString& display) {
    QString window;
    for (int i = 0; i < 100 && window.isEmpty(); ++i) {
        QThread::msleep(100);
        window = xdotool(display, {"search", "--onlyvisible", "--name", u8("作息时间")}).section('\n', 0, 0);
    }
    return window;
}

// Where the window's client area begins on the screen.
QPoint windowOrigin(const QString& display, const QString& window) {
    QPoint origin;
    for (const QString& line : xdotool(display, {"getwindowgeometry", "--shell", window}).split('\n')) {
        if (line.startsWith("X=")) {
            origin.setX(line.mid(2).toInt());
        } else if (line.startsWith("Y=")) {
            origin.setY(line.mid(2).toInt());
        }
    }
    return origin;
}

// Where a user would click, in the window: the list's entries and the play button, as the window lays
// them out for this program folder.
struct ClickPoints {
    QPoint first;
    QPoint second;
    QPoint play;
    QPoint browse;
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
    return {entry(0), entries > 1 ? entry(1) : QPoint(), layout.ui.Command4[0]->geometry().center(),
            layout.ui.Command1->geometry().center()};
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
    const QString window = waitForMainWindow(x.display());
    ASSERT_FALSE(window.isEmpty()) << "no window; zv said: " << zv.readAllStandardError().toStdString();
    // Qt may still append the application's name to the title on X11; the window's own title comes first.
    EXPECT_TRUE(xdotool(x.display(), {"getwindowname", window}).startsWith(mainCaption));
    const QPoint origin = windowOrigin(x.display(), window);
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

// Where a user would click for the loop: the music list's entries by name, the loop label and the play
// button, as the window lays them out for this program folder.
struct LoopClickPoints {
    QMap<QString, QPoint> entries;
    QPoint loop;
    QPoint play;
};

LoopClickPoints loopClickPointsFor(const QString& programFolder) {
    SharedSettings module;
    FakeMessages messages;
    FakeClock clock(QDateTime::currentDateTime());
    FakeMediaPlayer player;
    FakeProcessLauncher launcher;
    Form1 layout(module, Form1Services{messages, clock, player, launcher, programFolder, [] {}});
    EXPECT_TRUE(layout.Form_Load());
    LoopClickPoints points;
    FileListBox* list = layout.ui.File1;
    for (int i = 0; i < list->count(); ++i) {
        points.entries[list->item(i)->text()] =
            list->viewport()->mapTo(&layout, list->visualItemRect(list->item(i)).center());
    }
    QLabel* loop = layout.ui.Label13;
    points.loop = loop->mapTo(&layout, loop->rect().center());
    points.play = layout.ui.Command4[0]->geometry().center();
    return points;
}

// With 循环播放 on, two songs go round until a bell falls due in the second round: the song that plays
// then is played to its end, the loop stops there, the bell rings at once, and the bell after it rings on
// its own second. The songs sound on one side each and softly (the volume bar stands at half), the bells
// on both sides at full volume, so the recording tells them apart.
TEST(MusicByHand, ALoopEndsWithTheSongThatPlaysWhenABellFallsDueAndTheBellRingsThen) {
    if (!soundToolsAvailable() || QStandardPaths::findExecutable("xdotool").isEmpty()) {
        GTEST_SKIP() << "Xvfb, pulseaudio, parec or xdotool is not installed";
    }
    // The bells must fall on today.
    if (QTime::currentTime() > QTime(23, 58, 30)) {
        GTEST_SKIP() << "too close to midnight";
    }
    constexpr double kSong = 4.0;
    PrivateXServer x;
    NullSinkSoundServer sound;
    ASSERT_TRUE(x.start()) << x.error().toStdString();
    ASSERT_TRUE(sound.start()) << sound.error().toStdString();

    ProgramFolder folder;
    ASSERT_TRUE(writeToneFile(folder.file("music/first.wav"), kSong, ToneSides::LeftOnly));
    ASSERT_TRUE(writeToneFile(folder.file("music/second.wav"), kSong, ToneSides::RightOnly));
    ASSERT_TRUE(writeToneFile(folder.file("music/bell.wav"), 1.5, ToneSides::Both));
    // The held bell falls due 14 s after the play button is pressed: in the second round of the loop
    // unless the first song takes more than 5 s to start; the bell after it 8 s later.
    const QDateTime due = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() + 22);
    const QDateTime dueAfter = due.addSecs(8);
    {
        const QString row = QStringLiteral("\"%1\",\"%2\",\"bell.wav\",\"0\",\"100\",\"%3\"\r\n");
        QString text = QStringLiteral("\"%1\"\r\n").arg(folder.file("music"));
        text += row.arg(u8("早读"), "0:00:01", folder.file("music/"));
        text += row.arg(u8("上课"), due.time().toString("H:mm:ss"), folder.file("music/"));
        text += row.arg(u8("下课"), dueAfter.time().toString("H:mm:ss"), folder.file("music/"));
        QFile table(folder.file(QStringLiteral("table/zvfil%1%2.txt").arg(weekdayNumber(due.date())).arg(0)));
        ASSERT_TRUE(table.open(QIODevice::WriteOnly));
        table.write(gbk::encode(text));
    }
    const LoopClickPoints points = loopClickPointsFor(folder.path());
    ASSERT_TRUE(points.entries.contains("first.wav") && points.entries.contains("second.wav"));

    QProcessEnvironment env = folder.desktopEnvironment(x.display());
    sound.addClientEnvironment(env);
    QProcess zv;
    folder.start(zv, env);
    const QString window = waitForMainWindow(x.display());
    ASSERT_FALSE(window.isEmpty()) << "no window; zv said: " << zv.readAllStandardError().toStdString();
    const QPoint origin = windowOrigin(x.display(), window);
    auto at = [&](const QPoint& p) {
        const QPoint s = origin + p;
        return QStringList{"mousemove", "--sync", QString::number(s.x()), QString::number(s.y())};
    };

    SinkRecorder recorder(sound);
    ASSERT_TRUE(recorder.start());
    xdotool(x.display(), at(points.loop) + QStringList{"click", "1"});
    xdotool(x.display(), at(points.entries["first.wav"]) + QStringList{"click", "1"});
    xdotool(x.display(),
            at(points.entries["second.wav"]) + QStringList{"keydown", "ctrl", "click", "1", "keyup", "ctrl"});
    const double bell = static_cast<double>(due.toSecsSinceEpoch());
    const double bellAfter = static_cast<double>(dueAfter.toSecsSinceEpoch());
    ASSERT_LT(wallSeconds(), bell - 14) << "zv came up too slowly for the timetable written";
    recorder.recordUntil(bell - 14);
    const double pressed = wallSeconds();
    xdotool(x.display(), at(points.play) + QStringList{"click", "1"});
    recorder.recordUntil(bellAfter + 2.5);
    recorder.stop();
    EXPECT_EQ(zv.state(), QProcess::Running) << zv.readAllStandardError().toStdString();
    zv.kill();
    zv.waitForFinished(3000);

    // The loop's songs, by the side they sound on: first (left), second (right), first, second...
    const double onset = recorder.firstAbove(pressed - 0.5, 0.02);
    ASSERT_GT(onset, 0) << "nothing was heard; zv said: " << zv.readAllStandardError().toStdString();
    ASSERT_LT(onset, pressed + 5) << "the first song came too late for the bell to fall in the second round";
    std::vector<double> songs{onset};
    for (int side = 1; songs.size() < 4; side = 1 - side) {
        const double next = recorder.firstAbove(songs.back() + 0.2, 0.02, side);
        if (next < 0 || next > bell) {
            break;
        }
        songs.push_back(next);
    }
    ASSERT_GE(songs.size(), 3u) << "the loop did not go round to its second round before the bell";
    const double songAtBell = songs.back();
    // Only the bells reach 0.35 of full scale; the songs peak at a quarter.
    const double rang = recorder.firstAbove(bell - 1.0, 0.35);
    ASSERT_GT(rang, 0) << "the held bell was not heard";
    std::cout << "[ measured ] the loop's song that played at the bell began "
              << std::lround((songAtBell - onset) * 1000) << " ms into the loop; the bell rang "
              << std::lround((rang - bell) * 1000) << " ms after its second, "
              << std::lround((rang - songAtBell - kSong) * 1000) << " ms after that song's end\n";
    // The song that played at the bell's second was played whole, and the bell rang right after it.
    EXPECT_GT(rang, songAtBell + kSong - 0.1);
    EXPECT_LT(rang, songAtBell + kSong + 0.7);
    EXPECT_GT(recorder.rms(songAtBell + 0.3, songAtBell + kSong - 0.3), 0.06) << "the song was cut";
    // Nothing of the loop after it: silence from the end of the bell to the bell after it.
    EXPECT_LT(recorder.rms(rang + 1.7, bellAfter - 0.2), 0.002) << "the loop went on after the bell";
    // The bell after rings on its second.
    const double next = recorder.firstAbove(bellAfter - 0.5, 0.35);
    ASSERT_GT(next, 0) << "the bell after the held one was not heard";
    std::cout << "[ measured ] the bell after: onset " << std::lround((next - bellAfter) * 1000)
              << " ms after its second\n";
    EXPECT_GT(next, bellAfter + SinkRecorder::kEarliestOnset);
    EXPECT_LT(next, bellAfter + 0.5);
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
    const QString window = waitForMainWindow(x.display());
    ASSERT_FALSE(window.isEmpty()) << "no window; zv said: " << zv.readAllStandardError().toStdString();
    const QPoint origin = windowOrigin(x.display(), window);
    const QPoint entry = origin + points.first;
    xdotool(x.display(), {"mousemove", "--sync", QString::number(entry.x()), QString::number(entry.y()),
                          "click", "--repeat", "2", "--delay", "80", "1"});

    const QString box = waitForShownTitle(x.display(), u8("错误提示"), 5000);
    const QStringList titles = shownTitles(x.display());
    zv.kill();
    zv.waitForFinished(3000);
    EXPECT_FALSE(box.isEmpty()) << titles.join(" | ").toStdString();
}

// The file picked in the open-file dialog of "浏 览" is the one "播 放" plays, with no click in the list
// between: the list shows it selected, and the buttons act on what it shows.
TEST(MusicByHand, AFilePickedWithTheBrowseButtonPlaysFromThePlayButton) {
    if (!soundToolsAvailable() || QStandardPaths::findExecutable("xdotool").isEmpty() ||
        !xWindowToolsAvailable()) {
        GTEST_SKIP() << "Xvfb, pulseaudio, xdotool, xwininfo or xprop is not installed";
    }
    PrivateXServer x;
    NullSinkSoundServer sound;
    ASSERT_TRUE(x.start()) << x.error().toStdString();
    ASSERT_TRUE(sound.start()) << sound.error().toStdString();

    ProgramFolder folder;
    ASSERT_TRUE(writeToneFile(folder.file("music/bell.wav"), 1.0, ToneSides::Both, 0.2));
    ASSERT_TRUE(QDir().mkpath(folder.file("other")));
    const QString picked = folder.file("other/picked.wav");
    ASSERT_TRUE(writeToneFile(picked, 2.0, ToneSides::Both, 0.5));
    const ClickPoints points = clickPointsFor(folder.path(), 1);

    QProcessEnvironment env = folder.desktopEnvironment(x.display());
    sound.addClientEnvironment(env);
    QProcess zv;
    folder.start(zv, env);
    const QString window = waitForMainWindow(x.display());
    ASSERT_FALSE(window.isEmpty()) << "no window; zv said: " << zv.readAllStandardError().toStdString();
    const QPoint origin = windowOrigin(x.display(), window);
    auto click = [&](const QPoint& p) {
        const QPoint s = origin + p;
        xdotool(x.display(),
                {"mousemove", "--sync", QString::number(s.x()), QString::number(s.y()), "click", "1"});
    };

    click(points.browse);
    // The dialog is up once the program shows a second window; its file name box has the focus.
    const QStringList shown = shownTitlesOf(x.display(), zv.processId(), 2, 10000);
    ASSERT_EQ(shown.size(), 2) << shown.join(" | ").toStdString();
    QThread::msleep(300);
    xdotool(x.display(), {"type", "--delay", "10", picked});
    xdotool(x.display(), {"key", "Return"});
    QStringList after;
    for (int i = 0; i < 50 && after.size() != 1; ++i) {
        QThread::msleep(100);
        after = shownTitlesOf(x.display(), zv.processId(), 1, 0);
    }
    ASSERT_EQ(after.size(), 1) << "the dialog stayed: " << after.join(" | ").toStdString();

    SinkRecorder recorder(sound);
    ASSERT_TRUE(recorder.start());
    recorder.pump(200);
    const double pressed = wallSeconds();
    click(points.play);
    recorder.recordUntil(pressed + 4.0);
    recorder.stop();
    zv.kill();
    zv.waitForFinished(3000);

    const double onset = recorder.firstAbove(pressed - 0.5, 0.02);
    ASSERT_GT(onset, 0) << "nothing was heard; zv said: " << zv.readAllStandardError().toStdString();
    EXPECT_LT(onset - pressed, 3.0);
    // The picked file's level, at the volume bar's middle, not the music folder's quieter bell.
    EXPECT_NEAR(recorder.rms(onset + 0.3, onset + 1.3), 0.5 / std::sqrt(2.0) * 0.5, 0.03);
}

} // namespace
