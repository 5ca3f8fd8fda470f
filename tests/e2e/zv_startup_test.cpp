/*
 * Starts the program in a fresh ProgramFolder and drives it through its local socket. The socket
 * file appearing under the runtime folder is taken as the sign that start-up is done. The tests
 * check that a second copy leaves the first running, that a "close" line ends an unlocked program
 * with exit code 0 but not a locked one, and that a missing settings file ends the run before any
 * settings file or socket exists.
 */
#include "tests/e2e/program_folder.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Polls every 20 ms and calls done once more after the loop, so a condition that turns true right
// at the deadline still counts.
bool waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QThread::msleep(20);
    }
    return done();
}

QString socketPath(const ProgramFolder& folder) {
    return folder.runtimeDir() + "/belvora/Belvora Setup";
}

// False if no connection is made within 2 s. True only says the line was written, not that the
// program acted on it.
bool sendClose(const QString& server) {
    QLocalSocket socket;
    socket.connectToServer(server);
    if (!socket.waitForConnected(2000)) {
        return false;
    }
    socket.write("close\n");
    return socket.waitForBytesWritten(2000);
}

TEST(ZvStartup, RunsAsOneCopyAndClosesOnTheInstallersRequest) {
    ProgramFolder folder;
    QProcess first;
    folder.start(first);
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(socketPath(folder)); }, 10000))
        << first.readAllStandardError().toStdString();

    // A second start is refused: it shows its message and never takes over.
    QProcess second;
    folder.start(second);
    // The second copy's own result is not checked; it is killed afterwards in case its message is
    // still waiting for an answer.
    second.waitForFinished(1500);
    EXPECT_EQ(first.state(), QProcess::Running);
    second.kill();
    second.waitForFinished(2000);

    ASSERT_TRUE(sendClose(socketPath(folder)));
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
}

TEST(ZvStartup, LockedProgramStaysOpenOnTheRequest) {
    ProgramFolder folder;
    // A password record in config/zvmm.dat makes the program start locked, which is why the close
    // request must be refused.
    QFile password(folder.file("config/zvmm.dat"));
    ASSERT_TRUE(password.open(QIODevice::WriteOnly));
    password.write("\"x\"\r\n");
    password.close();
    QProcess zv;
    folder.start(zv);
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(socketPath(folder)); }, 10000));
    ASSERT_TRUE(sendClose(socketPath(folder)));
    // Still running 1.5 s after the request counts as staying open.
    EXPECT_FALSE(zv.waitForFinished(1500));
    zv.kill();
    zv.waitForFinished(2000);
}

TEST(ZvStartup, MissingSettingsFileEndsWithoutWritingAnything) {
    ProgramFolder folder;
    // The settings file is removed before start, so any zv.log found afterwards was written by the
    // program.
    QFile::remove(folder.file("zv.log"));
    QProcess zv;
    folder.start(zv);
    // The message waits for an answer; the program must not have written anything meanwhile.
    zv.waitForFinished(1500);
    EXPECT_FALSE(QFileInfo::exists(folder.file("zv.log")));
    EXPECT_FALSE(QFileInfo::exists(socketPath(folder)));
    zv.kill();
    zv.waitForFinished(2000);
}

} // namespace
