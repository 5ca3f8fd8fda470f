// Without XDG_RUNTIME_DIR the real zv keeps its lock and its close request in a folder of the user's own,
// and a folder another user made first is reported as an error, not as a running copy.
#include "tests/e2e/program_folder.h"
#include "tests/e2e/sound_servers.h"
#include "tests/e2e/x_windows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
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

    // zv under the X server, with no XDG_RUNTIME_DIR and the cache folder inside the program folder.
    void start(QProcess& zv) {
        QProcessEnvironment env = folder_.environment();
        env.remove("XDG_RUNTIME_DIR");
        env.insert("XDG_CACHE_HOME", folder_.file("cache"));
        env.insert("XDG_CONFIG_HOME", folder_.file("config"));
        env.insert("DISPLAY", x_.display());
        env.insert("QT_QPA_PLATFORM", "xcb");
        zv.setProcessEnvironment(env);
        zv.start(folder_.file("zv"), {});
        ASSERT_TRUE(zv.waitForStarted(5000));
    }

    static void end(QProcess& zv) {
        zv.kill();
        zv.waitForFinished(3000);
    }

    PrivateXServer x_;
    ProgramFolder folder_;
};

TEST_F(PrivateRuntime, TheLockAndTheCloseRequestLieInAFolderOfTheUsersOwn) {
    const QString runtime = folder_.file("cache/belvora-runtime");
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
    const QString runtime = folder_.file("cache/belvora-runtime");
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

} // namespace
