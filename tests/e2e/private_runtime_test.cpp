// Without XDG_RUNTIME_DIR the real zv keeps its lock and its close request in a folder of the user's own,
// and a folder another user made first is reported as an error, not as a running copy. Under a long TMPDIR
// the programs the tests start still meet at their sockets.
#include "platform/close_request.h"
#include "platform/runtime_folder.h"
#include "tests/e2e/program_folder.h"
#include "tests/e2e/sound_servers.h"
#include "tests/e2e/x_windows.h"
#include "tests/fixtures/child_processes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class PrivateRuntime : public ::testing::Test {
protected:
    void SetUp() override {
        if (!xWindowToolsAvailable()) {
            GTEST_SKIP() << "xprop or xwininfo is not installed";
        }
        ASSERT_TRUE(x_.start()) << x_.error().toStdString();
    }

    // zv under the X server, with no XDG_RUNTIME_DIR and a cache folder of the test's own.
    void start(QProcess& zv) {
        QProcessEnvironment env = folder_.environment();
        env.remove("XDG_RUNTIME_DIR");
        env.insert("XDG_CACHE_HOME", cache_.path());
        env.insert("XDG_CONFIG_HOME", folder_.file("config"));
        env.insert("DISPLAY", x_.display());
        env.insert("QT_QPA_PLATFORM", "xcb");
        zv.setProcessEnvironment(env);
        endWithTheTest(zv);
        zv.start(folder_.file("zv"), {});
        ASSERT_TRUE(zv.waitForStarted(5000));
    }

    static void end(QProcess& zv) {
        zv.kill();
        zv.waitForFinished(3000);
    }

    PrivateXServer x_;
    ProgramFolder folder_;
    SocketFolder cache_;
};

TEST_F(PrivateRuntime, TheLockAndTheCloseRequestLieInAFolderOfTheUsersOwn) {
    const QString runtime = cache_.filePath("belvora-runtime");
    QProcess first;
    start(first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(runtime + "/Belvora Setup"); }, 10000))
        << first.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo::exists(runtime + "/zv.lock"));
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(runtime).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, ::geteuid());

    // A second copy finds the first there.
    QProcess second;
    start(second);
    EXPECT_FALSE(waitForShownTitle(x_.display(), QString::fromUtf8("系统提示"), 5000).isEmpty())
        << shownTitles(x_.display()).join(" | ").toStdString();
    end(second);

    QLocalSocket socket;
    socket.connectToServer(runtime + "/Belvora Setup");
    ASSERT_TRUE(socket.waitForConnected(2000));
    socket.write("close\n");
    socket.waitForBytesWritten(2000);
    EXPECT_TRUE(first.waitForFinished(10000));
}

TEST_F(PrivateRuntime, AFolderMadeFirstByAnotherUserIsAnErrorNamingIt) {
    const QString runtime = cache_.filePath("belvora-runtime");
    ASSERT_TRUE(QDir().mkpath(runtime));
    if (::chown(QFile::encodeName(runtime).constData(), 4242, 4242) != 0) {
        GTEST_SKIP() << "handing a folder to another user needs root";
    }
    QProcess zv;
    start(zv);
    EXPECT_FALSE(waitForShownTitle(x_.display(), QString::fromUtf8("错误提示"), 8000).isEmpty())
        << shownTitles(x_.display()).join(" | ").toStdString();
    EXPECT_TRUE(waitForShownTitle(x_.display(), QString::fromUtf8("系统提示"), 0).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(runtime + "/Belvora Setup"));
    EXPECT_FALSE(QFileInfo::exists(runtime + "/zv.lock"));
    end(zv);
}

// TMPDIR set to a folder with a path of at least the given length, for as long as the object lives.
class LongTemporaryFolder {
public:
    explicit LongTemporaryFolder(int length) : saved_(qgetenv("TMPDIR")) {
        QString path = top_.path();
        while (path.size() < length) {
            path += QStringLiteral("/long-temporary-folder");
        }
        EXPECT_TRUE(QDir().mkpath(path));
        qputenv("TMPDIR", QFile::encodeName(path));
    }
    ~LongTemporaryFolder() {
        if (saved_.isNull()) {
            qunsetenv("TMPDIR");
        } else {
            qputenv("TMPDIR", saved_);
        }
    }

private:
    QTemporaryDir top_;
    QByteArray saved_;
};

// The installer's close request, sent as setup sends it to the program whose runtime folder is given.
bool sendSetupCloseRequest(const QString& runtimeDir) {
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir));
    const bool sent = sendCloseRequest(closeRequestServerPath());
    qputenv("XDG_RUNTIME_DIR", saved);
    return sent;
}

TEST(LongTemporaryFolder, TheProgramStartedFromItHearsTheInstallersCloseRequest) {
    const LongTemporaryFolder tmp(120);
    ProgramFolder folder;
    ASSERT_TRUE(folder.path().startsWith(QDir::tempPath()));
    QProcess zv;
    folder.start(zv);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sendSetupCloseRequest(folder.runtimeDir()); }, 10000))
        << zv.readAllStandardError().toStdString();
    ASSERT_TRUE(zv.waitForFinished(10000));
    EXPECT_EQ(zv.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(zv.exitCode(), 0);
}

TEST(LongTemporaryFolder, TheSoundServerStartedFromItTakesClients) {
    if (!soundToolsAvailable()) {
        GTEST_SKIP() << "pulseaudio, parec or pactl is not installed";
    }
    const LongTemporaryFolder tmp(120);
    NullSinkSoundServer sound;
    ASSERT_TRUE(sound.start()) << sound.error().toStdString();
    SinkRecorder recorder(sound);
    EXPECT_TRUE(recorder.start());
}

} // namespace
