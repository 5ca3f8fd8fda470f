#include "common/utf8_text.h"
#include "dialogs/backup_folder.h"
#include "dialogs/folder_copy.h"
#include "platform/drive_types.h"
#include "platform/fake_drive_types.h"
#include "tests/fixtures/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

TEST(BackupFolder, TheDefaultFolderIsNamedByTheDateWithoutLeadingZeros) {
    EXPECT_EQ(defaultBackupFolder("/home/u", QDate(2026, 12, 13)), "/home/u/zv20261213");
    EXPECT_EQ(defaultBackupFolder("/home/u", QDate(2026, 3, 5)), "/home/u/zv202635");
    EXPECT_EQ(defaultBackupFolder("/home/u", QDate(2027, 1, 31)), "/home/u/zv2027131");
}

TEST(BackupFolder, TrailingSlashesGoButTheRootStays) {
    EXPECT_EQ(withoutTrailingSlashes("/home/u/bak/"), "/home/u/bak");
    EXPECT_EQ(withoutTrailingSlashes("/home/u/bak///"), "/home/u/bak");
    EXPECT_EQ(withoutTrailingSlashes("/home/u/bak"), "/home/u/bak");
    EXPECT_EQ(withoutTrailingSlashes("/"), "/");
    EXPECT_EQ(withoutTrailingSlashes("//"), "/");
}

TEST(DriveTypes, ADrivesFolderIsTheTopFolderOrAMediumsMountFolder) {
    const std::pair<const char*, const char*> cases[] = {
        {"/home/u/bak", "/home"},
        {"/", "/"},
        {"/media/u/USB/bak/x", "/media/u/USB"},
        {"/media/u/USB", "/media/u/USB"},
        {"/media/u", "/media"},
        {"/run/media/u/CD/zv", "/run/media/u/CD"},
        {"/run/user/0", "/run"},
        {"/mnt/disk/bak", "/mnt"},
    };
    for (const auto& [path, drive] : cases) {
        EXPECT_EQ(driveFolderOf(path), drive) << path;
    }
}

TEST(DriveTypes, AMissingTopFolderIsAMissingDriveAndTheRestAreWritable) {
    TempFolder t;
    const SystemDriveTypes drives;
    EXPECT_EQ(drives.typeOf("/no-such-top-folder-belvora/bak"), DriveType::Missing);
    EXPECT_EQ(drives.typeOf("/media/nobody-belvora/UNPLUGGED/bak"), DriveType::Missing);
    EXPECT_EQ(drives.typeOf(t.file("new/folder")), DriveType::Fixed);
}

TEST(BackupFolder, TheChecksOfABackupFolder) {
    TempFolder t;
    t.makeProgramFolder();
    FakeDriveTypes drives;
    drives.types["/cdrom"] = DriveType::ReadOnly;
    drives.types["/gone"] = DriveType::Missing;
    const QString program = t.path();
    const struct Case {
        QString typed;
        FolderFault fault;
    } cases[] = {
        {"", FolderFault::Empty},
        {" ", FolderFault::BadPath},
        {"bak", FolderFault::BadPath},
        {"~/bak", FolderFault::BadPath},
        {"/gone/bak", FolderFault::MissingDrive},
        {"/cdrom/bak", FolderFault::ReadOnlyDrive},
        // A copy onto the program's own folders.
        {program, FolderFault::BadPath},
        {program + "/", FolderFault::BadPath},
        {program + "/music", FolderFault::BadPath},
        {program + "/table", FolderFault::BadPath},
        {program + "/bak", FolderFault::BadPath},
        {program + "/../" + QFileInfo(program).fileName() + "/x", FolderFault::BadPath},
        {program + "-bak", FolderFault::None},
        {t.file("../elsewhere/bak/"), FolderFault::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checkBackupFolder(c.typed, program, drives), c.fault) << c.typed.toStdString();
    }
}

TEST(BackupFolder, ALinkIntoTheProgramFolderIsTheProgramFolder) {
    TempFolder t;
    t.makeFolder("Belvora/music");
    ASSERT_TRUE(QFile::link(t.file("Belvora"), t.file("link")));
    EXPECT_EQ(checkBackupFolder(t.file("link/new"), t.file("Belvora"), SystemDriveTypes()),
              FolderFault::BadPath);
}

TEST(BackupFolder, TheChecksOfARestoreFolder) {
    TempFolder t;
    t.makeFolder("full/music");
    t.makeFolder("full/table");
    t.makeFolder("musiconly/music");
    t.write("tableonly/table/zvfil11.txt", "x");
    t.write("afile", "x");
    FakeDriveTypes drives;
    drives.types["/gone"] = DriveType::Missing;
    // A read-only medium serves as a source.
    drives.types[driveFolderOf(t.path())] = DriveType::ReadOnly;
    const struct Case {
        QString typed;
        FolderFault fault;
    } cases[] = {
        {"", FolderFault::Empty},
        {"full", FolderFault::BadPath},
        {"/gone/full", FolderFault::MissingDrive},
        {t.file("nothing"), FolderFault::NoFolder},
        {t.file("musiconly"), FolderFault::Incomplete},
        {t.file("tableonly"), FolderFault::Incomplete},
        {t.file("afile"), FolderFault::Incomplete},
        {t.file("full"), FolderFault::None},
        {t.file("full") + "//", FolderFault::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checkRestoreFolder(c.typed, drives), c.fault) << c.typed.toStdString();
    }
}

TEST(BackupFolder, TheFolderChainStartsAtTheFirstMissingFolder) {
    TempFolder t;
    t.makeFolder("a");
    EXPECT_EQ(folderChain(t.file("a/b/c")), QStringList({t.file("a/b"), t.file("a/b/c")}));
    EXPECT_EQ(folderChain(t.file("a")), QStringList());
    EXPECT_EQ(folderChain(t.file("x")), QStringList({t.file("x")}));
}

// A plan that backs src's music and table folders up into dst.
FolderCopyPlan backupPlan(const QString& src, const QString& dst) {
    FolderCopyPlan plan;
    plan.makeFolders = folderChain(dst);
    for (const char* name : {"music", "table"}) {
        plan.makeFolders << dst + "/" + name;
        plan.copies.push_back({src + "/" + name, dst + "/" + name, {}});
    }
    return plan;
}

TEST(FolderCopy, CopiesThePlainFilesAndLeavesHiddenFilesAndSubfoldersOut) {
    TempFolder t;
    t.write("src/music/a.wav", "AAAA");
    t.write("src/music/b.mp3", "BB");
    t.write("src/music/.hidden.wav", "H");
    t.write("src/music/sub/c.wav", "C");
    t.write("src/table/zvfil11.txt", "T11");
    t.write("dst/bak/table/zvfil11.txt", "old");
    t.write("dst/bak/table/keep.txt", "mine");
    std::vector<std::pair<int, int>> steps;
    const FolderCopyOutcome outcome = runFolderCopy(
        backupPlan(t.file("src"), t.file("dst/bak")), copyIntoFolder,
        [&](int done, int total) { steps.emplace_back(done, total); }, [] { return false; });

    EXPECT_TRUE(outcome.complete());
    EXPECT_EQ(outcome.filesCopied, 3);
    EXPECT_EQ(t.read("dst/bak/music/a.wav"), "AAAA");
    EXPECT_EQ(t.read("dst/bak/music/b.mp3"), "BB");
    EXPECT_EQ(t.read("dst/bak/table/zvfil11.txt"), "T11");
    EXPECT_EQ(t.read("dst/bak/table/keep.txt"), "mine");
    EXPECT_FALSE(t.exists("dst/bak/music/.hidden.wav"));
    EXPECT_FALSE(t.exists("dst/bak/music/sub"));
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
    // No temporary file is left beside the copies.
    EXPECT_EQ(QDir(t.file("dst/bak/table")).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(FolderCopy, WhatFailsIsNamedWithItsReasonAndTheRestIsCopied) {
    TempFolder t;
    t.write("src/music/a.wav", "A");
    t.write("src/music/b.wav", "B");
    t.write("src/table/zvfil11.txt", "T");
    t.write("src/table/zvfil12.txt", "T");
    // A folder where a copy should go, and a file where a folder should go.
    t.makeFolder("dst/music/a.wav/inside");
    t.write("dst/table", "a file");
    const FolderCopyOutcome outcome = runFolderCopy(
        backupPlan(t.file("src"), t.file("dst")), copyIntoFolder, [](int, int) {}, [] { return false; });
    EXPECT_FALSE(outcome.complete());
    EXPECT_EQ(outcome.filesCopied, 1);
    EXPECT_EQ(t.read("dst/music/b.wav"), "B");
    // The folder that cannot take files is named once, with the number of its files.
    EXPECT_EQ(
        outcome.failures,
        (std::vector<CopyFailure>{{CopyFailure::FolderRefused, t.file("dst/table"), u8("不是文件夹"), 2},
                                  {CopyFailure::FileNotCopied, t.file("dst/music/a.wav"), u8("是文件夹")}}));
    EXPECT_EQ(failureLines(outcome, 10),
              u8("不能写入文件夹：%1（不是文件夹），其中的 2 个文件未复制\n无法复制文件：%2（是文件夹）")
                  .arg(t.file("dst/table"), t.file("dst/music/a.wav")));
    EXPECT_EQ(failureLines(outcome, 1),
              u8("不能写入文件夹：%1（不是文件夹），其中的 2 个文件未复制\n……共 2 项未能完成。")
                  .arg(t.file("dst/table")));
}

TEST(FolderCopy, AFolderThatCannotBeMadeOrReadIsNamedWithItsReason) {
    TempFolder t;
    t.write("blocker", "a file");
    t.write("src/a.wav", "A");
    FolderCopyPlan plan;
    plan.makeFolders = {t.file("blocker/sub")};
    plan.copies.push_back({t.file("no-such-source"), t.file("dst"), {}});
    plan.copies.push_back({t.file("src"), t.file("blocker/sub"), {}});
    const FolderCopyOutcome outcome = runFolderCopy(
        plan, copyIntoFolder, [](int, int) {}, [] { return false; });
    EXPECT_EQ(
        outcome.failures,
        (std::vector<CopyFailure>{{CopyFailure::FolderNotMade, t.file("blocker/sub"), u8("不是文件夹"), 1},
                                  {CopyFailure::FolderNotRead, t.file("no-such-source"), u8("文件不存在")}}));
    EXPECT_EQ(outcome.filesCopied, 0);
}

TEST(FolderCopy, AStoppedCopyLeavesTheRemainingFilesAsTheyWere) {
    TempFolder t;
    for (int i = 1; i <= 5; ++i) {
        t.write(QString("src/table/zvfil%1.txt").arg(i), "new");
        t.write(QString("dst/table/zvfil%1.txt").arg(i), "old");
    }
    FolderCopyPlan plan;
    plan.copies.push_back({t.file("src/table"), t.file("dst/table"), {}});
    int copies = 0;
    const FolderCopyOutcome outcome = runFolderCopy(
        plan,
        [&](const QString& a, const QString& b, SourceLinks links) {
            ++copies;
            return copyIntoFolder(a, b, links);
        },
        [](int, int) {}, [&] { return copies == 2; });
    EXPECT_EQ(outcome.filesCopied, 2);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(t.read(QString("dst/table/zvfil%1.txt").arg(i)), i <= 2 ? "new" : "old") << i;
    }
}

} // namespace
