// The real zv with a school's sound unzipped from a Windows archive, its name left in GBK bytes: the music
// list in the window shows it by its name, the status line finds it, and the timetable row that names it
// (as GBK text, as every timetable does) rings on its second, heard through a recorded sound server.
#include "common/gbk.h"
#include "common/utf8_text.h"
#include "common/weekday.h"
#include "platform/file_list_box.h"
#include "platform/fonts.h"
#include "tests/e2e/program_folder.h"
#include "tests/e2e/shown_text.h"
#include "tests/e2e/sound_servers.h"
#include "tests/e2e/x_desktop.h"
#include "tests/fixtures/form_fixture.h"

#include <QDateTime>
#include <QFile>
#include <QThread>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <iostream>
#include <unistd.h>

namespace {

const char* const kMainTitle = "实验小学Belvora(第一套作息时间)";
const char* const kMissing = "当前要播放的声音文件不存在，无法播放，请重新设置！";
// The music list's text and the status line's usual text are drawn in palette colour 9.
const QColor kBlue(0, 0, 255);
const QColor kWhite(255, 255, 255);

// Removes a file by the bytes of its name when the test ends, however it ends: the program folder's own
// clean-up reads names as UTF-8 and could not reach it.
struct RemovedAtEnd {
    QByteArray path;
    ~RemovedAtEnd() { ::unlink(path.constData()); }
};

// Where the list's first entry lies in the window and how its text is drawn: the same window, laid out
// here offscreen over a folder whose one sound has the same name in UTF-8.
struct EntryLook {
    QRect place;
    QFont font;
};

EntryLook firstEntryLook(const QString& name) {
    FormFixture f;
    f.folder.write(QStringLiteral("music/") + name, "RIFF");
    EXPECT_TRUE(f.load());
    FileListBox* list = f.form->ui.File1;
    EXPECT_EQ(list->count(), 1);
    if (list->count() < 1) {
        return {};
    }
    const QRect item = list->visualItemRect(list->item(0));
    return {QRect(list->viewport()->mapTo(f.form.get(), item.topLeft()), item.size()), list->font()};
}

TEST(GbkNames, AFileNamedInGbkBytesIsListedInTheWindowAndItsRowRingsOnItsSecond) {
    if (!soundToolsAvailable()) {
        GTEST_SKIP() << "Xvfb, pulseaudio or parec is not installed";
    }
    // The bell must fall on today; a run across midnight would test the day change instead.
    if (QTime::currentTime() > QTime(23, 59, 20)) {
        GTEST_SKIP() << "too close to midnight";
    }
    PrivateXServer x;
    NullSinkSoundServer sound;
    ASSERT_TRUE(x.start()) << x.error().toStdString();
    ASSERT_TRUE(sound.start()) << sound.error().toStdString();

    const QString name = u8("上课.wav");
    ProgramFolder folder;
    ASSERT_EQ(gbk::encode(name), QByteArray("\xC9\xCF\xBF\xCE.wav"));
    const RemovedAtEnd gbkFile{QFile::encodeName(folder.file("music")) + "/" + gbk::encode(name)};
    ASSERT_TRUE(writeToneFile(folder.file("music/made.wav"), 8));
    ASSERT_EQ(
        ::rename(QFile::encodeName(folder.file("music/made.wav")).constData(), gbkFile.path.constData()), 0);

    constexpr int kDuration = 5;
    const QDateTime due = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() + 8);
    const QString row = QStringLiteral("\"%1\",\"%2\",\"%3\",\"%4\",\"100\",\"%5\"\r\n");
    // A first row long past, so the bell is row 2 and could also start late if zv came up slowly.
    QString table = QStringLiteral("\"%1\"\r\n").arg(folder.file("music"));
    table += row.arg(u8("早读"), "0:00:01", name, "1", folder.file("music/"));
    table += row.arg(u8("上课"), due.time().toString("H:mm:ss"), name, QString::number(kDuration),
                     folder.file("music/"));
    QFile f(folder.file(QStringLiteral("table/zvfil%1%2.txt").arg(weekdayNumber(due.date())).arg(0)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(gbk::encode(table));
    f.close();
    const EntryLook entry = firstEntryLook(name);
    ASSERT_FALSE(entry.place.isEmpty());

    SinkRecorder recorder(sound);
    ASSERT_TRUE(recorder.start());
    QProcessEnvironment env = folder.desktopEnvironment(x.display());
    sound.addClientEnvironment(env);
    QProcess zv;
    folder.start(zv, env);
    XDesktop desk(x.display());
    const unsigned long main = desk.waitForWindow(u8(kMainTitle), 15000);
    ASSERT_NE(main, 0u) << "zv's window did not show: " << zv.readAllStandardError().toStdString();

    // The status line, in its usual colour or in the failure colour, and the list's entry, as a person
    // at the screen reads them.
    const QString today = weekdayLabel(weekdayNumber(QDate::currentDate()));
    const QString usual =
        u8("系统正在按%1的设置运行，您现在可修改%2的设置！保存数据后生效！").arg(today, today);
    ShownText status;
    ShownText listed;
    for (const double until = wallSeconds() + 5; wallSeconds() < until && listed.text.isEmpty();) {
        recorder.pump(100);
        const QImage shot = desk.grab(main);
        status = readShownText(shot, shot.rect(), {usual}, songFont(9), kBlue);
        if (status.text.isEmpty()) {
            status = readShownText(shot, shot.rect(), {u8(kMissing)}, songFont(9), kWhite);
        }
        listed = readShownText(shot, entry.place.adjusted(-4, -4, 4, 4), {name}, entry.font, kBlue);
    }
    std::cout << "[ read     ] status: " << status.text.toStdString() << " (match " << status.match
              << "); list: " << listed.text.toStdString() << " (match " << listed.match << ")\n";
    EXPECT_EQ(listed.text, name) << "the list does not show the file";
    EXPECT_EQ(status.text, usual) << "the status line does not find the file";

    const double second = static_cast<double>(due.toSecsSinceEpoch());
    recorder.recordUntil(second + kDuration + 1.5);
    recorder.stop();
    EXPECT_EQ(zv.state(), QProcess::Running) << zv.readAllStandardError().toStdString();
    zv.kill();
    zv.waitForFinished(3000);

    const double onset = recorder.firstAbove(second - 1.5, 0.02);
    ASSERT_GT(onset, 0) << "the bell was not heard";
    std::cout << "[ measured ] onset " << std::lround((onset - second) * 1000) << " ms after the second\n";
    EXPECT_GT(onset - second, SinkRecorder::kEarliestOnset);
    EXPECT_LT(onset - second, 0.5);
    // Heard at full level (a sine of peak 0.5) until its fade, and cut at its duration.
    EXPECT_NEAR(recorder.rms(second + 0.3, second + 1.8), 0.5 / std::sqrt(2.0), 0.05);
    EXPECT_LT(recorder.rms(second + kDuration + 0.7, second + kDuration + 1.4), 0.001);
}

} // namespace
