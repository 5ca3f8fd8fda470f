/*
 * Tests the checks applied to what the user typed and to the chosen folder. These cover unit-name
 * validation, path normalisation, mapping errno values to InstallFailure kinds, building a folder
 * chain through an injected folder maker, folder-name character checks and reading the unit name
 * back from an earlier installation. The folder maker is passed as a callable returning an
 * errno-style code, which lets the tests record each call or refuse chosen paths.
 */
#include "common/utf8_text.h"
#include "installer/install_input.h"
#include "tests/fixtures/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace setup;

namespace {

// Three characters are too short whether they are CJK or ASCII, and four CJK characters pass. A
// double quote, a CR or LF, and any character outside GBK, such as Hangul or an emoji, make a name
// unstorable.
TEST(UnitName, ChecksEmptyShortAndUnstorableNames) {
    struct Case {
        const char* name;
        UnitNameProblem expected;
    };
    const Case cases[] = {
        {"", UnitNameProblem::Empty},
        {"实验小", UnitNameProblem::TooShort},
        {"abc", UnitNameProblem::TooShort},
        {"实验小学", UnitNameProblem::None},
        {"No.1 Middle School, East", UnitNameProblem::None},
        {"实验\"小学", UnitNameProblem::Unstorable},
        {"实验小学\n二部", UnitNameProblem::Unstorable},
        {"实验小学\r", UnitNameProblem::Unstorable},
        {"실험초등학교", UnitNameProblem::Unstorable}, // Hangul is not in GBK
        {"实验小学😀", UnitNameProblem::Unstorable},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checkUnitName(u8(c.name)), c.expected) << c.name;
    }
}

TEST(InstallPath, TopFolderStandsForTheDriveAndTheRootGetsTheDefaultFolder) {
    // The first path component comes back with a single leading slash even when separators repeat;
    // a path with only one component, or the root, gives an empty string.
    EXPECT_EQ(topFolder(QStringLiteral("/media/usb/Belvora")), QStringLiteral("/media"));
    EXPECT_EQ(topFolder(QStringLiteral("//srv//a/")), QStringLiteral("/srv"));
    EXPECT_EQ(topFolder(QStringLiteral("/Belvora")), QString());
    EXPECT_EQ(topFolder(QStringLiteral("/")), QString());

    // Only the root, however many slashes it has, is replaced by /Belvora. Other paths come back
    // unchanged with trailing separators kept, and withoutTrailingSeparators strips those
    // separately.
    EXPECT_EQ(normaliseInstallPath(QStringLiteral("/")), QStringLiteral("/Belvora"));
    EXPECT_EQ(normaliseInstallPath(QStringLiteral("///")), QStringLiteral("/Belvora"));
    EXPECT_EQ(normaliseInstallPath(QStringLiteral("/x")), QStringLiteral("/x"));
    EXPECT_EQ(normaliseInstallPath(QStringLiteral("/a/b//")), QStringLiteral("/a/b//"));

    EXPECT_EQ(withoutTrailingSeparators(QStringLiteral("/a/b//")), QStringLiteral("/a/b"));
}

TEST(InstallPath, ErrnoSortsIntoTheErrorHandlersKinds) {
    EXPECT_EQ(failureOfErrno(0), InstallFailure::None);
    EXPECT_EQ(failureOfErrno(ENODEV), InstallFailure::DeviceUnavailable);
    EXPECT_EQ(failureOfErrno(ENOMEDIUM), InstallFailure::DeviceUnavailable);
    // No rights and a read-only file system say the path is unusable, not that the program runs.
    for (int e : {EACCES, EPERM, EROFS, ENOTDIR, ENOSPC, ENAMETOOLONG, ENOENT}) {
        EXPECT_EQ(failureOfErrno(e), InstallFailure::Other) << e;
    }
}

TEST(FolderChain, MakesEveryMissingFolderAndLeavesExistingOnes) {
    TempFolder t;
    t.makeFolder(QStringLiteral("a"));
    t.write(QStringLiteral("a/keep.txt"), "x");
    QStringList made;
    // Records each path the chain asks to create, then creates it for real.
    auto maker = [&made](const QString& p) {
        made << p;
        return makeFolderWithMkdir(p);
    };
    const QString target = t.file(QStringLiteral("a/b/c//"));
    EXPECT_EQ(createFolderChain(target, maker), InstallFailure::None);
    EXPECT_TRUE(QFileInfo(t.file(QStringLiteral("a/b/c"))).isDir());
    EXPECT_TRUE(t.exists(QStringLiteral("a/keep.txt")));
    // The trailing // is dropped, the existing folder a is skipped, and the missing folders are
    // made parent first.
    EXPECT_EQ(made, QStringList({t.file(QStringLiteral("a/b")), t.file(QStringLiteral("a/b/c"))}));

    // Run again: everything exists, nothing is made.
    made.clear();
    EXPECT_EQ(createFolderChain(target, maker), InstallFailure::None);
    EXPECT_TRUE(made.isEmpty());
}

TEST(FolderChain, AFileInTheWayOrARefusedFolderFails) {
    TempFolder t;
    t.write(QStringLiteral("file"), "x");
    EXPECT_EQ(createFolderChain(t.file(QStringLiteral("file/sub")), makeFolderWithMkdir),
              InstallFailure::Other);
    // The install folder itself being a file is no folder to install into.
    EXPECT_EQ(createFolderChain(t.file(QStringLiteral("file")), makeFolderWithMkdir), InstallFailure::Other);

    // A read-only file system refuses every folder; what was made before stays.
    auto readOnlyBelowA = [&t](const QString& p) {
        // EROFS is returned for every path under a but not for a itself, so the chain makes a and
        // then fails at a/b.
        return p.startsWith(t.file(QStringLiteral("a/"))) ? EROFS : makeFolderWithMkdir(p);
    };
    EXPECT_EQ(createFolderChain(t.file(QStringLiteral("a/b/c")), readOnlyBelowA), InstallFailure::Other);
    EXPECT_TRUE(QFileInfo(t.file(QStringLiteral("a"))).isDir());
    EXPECT_FALSE(t.exists(QStringLiteral("a/b")));

    // An existing folder without write rights (root has them everywhere).
    if (::geteuid() != 0) {
        // With a made read-only, both the folder itself and a child under it are reported as
        // Other; the write bit is set again afterwards so the folder is writable when the test
        // ends.
        QFile::setPermissions(t.file(QStringLiteral("a")), QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_EQ(createFolderChain(t.file(QStringLiteral("a")), makeFolderWithMkdir), InstallFailure::Other);
        EXPECT_EQ(createFolderChain(t.file(QStringLiteral("a/b")), makeFolderWithMkdir),
                  InstallFailure::Other);
        QFile::setPermissions(t.file(QStringLiteral("a")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

TEST(FolderName, DoubleByteAndHighCharactersAreCaught) {
    EXPECT_EQ(checkFolderName(QStringLiteral("/home/user/Downloads/belvora-6.8")), FolderNameProblem::None);
    EXPECT_EQ(checkFolderName(u8("/home/user/下载/belvora")), FolderNameProblem::DoubleByte);
    // QChar 0x7f is classed as HighByte rather than as plain ASCII.
    EXPECT_EQ(checkFolderName(QStringLiteral("/home/user/a") + QChar(0x7f) + QStringLiteral("b")),
              FolderNameProblem::HighByte);
    // The first offending character decides.
    EXPECT_EQ(checkFolderName(QStringLiteral("/a") + QChar(0x7f) + u8("/下载")), FolderNameProblem::HighByte);
}

class PreviousInstallation : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test starts with the folder prepared by makeProgramFolder for this unit name, plus
        // a zv file.
        t.makeProgramFolder(u8("东方红小学"));
        t.write(QStringLiteral("zv"), "bin");
    }
    TempFolder t;
};

TEST_F(PreviousInstallation, CompleteInstallationGivesItsUnitName) {
    EXPECT_EQ(previousUnitName(t.path()), u8("东方红小学"));
    EXPECT_EQ(previousUnitName(t.path() + QLatin1Char('/')), u8("东方红小学"));
    // A settings line whose first field is empty gives an empty name rather than nullopt, so the
    // installation is still recognised.
    t.write(QStringLiteral("zv.log"), "\"\",\"/c\",\"/d\",\"/s\",\"/p\",0,1\r\n");
    EXPECT_EQ(previousUnitName(t.path()), QString());
}

TEST_F(PreviousInstallation, AnyMissingPartOrUnreadableSettingsGivesNothing) {
    EXPECT_EQ(previousUnitName(QString()), std::nullopt);
    EXPECT_EQ(previousUnitName(t.file(QStringLiteral("elsewhere"))), std::nullopt);
    // Each loop builds an otherwise complete folder and takes away one file or one folder; any
    // single missing part gives nullopt.
    for (const char* part : {"zv", "zv.log"}) {
        TempFolder other;
        other.makeProgramFolder();
        other.write(QStringLiteral("zv"), "bin");
        QFile::remove(other.file(QString::fromUtf8(part)));
        EXPECT_EQ(previousUnitName(other.path()), std::nullopt) << part;
    }
    for (const char* part : {"music", "table"}) {
        TempFolder other;
        other.makeProgramFolder();
        other.write(QStringLiteral("zv"), "bin");
        QDir(other.file(QString::fromUtf8(part))).removeRecursively();
        EXPECT_EQ(previousUnitName(other.path()), std::nullopt) << part;
    }
    // zv must be a file, not a folder.
    QFile::remove(t.file(QStringLiteral("zv")));
    t.makeFolder(QStringLiteral("zv"));
    EXPECT_EQ(previousUnitName(t.path()), std::nullopt);
    QDir(t.file(QStringLiteral("zv"))).removeRecursively();
    t.write(QStringLiteral("zv"), "bin");
    t.write(QStringLiteral("zv.log"), "");
    // An empty zv.log counts as unreadable settings.
    EXPECT_EQ(previousUnitName(t.path()), std::nullopt);
}

} // namespace
