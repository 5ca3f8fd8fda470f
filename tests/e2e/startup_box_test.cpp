// The real zv reports a damaged mute file, a damaged timetable, an options file it cannot use or a close
// request that cannot reach it in a box at start-up, and rings its bells while the box waits for an answer.
#include "common/gbk.h"
#include "common/weekday.h"
#include "tests/e2e/program_folder.h"
#include "tests/e2e/sound_servers.h"
#include "tests/e2e/x_windows.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/stat.h>

namespace {

// What is wrong in the program folder at the start.
struct Damage {
    // A named pipe in place of a file the start-up reads (a path in the program folder): it once held the
    // program up for good. Null for none.
    const char* pipeName = nullptr;
    // Rows after the bell's row in today's timetable.
    int rowsAfterTheBell = 0;
    // A runtime folder whose path leaves no room for the close request's socket.
    bool runtimeFolderTooLong = false;
};

// A private runtime folder in the program folder, so deep that no socket fits in its "belvora" folder.
QString tooLongRuntimeFolder(const ProgramFolder& folder) {
    QString path = folder.file("run");
    while (QFile::encodeName(path + "/belvora/x").size() <= 108) {
        path += "/deeper";
    }
    EXPECT_TRUE(QDir().mkpath(path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void reportedWhileTheBellsRingOn(const Damage& damage) {
    if (!soundToolsAvailable() || !xWindowToolsAvailable()) {
        GTEST_SKIP() << "Xvfb, pulseaudio, parec, xprop or xwininfo is not installed";
    }
    if (QTime::currentTime() > QTime(23, 59, 30)) {
        GTEST_SKIP() << "too close to midnight";
    }
    PrivateXServer x;
    ASSERT_TRUE(x.start()) << x.error().toStdString();
    NullSinkSoundServer sound;
    ASSERT_TRUE(sound.start()) << sound.error().toStdString();

    ProgramFolder folder;
    if (damage.pipeName != nullptr) {
        const QString pipe = folder.file(QString::fromUtf8(damage.pipeName));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(pipe).path()));
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    }
    ASSERT_TRUE(writeToneFile(folder.file("music/tone.wav"), 3));
    const QDateTime due = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() + 6);
    QString text = QStringLiteral("\"%1\"\r\n\"%2\",\"%3\",\"tone.wav\",\"2\",\"100\",\"%4\"\r\n")
                       .arg(folder.file("music"), QString::fromUtf8("上课"), due.time().toString("H:mm:ss"),
                            folder.file("music/"));
    for (int k = 1; k <= damage.rowsAfterTheBell; ++k) {
        text += QStringLiteral("\"%1\",\"\",\"none.wav\",\"1\",\"100\",\"%2\"\r\n")
                    .arg(k + 1)
                    .arg(folder.file("music/"));
    }
    QFile table(folder.file(QStringLiteral("table/zvfil%1%2.txt").arg(weekdayNumber(due.date())).arg(0)));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write(gbk::encode(text));
    table.close();

    SinkRecorder recorder(sound);
    ASSERT_TRUE(recorder.start());
    QProcessEnvironment env = folder.desktopEnvironment(x.display());
    sound.addClientEnvironment(env);
    if (damage.runtimeFolderTooLong) {
        env.insert("XDG_RUNTIME_DIR", tooLongRuntimeFolder(folder));
    }
    QProcess zv;
    // Kept in a file: nothing reads the program's output while the test records.
    const QString log = folder.file("zv-log.txt");
    zv.setStandardErrorFile(log);
    folder.start(zv, env);

    // The box is there, as the window system shows it (the program's name may follow the title).
    const QString title = waitForShownTitle(x.display(), QString::fromUtf8("错误提示"), 5000);
    EXPECT_FALSE(title.isEmpty()) << shownTitles(x.display()).join(" | ").toStdString();

    recorder.recordUntil(static_cast<double>(due.toSecsSinceEpoch()) + 2.5);
    recorder.stop();
    const double onset = recorder.firstAbove(static_cast<double>(due.toSecsSinceEpoch()) - 2, 0.02);
    ASSERT_GT(onset, 0) << "no bell was heard; zv said: " << readAll(log).toStdString();
    std::cout << "[ measured ] onset " << std::lround((onset - due.toSecsSinceEpoch()) * 1000)
              << " ms after the second, with the box open\n";
    EXPECT_LT(onset - due.toSecsSinceEpoch(), 0.5);
    // Nobody answered: the box is still open and the program runs.
    EXPECT_FALSE(waitForShownTitle(x.display(), QString::fromUtf8("错误提示"), 0).isEmpty());
    EXPECT_EQ(zv.state(), QProcess::Running);
    if (damage.runtimeFolderTooLong) {
        // The log names the socket that could not be made.
        EXPECT_TRUE(readAll(log).contains("/belvora/Belvora Setup")) << readAll(log).toStdString();
    }
    zv.kill();
    zv.waitForFinished(3000);
}

TEST(StartupBox, ADamagedMuteFileIsReportedWhileTheBellsRingOn) {
    reportedWhileTheBellsRingOn({.pipeName = "jyshj.txt"});
}

TEST(StartupBox, ATimetableOverItsRowLimitIsReportedWhileTheBellsRingOn) {
    // 151 rows: the bell is the first of them.
    reportedWhileTheBellsRingOn({.rowsAfterTheBell = 150});
}

TEST(StartupBox, AnOptionsFileThatIsNoPlainFileIsReportedWhileTheBellsRingOn) {
    reportedWhileTheBellsRingOn({.pipeName = "config/belvora/belvora.conf"});
}

TEST(StartupBox, ACloseRequestThatCannotReachTheProgramIsReportedWhileTheBellsRingOn) {
    reportedWhileTheBellsRingOn({.runtimeFolderTooLong = true});
}

} // namespace
