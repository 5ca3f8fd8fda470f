// The folder of the instance locks and the close request is the user's own, whatever the environment.
#include "platform/runtime_folder.h"
#include "platform/single_instance.h"
#include "tests/fixtures/temp_folder.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Used as both owner and group id by giveAway; the tests only need it to differ from the running
// user.
constexpr uid_t kOtherUser = 4242;

// Sets an environment variable for the life of the object (unset when value is null).
class ScopedEnv {
public:
    // The old value is read before the change, and had_ is kept apart from it because qgetenv
    // gives an empty array both for an unset variable and for one set to empty.
    ScopedEnv(const char* name, const char* value) : name_(name), had_(qEnvironmentVariableIsSet(name)) {
        old_ = qgetenv(name);
        if (value) {
            qputenv(name, value);
        } else {
            qunsetenv(name);
        }
    }
    // Puts back exactly the earlier state: a variable that was set, even to empty, is set again,
    // and one that was unset is removed.
    ~ScopedEnv() {
        if (had_) {
            qputenv(name_, old_);
        } else {
            qunsetenv(name_);
        }
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

// lstat does not follow a link, so a link is measured itself, not its target. The mask keeps the
// permission, setuid, setgid and sticky bits and drops the file type. A failed lstat is recorded
// as a test failure and yields 0 from the zeroed struct.
mode_t modeOf(const QString& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 07777;
}

// Hands a folder to another user; only root can, so the test is skipped elsewhere.
bool giveAway(const QString& path) {
    // chown returns 0 only when the process may give the file away; false means the caller should
    // skip.
    return ::chown(QFile::encodeName(path).constData(), kOtherUser, kOtherUser) == 0;
}

TEST(RuntimeFolder, WithoutXdgRuntimeDirAPrivateFolderOfTheUsersCacheIsUsed) {
    TempFolder home;
    const QByteArray cache = QFile::encodeName(home.file("cache"));
    // Unset, empty and relative values must all be rejected. The ScopedEnv objects live inside the
    // loop, so each pass starts from the test's own environment.
    for (const char* runtime : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
        ScopedEnv noRuntime("XDG_RUNTIME_DIR", runtime);
        ScopedEnv cacheHome("XDG_CACHE_HOME", cache.constData());
        const PrivateFolder folder = runtimeFolder();
        EXPECT_EQ(folder.path, home.file("cache/belvora-runtime"));
        EXPECT_TRUE(folder.usable()) << folder.problem.toStdString();
        EXPECT_EQ(modeOf(folder.path), 0700u);
        // The lock path follows whatever runtime folder was chosen.
        EXPECT_EQ(mainProgramLockPath(), folder.path + "/zv.lock");
    }
}

TEST(RuntimeFolder, ARuntimeDirOfAnotherUserIsNotUsed) {
    TempFolder home;
    home.makeFolder("run");
    if (!giveAway(home.file("run"))) {
        GTEST_SKIP() << "handing a folder to another user needs root";
    }
    const QByteArray run = QFile::encodeName(home.file("run"));
    const QByteArray cache = QFile::encodeName(home.file("cache"));
    ScopedEnv runtime("XDG_RUNTIME_DIR", run.constData());
    ScopedEnv cacheHome("XDG_CACHE_HOME", cache.constData());
    const PrivateFolder folder = runtimeFolder();
    EXPECT_EQ(folder.path, home.file("cache/belvora-runtime"));
    EXPECT_TRUE(folder.usable());
    // Besides falling back to the cache, nothing may be created inside the foreign folder.
    EXPECT_FALSE(home.exists("run/belvora"));
}

TEST(RuntimeFolder, OnlyARealFolderOfTheUsersOwnIsUsable) {
    const uid_t me = ::geteuid();
    {
        // Left open to the group and others: tightened.
        TempFolder t;
        t.makeFolder("belvora");
        // This gives mode 0723 (owner rwx, group w, others wx), which preparePrivateFolder must
        // narrow to 0700.
        ASSERT_TRUE(QFile::setPermissions(t.file("belvora"), QFile::ReadOwner | QFile::WriteOwner |
                                                                 QFile::ExeOwner | QFile::WriteGroup |
                                                                 QFile::WriteOther | QFile::ExeOther));
        EXPECT_TRUE(preparePrivateFolder(t.file("belvora"), me).usable());
        EXPECT_EQ(modeOf(t.file("belvora")), 0700u);
    }
    {
        // A link in its place, to a folder someone else chose: refused, and the folder is not touched.
        TempFolder t;
        t.makeFolder("elsewhere");
        // Mode 0705 is set here so the check after refusal can show the target kept it.
        ASSERT_TRUE(QFile::setPermissions(t.file("elsewhere"), QFile::ReadOwner | QFile::WriteOwner |
                                                                   QFile::ExeOwner | QFile::ReadOther |
                                                                   QFile::ExeOther));
        // On Unix QFile::link makes a symbolic link, so belvora is a link pointing at elsewhere.
        ASSERT_TRUE(QFile::link(t.file("elsewhere"), t.file("belvora")));
        const PrivateFolder folder = preparePrivateFolder(t.file("belvora"), me);
        EXPECT_FALSE(folder.usable());
        EXPECT_EQ(modeOf(t.file("elsewhere")), 0705u);
    }
    {
        // A file in its place.
        TempFolder t;
        t.write("belvora", "x");
        EXPECT_FALSE(preparePrivateFolder(t.file("belvora"), me).usable());
    }
    {
        // Another user's folder, made before the program came: refused, left as it is.
        TempFolder t;
        t.makeFolder("belvora");
        if (!giveAway(t.file("belvora"))) {
            GTEST_SKIP() << "handing a folder to another user needs root";
        }
        const PrivateFolder folder = preparePrivateFolder(t.file("belvora"), me);
        // The exact message is checked, not just the refusal.
        EXPECT_EQ(folder.problem, QString::fromUtf8("这个文件夹属于其他用户"));
    }
}

TEST(SingleInstance, ALockInAFolderOfAnotherUserIsAFailureNamingTheFolder) {
    TempFolder t;
    t.makeFolder("belvora");
    QFile::setPermissions(t.file("belvora"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!giveAway(t.file("belvora"))) {
        GTEST_SKIP() << "handing a folder to another user needs root";
    }
    SingleInstance instance(t.file("belvora/zv.lock"));
    // The failure text must name the folder, and no lock file may be left behind in it.
    EXPECT_EQ(instance.acquire(), InstanceLock::Failed);
    EXPECT_TRUE(instance.failure().contains(t.file("belvora"))) << instance.failure().toStdString();
    EXPECT_FALSE(t.exists("belvora/zv.lock"));
}

} // namespace
