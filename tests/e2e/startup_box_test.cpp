// The real zv reports a damaged mute file or timetable in a box at start-up, and rings its bells while the
// box waits for an answer.
#include "common/gbk.h"
#include "common/weekday.h"
#include "tests/e2e/program_folder.h"
#include "tests/e2e/sound_servers.h"
#include "tests/e2e/x_windows.h"

#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/stat.h>

namespace {

TEST(StartupBox, ADamagedFileIsReportedWhileTheBellsRingOn) {
    if (!soundToolsAvailable() || !xWindowToolsAvailable()) {
        GTEST_SKIP() << "Xvfb, pulseaudio, parec, xprop or xwininfo is not installed";
    }
    enum class Damage { MuteFilePipe, TimetableOver150Rows };
    for (const Damage damage : {Damage::MuteFilePipe, Damage::TimetableOver150Rows}) {
        SCOPED_TRACE(damage == Damage::MuteFilePipe ? "mute file" : "timetable");
        if (QTime::currentTime() > QTime(23, 59, 30)) {
            GTEST_SKIP() << "too close to midnight";
        }
        PrivateXServer x;
        ASSERT_TRUE(x.start()) << x.error().toStdString();
        NullSinkSoundServer sound;
        ASSERT_TRUE(sound.start()) << sound.error().toStdString();

        ProgramFolder folder;
        if (damage == Damage::MuteFilePipe) {
            // A named pipe in place of the mute file: it once held the program up for good.
            ASSERT_EQ(::mkfifo(QFile::encodeName(folder.file("jyshj.txt")).constData(), 0600), 0);
        }
        ASSERT_TRUE(writeToneFile(folder.file("music/tone.wav"), 3));
        const QDateTime due = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() + 6);
        QString text = QStringLiteral("\"%1\"\r\n\"%2\",\"%3\",\"tone.wav\",\"2\",\"100\",\"%4\"\r\n")
                           .arg(folder.file("music"), QString::fromUtf8("上课"),
                                due.time().toString("H:mm:ss"), folder.file("music/"));
        if (damage == Damage::TimetableOver150Rows) {
            // 151 rows: the bell is the first of them.
            for (int k = 2; k <= 151; ++k) {
                text += QStringLiteral("\"%1\",\"\",\"none.wav\",\"1\",\"100\",\"%2\"\r\n")
                            .arg(k)
                            .arg(folder.file("music/"));
            }
        }
        QFile table(folder.file(QStringLiteral("table/zvfil%1%2.txt").arg(weekdayNumber(due.date())).arg(0)));
        ASSERT_TRUE(table.open(QIODevice::WriteOnly));
        table.write(gbk::encode(text));
        table.close();

        SinkRecorder recorder(sound);
        ASSERT_TRUE(recorder.start());
        QProcessEnvironment env = folder.desktopEnvironment(x.display());
        sound.addClientEnvironment(env);
        QProcess zv;
        folder.start(zv, env);

        // The box is there, as the window system shows it (the program's name may follow the title).
        const QString title = waitForShownTitle(x.display(), QString::fromUtf8("错误提示"), 5000);
        EXPECT_FALSE(title.isEmpty()) << shownTitles(x.display()).join(" | ").toStdString();

        recorder.recordUntil(static_cast<double>(due.toSecsSinceEpoch()) + 2.5);
        recorder.stop();
        const double onset = recorder.firstAbove(static_cast<double>(due.toSecsSinceEpoch()) - 2, 0.02);
        ASSERT_GT(onset, 0) << "no bell was heard; zv said: " << zv.readAllStandardError().toStdString();
        std::cout << "[ measured ] onset " << std::lround((onset - due.toSecsSinceEpoch()) * 1000)
                  << " ms after the second, with the box open\n";
        EXPECT_LT(onset - due.toSecsSinceEpoch(), 0.5);
        // Nobody answered: the box is still open and the program runs.
        EXPECT_FALSE(waitForShownTitle(x.display(), QString::fromUtf8("错误提示"), 0).isEmpty());
        EXPECT_EQ(zv.state(), QProcess::Running);
        zv.kill();
        zv.waitForFinished(3000);
    }
}

} // namespace
