/*
 * Tests the folder checks and the copy engine for backup and restore. defaultBackupFolder,
 * withoutTrailingSlashes and driveFolderOf derive paths from text. checkBackupFolder and
 * checkRestoreFolder turn typed text into a FolderFault, asking a drive-type source: the real
 * SystemDriveTypes or a FakeDriveTypes map keyed by drive folder. A FolderCopyPlan lists folders
 * to make, built with folderChain, and source-to-target folder copies. runFolderCopy makes those
 * folders and copies each plain file through the given copy function. It reports progress as done
 * and total, stops when the stop callback says so, and collects each left-out entry or failed step
 * as a CopyFailure. failureLines renders those failures as text lines up to a limit.
 */
#include "common/utf8_text.h"
#include "dialogs/backup_folder.h"
#include "dialogs/folder_copy.h"
#include "platform/drive_types.h"
#include "platform/fake_drive_types.h"
#include "tests/fixtures/byte_names.h"
#include "tests/fixtures/socket_folder.h"
#include "tests/fixtures/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// 'zv' is followed by year, month and day with no padding, so March 5 gives 202635 and January 31
// gives 2027131.
TEST(BackupFolder, TheDefaultFolderIsNamedByTheDateWithoutLeadingZeros) {
    EXPECT_EQ(defaultBackupFolder("/home/u", QDate(2026, 12, 13)), "/home/u/zv20261213");
    EXPECT_EQ(defaultBackupFolder("/home/u", QDate(2026, 3, 5)), "/home/u/zv202635");
    EXPECT_EQ(defaultBackupFolder("/home/u", QDate(2027, 1, 31)), "/home/u/zv2027131");
}

// Any run of trailing slashes goes, but a path made only of slashes becomes a single '/' rather
// than empty.
TEST(BackupFolder, TrailingSlashesGoButTheRootStays) {
    EXPECT_EQ(withoutTrailingSlashes("/home/u/bak/"), "/home/u/bak");
    EXPECT_EQ(withoutTrailingSlashes("/home/u/bak///"), "/home/u/bak");
    EXPECT_EQ(withoutTrailingSlashes("/home/u/bak"), "/home/u/bak");
    EXPECT_EQ(withoutTrailingSlashes("/"), "/");
    EXPECT_EQ(withoutTrailingSlashes("//"), "/");
}

// The drive folder is the first path part, except for a mount folder under /media/<user> or
// /run/media/<user>, which is taken whole. /media/u names no medium, so it falls back to /media.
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

// The real drive types call a drive folder that does not exist Missing, an unplugged medium under
// /media included. A new path in the existing temp drive is Fixed even though the path itself does
// not exist yet.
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
    // The temp folder plays the program folder, so every target is judged against it.
    const QString program = t.path();
    // Refused are an empty text, a path that is not absolute (blank, relative, or starting with
    // '~'), a missing or read-only drive, and the program folder or anything inside it, even when
    // reached through '..'. The sibling program + '-bak' only shares a prefix and is allowed.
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

// A new path beneath a link that points at the program folder is refused as BadPath, though its
// text names a different folder.
TEST(BackupFolder, ALinkIntoTheProgramFolderIsTheProgramFolder) {
    TempFolder t;
    t.makeFolder("Belvora/music");
    ASSERT_TRUE(QFile::link(t.file("Belvora"), t.file("link")));
    EXPECT_EQ(checkBackupFolder(t.file("link/new"), t.file("Belvora"), SystemDriveTypes()),
              FolderFault::BadPath);
}

// A restore source must be an absolute, existing folder holding both a music and a table folder.
// Either folder alone, or a plain file, is Incomplete, and trailing slashes are accepted.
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

// folderChain lists, parent first, the folders to make, starting at the first one that does not
// exist. A path that already exists gives an empty list.
TEST(BackupFolder, TheFolderChainStartsAtTheFirstMissingFolder) {
    TempFolder t;
    t.makeFolder("a");
    EXPECT_EQ(folderChain(t.file("a/b/c")), QStringList({t.file("a/b"), t.file("a/b/c")}));
    EXPECT_EQ(folderChain(t.file("a")), QStringList());
    EXPECT_EQ(folderChain(t.file("x")), QStringList({t.file("x")}));
}

// A plan that backs src's music and table folders up into dst.
FolderCopyPlan backupPlan(const QString& src, const QString& dst) {
    // The missing chain up to dst comes first in makeFolders, then the music and table folders
    // inside it, so each copy's target is listed after its parent.
    FolderCopyPlan plan;
    plan.makeFolders = folderChain(dst);
    for (const char* name : {"music", "table"}) {
        plan.makeFolders << dst + "/" + name;
        plan.copies.push_back({src + "/" + name, dst + "/" + name, {}});
    }
    return plan;
}

// Hidden files are copied too. An existing target file is replaced, and target files with no
// source stay. Progress comes once with 0 before the first copy, then after each file, always
// against the total of 4.
TEST(FolderCopy, CopiesEveryPlainFileHiddenOnesIncluded) {
    TempFolder t;
    t.write("src/music/a.wav", "AAAA");
    t.write("src/music/b.mp3", "BB");
    t.write("src/music/.hidden.wav", "H");
    t.write("src/table/zvfil11.txt", "T11");
    t.write("dst/bak/table/zvfil11.txt", "old");
    t.write("dst/bak/table/keep.txt", "mine");
    std::vector<std::pair<int, int>> steps;
    const FolderCopyOutcome outcome = runFolderCopy(
        backupPlan(t.file("src"), t.file("dst/bak")), copyIntoFolder,
        [&](int done, int total) { steps.emplace_back(done, total); }, [] { return false; });

    EXPECT_TRUE(outcome.complete());
    EXPECT_EQ(outcome.filesCopied, 4);
    EXPECT_EQ(t.read("dst/bak/music/a.wav"), "AAAA");
    EXPECT_EQ(t.read("dst/bak/music/b.mp3"), "BB");
    EXPECT_EQ(t.read("dst/bak/music/.hidden.wav"), "H");
    EXPECT_EQ(t.read("dst/bak/table/zvfil11.txt"), "T11");
    EXPECT_EQ(t.read("dst/bak/table/keep.txt"), "mine");
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}}));
    // No temporary file is left beside the copies.
    EXPECT_EQ(QDir(t.file("dst/bak/table")).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// The music source holds one entry of each kind: a plain file, a folder, a FIFO, a Unix socket, a
// device when allowed, a dangling link, a link to a file and a link to a folder. The copy runs
// twice. When following links, a link to a file is copied and the other special entries are left
// out with their reason. When refusing links, every link is FileNotCopied because it is a link.
// Failures are expected in name order.
TEST(FolderCopy, EveryEntryThatIsNoPlainFileIsNamedWithWhatItIs) {
    // Sockets need a short path.
    const SocketFolder top;
    ASSERT_TRUE(top.isValid());
    const QString music = top.filePath("src/music");
    QDir().mkpath(music);
    QDir().mkpath(top.filePath("src/table"));
    const auto at = [&](const char* name) { return QFile::encodeName(music + "/" + name); };
    writeAtBytes(at("a.wav"), "A");
    // song.mp3 lies outside the source folders and reaches the copy only through the good.mp3
    // link.
    writeAtBytes(top.filePath("song.mp3").toUtf8(), "S");
    QDir().mkpath(music + "/sub");
    ASSERT_EQ(::mkfifo(at("pipe").constData(), 0600), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address was zeroed, so stopping one byte short of sun_path's size keeps a closing zero.
    std::strncpy(address.sun_path, at("sock").constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(sock);
    // A device can be made by an administrator only.
    const bool device = ::mknod(at("tty").constData(), S_IFCHR | 0600, ::makedev(5, 0)) == 0;
    ASSERT_TRUE(QFile::link(top.filePath("nothing"), music + "/dangling.wav"));
    ASSERT_TRUE(QFile::link(top.filePath("song.mp3"), music + "/good.mp3"));
    ASSERT_TRUE(QFile::link(top.filePath("src/table"), music + "/tofolder"));

    // The target is removed before each pass so the second pass does not meet the first pass's
    // copies.
    for (const SourceLinks links : {SourceLinks::Follow, SourceLinks::Refuse}) {
        const bool follow = links == SourceLinks::Follow;
        QDir(top.filePath("dst")).removeRecursively();
        FolderCopyPlan plan = backupPlan(top.filePath("src"), top.filePath("dst"));
        plan.sourceLinks = links;
        const FolderCopyOutcome outcome = runFolderCopy(
            plan, copyIntoFolder, [](int, int) {}, [] { return false; });

        const auto entry = [&](const char* name, const char* why) {
            return CopyFailure{CopyFailure::EntryLeftOut, music + "/" + name, u8(why)};
        };
        const auto link = [&](const char* name) {
            return CopyFailure{CopyFailure::FileNotCopied, music + "/" + name, u8("是链接")};
        };
        std::vector<CopyFailure> expected;
        expected.push_back(follow ? entry("dangling.wav", "链接指向的文件不存在") : link("dangling.wav"));
        if (!follow) {
            expected.push_back(link("good.mp3"));
        }
        expected.push_back(entry("pipe", "是命名管道"));
        expected.push_back(entry("sock", "是套接字"));
        expected.push_back(entry("sub", "是文件夹"));
        expected.push_back(follow ? entry("tofolder", "链接指向文件夹") : link("tofolder"));
        if (device) {
            expected.push_back(entry("tty", "是设备"));
        }
        // On a mismatch, failureLines with room for 20 prints the whole list.
        EXPECT_EQ(outcome.failures, expected) << follow << "\n" << failureLines(outcome, 20).toStdString();
        // When following, a.wav and good.mp3 are copied; when refusing, only a.wav is.
        EXPECT_EQ(outcome.filesCopied, follow ? 2 : 1);
        EXPECT_EQ(namesAtBytes(QFile::encodeName(top.filePath("dst/music"))),
                  follow ? QList<QByteArray>({"a.wav", "good.mp3"}) : QList<QByteArray>({"a.wav"}));
        // With a limit of 2, the first two failures get a line each, and a last line gives the
        // full count of failures.
        if (follow) {
            EXPECT_EQ(failureLines(outcome, 2),
                      u8("未复制：%1（链接指向的文件不存在）\n未复制：%2（是命名管道）\n……共 %3 项未能完成。")
                          .arg(music + "/dangling.wav", music + "/pipe")
                          .arg(expected.size()));
        }
    }
}

// Names stored as GBK bytes are not UTF-8. The target must get the exact same name bytes, while
// failure messages show each name decoded as GBK. The table file counts too, which makes three
// files copied.
TEST(FolderCopy, ANameThatIsNoUtf8IsCopiedUnderItsOwnBytesAndNamedByItsGbkText) {
    TempFolder t;
    t.makeFolder("src/music");
    t.makeFolder("src/table");
    t.write("src/table/zvfil11.txt",
            gbkBytes(u8("\"/m\"\r\n\"上课\",\"8:00\",\"上课.wav\",\"5\",\"80\",\"/m/\"\r\n")));
    // As unzip leaves a Windows archive's names: GBK bytes.
    const QByteArray src = QFile::encodeName(t.file("src/music")) + '/';
    const QByteArray sound = gbkBytes(u8("上课.wav"));
    const QByteArray lyrics = gbkBytes(u8("上课.lrc"));
    const QByteArray lyricsText = gbkBytes(u8("[00:01]上课了\r\n"));
    writeAtBytes(src + sound, "RIFF-lesson");
    writeAtBytes(src + lyrics, lyricsText);
    // A subfolder with a GBK name is left out and reported under its decoded path.
    ASSERT_EQ(::mkdir((src + gbkBytes(u8("旧铃声"))).constData(), 0755), 0);

    const FolderCopyOutcome outcome = runFolderCopy(
        backupPlan(t.file("src"), t.file("bak")), copyIntoFolder, [](int, int) {}, [] { return false; });
    const QByteArray bak = QFile::encodeName(t.file("bak/music")) + '/';
    EXPECT_EQ(namesAtBytes(QFile::encodeName(t.file("bak/music"))), QList<QByteArray>({lyrics, sound}));
    EXPECT_EQ(readAtBytes(bak + sound), "RIFF-lesson");
    EXPECT_EQ(readAtBytes(bak + lyrics), lyricsText);
    EXPECT_EQ(outcome.filesCopied, 3);
    EXPECT_EQ(outcome.failures, (std::vector<CopyFailure>{{CopyFailure::EntryLeftOut,
                                                           t.file(u8("src/music/旧铃声")), u8("是文件夹")}}));

    // A copy that fails names the file by its text too: a folder stands where the lyrics go.
    ASSERT_EQ(::unlink((bak + lyrics).constData()), 0);
    ASSERT_EQ(::mkdir((bak + lyrics).constData(), 0755), 0);
    ASSERT_EQ(::mkdir((bak + lyrics + "/x").constData(), 0755), 0);
    const FolderCopyOutcome again = runFolderCopy(
        backupPlan(t.file("src"), t.file("bak")), copyIntoFolder, [](int, int) {}, [] { return false; });
    EXPECT_EQ(failureLines(again, 10),
              u8("未复制：%1（是文件夹）\n无法复制文件：%2（是文件夹）")
                  .arg(t.file(u8("src/music/旧铃声")), t.file(u8("bak/music/上课.lrc"))));
}

// A folder in place of a target file fails that file alone. A file in place of the table target
// refuses the whole folder as one failure carrying its 2 files. The other music file still copies.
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
    // With a limit of 1 only the first line is kept, and the count line says 2 items: it counts
    // failures, not files.
    EXPECT_EQ(failureLines(outcome, 1),
              u8("不能写入文件夹：%1（不是文件夹），其中的 2 个文件未复制\n……共 2 项未能完成。")
                  .arg(t.file("dst/table")));
}

// A folder that cannot be made, because a file stands where its parent should be, is FolderNotMade
// with the number of files meant for it (1 here). A source folder that does not exist is
// FolderNotRead, and nothing is copied.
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

// The stop callback returns true once two copies have run, so files 3 to 5 keep their old content
// and filesCopied is 2.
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
        [&](const QByteArray& a, const QByteArray& b, SourceLinks links) {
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
