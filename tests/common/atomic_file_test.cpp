/*
 * Tests that writeFileAtomically, copyFileAtomically and copyFileReplacingName replace a target
 * whole: it ends with the new bytes, and no other entry, hidden ones included, is left in its
 * folder. Each case builds its files in a fresh TempFolder. The owner tests skip unless run as
 * root, give the old file to another account with chown, and check its owner, group and mode bits
 * after a replacement. FileModesApply and OwnerChangesRefused are held in an inner scope around
 * the call under test only.
 */
#include "common/atomic_file.h"
#include "common/file_copy.h"
#include "tests/fixtures/file_modes_apply.h"
#include "tests/fixtures/temp_folder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(CopyFileAtomically, ALargeFileArrivesWholeOverTheOldOne) {
    TempFolder t;
    // 5 * 1024 * 1024 / 2 + 7 is 2,621,447 bytes, seven past 2.5 MiB, so the size is no round
    // number of MiB.
    QByteArray big(5 * 1024 * 1024 / 2 + 7, '\0');
    for (qsizetype i = 0; i < big.size(); ++i) {
        // Each byte is (i * 131) % 251, for example 262 % 251 = 11 at i = 2, so a zero-filled or
        // cut-short result differs from big.
        big[i] = static_cast<char>((i * 131) % 251);
    }
    t.write("src/song.mp3", big);
    t.write("dst/song.mp3", "old");
    ASSERT_TRUE(copyFileAtomically(t.file("src/song.mp3"), t.file("dst/song.mp3")));
    EXPECT_EQ(t.read("dst/song.mp3"), big);
    // Listing with QDir::Hidden also catches a leftover temporary file whose name starts with a
    // dot.
    EXPECT_EQ(QDir(t.file("dst")).entryList(QDir::Files | QDir::Hidden), QStringList({"song.mp3"}));
}

TEST(CopyFileAtomically, AFailedCopyLeavesTheOldFile) {
    TempFolder t;
    t.write("dst/a.txt", "old");
    // The source does not exist, so the copy fails before the old target is touched.
    EXPECT_FALSE(copyFileAtomically(t.file("src/missing.txt"), t.file("dst/a.txt")));
    EXPECT_EQ(t.read("dst/a.txt"), "old");
    // A copy onto itself is no copy: the file stays as it is.
    EXPECT_TRUE(copyFileAtomically(t.file("dst/a.txt"), t.file("dst/../dst/a.txt")));
    EXPECT_EQ(t.read("dst/a.txt"), "old");
    // The same-file copy must not leave a temporary file beside a.txt either.
    EXPECT_EQ(QDir(t.file("dst")).entryList(QDir::Files | QDir::Hidden), QStringList({"a.txt"}));
}

TEST(WriteFileAtomically, AWriteIsDoneOnceRenamedEvenWhereTheFolderCannotBeSynced) {
    // A folder that may be written and entered but not read cannot be opened for its sync.
    enum class Op { Write, WriteWithMode, Copy, CopyReplacing };
    for (const Op op : {Op::Write, Op::WriteWithMode, Op::Copy, Op::CopyReplacing}) {
        TempFolder t;
        t.write("src/new.txt", "new");
        t.write("dst/a.txt", "old");
        // Mode 0300 gives the owner write and search on dst but not read.
        ASSERT_EQ(::chmod(QFile::encodeName(t.file("dst")).constData(), 0300), 0);
        FileResult result;
        {
            // Only while this fixture is held does the 0300 mode bind; when it reports inactive
            // the case cannot be set up, so the test skips.
            FileModesApply modes;
            if (!modes.active()) {
                GTEST_SKIP() << "file modes cannot be made to apply here";
            }
            const QString path = t.file("dst/a.txt");
            switch (op) {
            case Op::Write:
                result = writeFileAtomically(path, "new");
                break;
            case Op::WriteWithMode:
                result = writeFileAtomically(path, "new", QFile::ReadOwner | QFile::WriteOwner);
                break;
            case Op::Copy:
                result = copyFileAtomically(t.file("src/new.txt"), path);
                break;
            case Op::CopyReplacing:
                result = copyFileReplacingName(t.file("src/new.txt"), path, SourceLinks::Refuse,
                                               FolderLinks::Refuse);
                break;
            }
        }
        ::chmod(QFile::encodeName(t.file("dst")).constData(), 0700);
        // The operation prints as its enumerator's number, 0 for Write to 3 for CopyReplacing.
        EXPECT_TRUE(result) << static_cast<int>(op) << ": " << result.error.toStdString();
        EXPECT_EQ(t.read("dst/a.txt"), "new");
        EXPECT_EQ(QDir(t.file("dst")).entryList(QDir::Files | QDir::Hidden), QStringList({"a.txt"}));
    }
}

TEST(WriteFileAtomically, TheLongestNameAFolderTakesIsWrittenAndCopiedTo) {
    enum class Op { Write, Copy, CopyReplacing };
    for (const Op op : {Op::Write, Op::Copy, Op::CopyReplacing}) {
        TempFolder t;
        t.write("src/new.txt", "new");
        t.makeFolder("dst");
        // With a NAME_MAX of 255 the name is 251 'n' characters plus ".txt", 255 bytes in all.
        const long nameMax = ::pathconf(QFile::encodeName(t.file("dst")).constData(), _PC_NAME_MAX);
        const QString name = QString(static_cast<int>(nameMax) - 4, QLatin1Char('n')) + ".txt";
        const QString path = t.file("dst/" + name);
        // The target there or not: a new file and a replaced one are made the same way.
        for (const bool there : {false, true}) {
            FileResult result;
            switch (op) {
            case Op::Write:
                result = writeFileAtomically(path, "new");
                break;
            case Op::Copy:
                result = copyFileAtomically(t.file("src/new.txt"), path);
                break;
            case Op::CopyReplacing:
                result = copyFileReplacingName(t.file("src/new.txt"), path, SourceLinks::Refuse,
                                               FolderLinks::Refuse);
                break;
            }
            EXPECT_TRUE(result) << static_cast<int>(op) << there << ": " << result.error.toStdString();
            EXPECT_EQ(t.read("dst/" + name), "new");
            // On the second pass the target already exists, and the file from the first pass is
            // replaced rather than kept beside it.
            EXPECT_EQ(QDir(t.file("dst")).entryList(QDir::Files | QDir::Hidden), QStringList({name}));
        }
    }
}

// The kinds of write that replace a file: new bytes, new bytes for the owner alone, and the two copies.
enum class Kind { Write, WritePrivate, Copy, CopyReplacing };
// Both owner tests loop over this array, so every Kind is run against every case.
constexpr Kind kKinds[] = {Kind::Write, Kind::WritePrivate, Kind::Copy, Kind::CopyReplacing};

// Replaces dst/zv.log with "new" by a write of that kind.
FileResult replace(Kind kind, const TempFolder& t) {
    // The source is written on every call, even for the two writes that do not read it.
    t.write("src/new.txt", "new");
    const QString target = t.file("dst/zv.log");
    switch (kind) {
    case Kind::Write:
        return writeFileAtomically(target, "new");
    case Kind::WritePrivate:
        return writeFileAtomically(target, "new", QFile::ReadOwner | QFile::WriteOwner);
    case Kind::Copy:
        return copyFileAtomically(t.file("src/new.txt"), target);
    case Kind::CopyReplacing:
        return copyFileReplacingName(t.file("src/new.txt"), target, SourceLinks::Refuse, FolderLinks::Refuse);
    }
    // Reached only for a value outside the enum; returning a failure keeps every path returning a
    // FileResult.
    return FileResult::failure("no such kind");
}

// lstat rather than stat describes a link itself, which the link check at the end of the next test
// relies on.
struct stat statOf(const QString& path) {
    struct stat info {};
    // EXPECT rather than ASSERT lets the helper return; on failure the zero-filled struct is
    // returned.
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info;
}

// Another account's, as the school's account is to an administrator.
constexpr uid_t kOtherUser = 4242;
constexpr gid_t kOtherGroup = 4343;

TEST(ReplacedFile, KeepsItsOwnerItsGroupAndItsPermissionBitsWithoutSetIdBits) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only an administrator can make a file that another account owns";
    }
    const struct {
        mode_t before;
        mode_t after; // the owner-only write's file is private whatever it replaced
    } modes[] = {{0640, 0640}, {0664, 0664}, {06755, 0755}, {01666, 0666}};
    for (const Kind kind : kKinds) {
        for (const auto& m : modes) {
            TempFolder t;
            t.write("dst/zv.log", "old");
            const QByteArray target = QFile::encodeName(t.file("dst/zv.log"));
            // The old file belongs to another account before the replace, so a kept owner must
            // come from the old file and not from the running process.
            ASSERT_EQ(::chown(target.constData(), kOtherUser, kOtherGroup), 0);
            ASSERT_EQ(::chmod(target.constData(), m.before), 0);
            const FileResult r = replace(kind, t);
            const std::string what = std::to_string(static_cast<int>(kind)) + " " + std::to_string(m.before);
            ASSERT_TRUE(r) << what << ": " << r.error.toStdString();
            EXPECT_EQ(t.read("dst/zv.log"), "new") << what;
            const struct stat after = statOf(t.file("dst/zv.log"));
            EXPECT_EQ(after.st_uid, kOtherUser) << what;
            EXPECT_EQ(after.st_gid, kOtherGroup) << what;
            EXPECT_EQ(after.st_mode & 07777, kind == Kind::WritePrivate ? 0600u : m.after) << what;
        }
    }
    // A link planted at the name is replaced by a file of the copy's own, never one given to the link's
    // owner.
    TempFolder t;
    t.write("victim", "x");
    t.makeFolder("dst");
    // The link at dst/zv.log points to victim, and lchown then gives the link itself, not victim,
    // to the other account.
    ASSERT_TRUE(QFile::link(t.file("victim"), t.file("dst/zv.log")));
    ASSERT_EQ(::lchown(QFile::encodeName(t.file("dst/zv.log")).constData(), kOtherUser, kOtherGroup), 0);
    ASSERT_TRUE(replace(Kind::CopyReplacing, t));
    // The replacing file belongs to the effective user, not to the link's owner.
    EXPECT_EQ(statOf(t.file("dst/zv.log")).st_uid, ::geteuid());
    EXPECT_EQ(statOf(t.file("dst/zv.log")).st_gid, ::getegid());
}

TEST(ReplacedFile, AProcessThatMayNotGiveItAwayKeepsWhatItMayAndWritesAsBefore) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only an administrator can make a file that another account owns";
    }
    // A user of no group of the file's, and a user of the file's group.
    const struct {
        bool inGroup;
        gid_t group;
    } cases[] = {{false, ::getegid()}, {true, kOtherGroup}};
    for (const auto& c : cases) {
        for (const Kind kind : kKinds) {
            TempFolder t;
            t.write("dst/zv.log", "old");
            const QByteArray target = QFile::encodeName(t.file("dst/zv.log"));
            ASSERT_EQ(::chown(target.constData(), kOtherUser, kOtherGroup), 0);
            ASSERT_EQ(::chmod(target.constData(), 0664), 0);
            FileResult r;
            {
                // The fixture is built with kOtherGroup listed only in the in-group case, and
                // lives until the end of this scope.
                OwnerChangesRefused refused =
                    c.inGroup ? OwnerChangesRefused({kOtherGroup}) : OwnerChangesRefused();
                ASSERT_TRUE(refused.active());
                r = replace(kind, t);
            }
            ASSERT_TRUE(r) << c.inGroup << static_cast<int>(kind) << ": " << r.error.toStdString();
            EXPECT_EQ(t.read("dst/zv.log"), "new");
            const struct stat after = statOf(t.file("dst/zv.log"));
            // The owner cannot be kept under this fixture, so the file becomes the writer's own.
            EXPECT_EQ(after.st_uid, ::geteuid()) << c.inGroup << static_cast<int>(kind);
            EXPECT_EQ(after.st_gid, c.group) << c.inGroup << static_cast<int>(kind);
            // Mode 0664 is kept even though the owner changed; only the owner-only write gives
            // 0600.
            EXPECT_EQ(after.st_mode & 07777, kind == Kind::WritePrivate ? 0600u : 0664u);
        }
    }
}

} // namespace
