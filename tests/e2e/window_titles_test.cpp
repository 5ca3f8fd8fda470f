// The titles that a window manager shows for the real programs under a private X server, read whole, and
// Qt's Chinese texts loaded in each of them.
#include "tests/e2e/program_folder.h"
#include "tests/e2e/sound_servers.h"
#include "tests/e2e/x_windows.h"
#include "tests/fixtures/child_processes.h"
#include "tests/fixtures/socket_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The titles of a process's shown windows, one line each, as they read on screen.
std::string titles(const QString& display, qint64 pid) {
    return shownTitlesOf(display, pid).join(QLatin1Char('\n')).toStdString();
}

void endProcess(QProcess& p) {
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(3000);
    }
}

class WindowTitles : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() || !xWindowToolsAvailable()) {
            GTEST_SKIP() << "Xvfb, xwininfo or xprop is not installed";
        }
        ASSERT_TRUE(x.start()) << x.error().toStdString();
    }

    // The environment of a program shown on the private X server, with a home and runtime folder of its own.
    QProcessEnvironment onScreen() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", x.display());
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.filePath(".config"));
        env.insert("XDG_DATA_HOME", home.filePath(".local/share"));
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        return env;
    }

    // A copy of a built program in a folder of its own, started on the private X server.
    void startCopy(QProcess& p, const QString& binary) {
        const QString copy = programs.filePath(QFileInfo(binary).fileName());
        if (!QFileInfo::exists(copy)) {
            ASSERT_TRUE(QFile::copy(binary, copy));
        }
        p.setProcessEnvironment(onScreen());
        endWithTheTest(p);
        p.start(copy, {});
        ASSERT_TRUE(p.waitForStarted(5000));
    }

    PrivateXServer x;
    QTemporaryDir home;
    SocketFolder runtime;
    QTemporaryDir programs;
};

TEST_F(WindowTitles, MainWindowAndItsMessageBoxShowTheirOwnTitles) {
    ProgramFolder folder;
    QProcessEnvironment display;
    display.insert("DISPLAY", x.display());
    display.insert("QT_QPA_PLATFORM", "xcb");
    QProcess zv;
    folder.start(zv, display);
    EXPECT_EQ(titles(x.display(), zv.processId()), "实验小学Belvora(第一套作息时间)")
        << zv.readAllStandardError().toStdString();
    EXPECT_TRUE(holdsQtChineseTranslation(zv.processId()));

    // A second copy says so in a message box of its own.
    QProcess second;
    folder.start(second, display);
    EXPECT_EQ(titles(x.display(), second.processId()), "系统提示");
    endProcess(second);

    // The installer's close request still reaches the main program.
    QLocalSocket socket;
    socket.connectToServer(folder.runtimeDir() + "/belvora/Belvora Setup");
    ASSERT_TRUE(socket.waitForConnected(3000));
    socket.write("close\n");
    ASSERT_TRUE(socket.waitForBytesWritten(3000));
    EXPECT_TRUE(zv.waitForFinished(10000));
    endProcess(zv);
}

TEST_F(WindowTitles, InstallerAndUninstallerShowTheirOwnTitles) {
    QProcess setup;
    startCopy(setup, QStringLiteral(SETUP_BINARY));
    EXPECT_EQ(titles(x.display(), setup.processId()), "安装《Belvora》")
        << setup.readAllStandardError().toStdString();
    EXPECT_TRUE(holdsQtChineseTranslation(setup.processId()));
    QProcess second;
    startCopy(second, QStringLiteral(SETUP_BINARY));
    EXPECT_EQ(titles(x.display(), second.processId()), "系统提示");
    endProcess(second);
    endProcess(setup);

    // Beside no installation the uninstaller only says so, in a box titled like all of its boxes.
    QProcess uninstall;
    startCopy(uninstall, QStringLiteral(UNINSTZV_BINARY));
    EXPECT_EQ(titles(x.display(), uninstall.processId()), "操作提示");
    EXPECT_TRUE(holdsQtChineseTranslation(uninstall.processId()));
    endProcess(uninstall);
}

} // namespace
