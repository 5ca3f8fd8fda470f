// The backup and restore dialog over temporary program and backup folders.
#include "common/utf8_text.h"
#include "dialogs/fake_folder_picker.h"
#include "dialogs/form5.h"
#include "platform/fake_drive_types.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/fixtures/interrupted_write.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>
#include <QTimer>
#include <atomic>
#include <sys/stat.h>

namespace {

// The program folder is the inherited `folder` and backups go to `other`. The picker and drive
// table are fakes, so each test sets browse answers and drive kinds itself. `dialog` is a
// QPointer, which turns null once the dialog deletes itself on closing; tests use that to tell
// that it closed.
struct Form5Fixture : DialogFixture {
    FakeFolderPicker picker;
    FakeDriveTypes drives;
    TempFolder other; // the home folder, where backups go
    // Defaults to the real copy into a folder. A test that wants to slow or watch each copy must
    // replace it before open(), because open() hands it to the Form5 constructor.
    FileCopier copier = copyIntoFolder;
    QPointer<Form5> dialog;

    // Opens the main window first because `form.get()` is passed as the dialog's owner. The main
    // window stays disabled while the dialog is up, which later checks rely on.
    void open(bool backup) {
        ASSERT_TRUE(openMainWindow());
        // The direction is set on the shared module before the dialog is built, so the dialog
        // constructed next comes up as backup or restore.
        module.backupMode = backup;
        dialog = new Form5(
            {module, picker, drives, clock, folder.path(), other.path(), form.get(), &messages, copier});
        dialog->Form_Load();
        dialog->show();
    }
    // Types a folder, presses OK and waits for the copy to end.
    void ok(const QString& typed) {
        // Typing replaces whatever the dialog proposed, so each test controls the exact folder
        // used.
        dialog->Text1->setText(typed);
        QTest::mouseClick(dialog->Command1, Qt::LeftButton);
        // The wait ends in one of two ways. A finished copy closes the dialog and nulls the
        // pointer, while a refusal or a copy error leaves it open and no longer copying. The null
        // check comes first, so copying() is never called on a deleted dialog.
        ASSERT_TRUE(waitUntil([&] { return !dialog || !dialog->copying(); }));
        // One more pass of the event loop lets queued work, such as the deletion after closing,
        // run before the test asserts.
        QTest::qWait(1);
    }
    // A program folder with two sounds, a lyrics file, a hidden file and two timetables.
    void fillProgramFolder() {
        // The hidden file is included on purpose: later tests expect dot files to be backed up and
        // restored like any other.
        folder.write("music/bell.wav", "RIFF-bell");
        folder.write("music/song.mp3", "ID3-song");
        folder.write("music/song.lrc", "[00:01]la");
        folder.write("music/.hidden.wav", "hidden");
        // The two timetables hold a quoted music-folder line in backslash and slash styles. Their
        // bytes are compared after copying, so they must not change.
        folder.write("table/zvfil11.txt", "\"C:\\zv\\music\"\r\n");
        folder.write("table/zvfil20.txt", "\"/home/u/Belvora/music\"\r\n");
    }
    // This is the shape of every successful outcome: the dialog is gone and the main window can be
    // used again.
    bool closedAndMainEnabled() const { return dialog.isNull() && form->isEnabled(); }
};

// Each direction gets a fresh fixture, so the backup flag and texts of one cannot leak into the
// other.
TEST(Form5, LoadsItsTextsByDirection) {
    {
        Form5Fixture f;
        f.open(true);
        EXPECT_EQ(f.dialog->windowTitle(), u8("备份作息表"));
        EXPECT_EQ(f.dialog->Label1->text(), u8("请在下框中输入保存备份作息表的文件夹。建议使用默认文件夹。"));
        EXPECT_EQ(f.dialog->Command1->text(), u8("备 份"));
        EXPECT_EQ(f.dialog->Command2->text(), u8("返 回"));
        EXPECT_EQ(f.dialog->Command3->text(), u8("浏 览"));
        // Monday 9 March 2026.
        EXPECT_EQ(f.dialog->Text1->text(), f.other.file("zv202639"));
        // The instruction line sets the width, the folder box takes 0.68 of it.
        EXPECT_NEAR(f.dialog->width(), f.dialog->Label1->width() * 1.1, 1.0);
        EXPECT_NEAR(f.dialog->Text1->width(), f.dialog->width() * 0.68, 1.0);
        // The folder box lines up on the left with the instruction line above it.
        EXPECT_EQ(f.dialog->Text1->x(), f.dialog->Label1->x());
        // OK stands to the left of Back.
        EXPECT_LT(f.dialog->Command1->x(), f.dialog->Command2->x());
    }
    {
        Form5Fixture f;
        f.open(false);
        EXPECT_EQ(f.dialog->windowTitle(), u8("恢复作息表"));
        EXPECT_EQ(f.dialog->Label1->text(), u8("请在下框中输入作息表备份文件所在文件夹，以便恢复作息表。"));
        EXPECT_EQ(f.dialog->Command1->text(), u8("恢 复"));
        // A restore proposes nothing: the user must type or browse to an existing backup.
        EXPECT_TRUE(f.dialog->Text1->text().isEmpty());
    }
}

TEST(Form5, ABadFolderIsRefusedWithItsMessageAndNothingIsMade) {
    // Backup refuses an empty entry, a relative path, a missing drive, a read-only drive and any
    // folder inside the program folder. Restore also refuses a folder that does not exist. Each
    // case expects its own message.
    const struct Case {
        bool backup;
        const char* typed; // "@" stands for the program folder
        const char* message;
    } cases[] = {
        {true, "", "请输入正确的备份文件夹名称！"},
        {true, "bak", "输入的备份文件夹路径非法！"},
        {true, "/gone/bak", "输入的磁盘不存在！"},
        {true, "/cdrom/bak", "作息表不能备份到光盘！"},
        {true, "@/music", "输入的备份文件夹路径非法！"},
        {true, "@/bak", "输入的备份文件夹路径非法！"},
        {false, "", "请输入正确的保存备份作息表文件的文件夹名称！"},
        {false, "bak", "所输作息表备份文件夹路径非法！"},
        {false, "/gone/bak", "输入的磁盘不存在！"},
        {false, "/tmp/no-such-belvora-backup", "指定位置作息表备份文件夹不存在！"},
    };
    // Every case builds a new fixture, so messages, folders and the dialog start clean each time.
    for (const Case& c : cases) {
        Form5Fixture f;
        // Only these two prefixes are marked. That is what turns /gone/bak and /cdrom/bak into the
        // missing-drive and read-only-drive messages without real mounts.
        f.drives.types["/gone"] = DriveType::Missing;
        f.drives.types["/cdrom"] = DriveType::ReadOnly;
        f.open(c.backup);
        // Replaces the "@" marker with the program folder's real path, so one case table covers
        // any temporary location.
        f.ok(QString(u8(c.typed)).replace("@", f.folder.path()));
        // Exactly one message is expected: a refusal must not go on to a confirmation or a
        // completion notice.
        ASSERT_EQ(f.messages.shown.size(), 1u) << c.typed;
        EXPECT_EQ(f.messages.shown[0].text, u8(c.message)) << c.typed;
        EXPECT_EQ(f.messages.shown[0].title, u8("操作提示"));
        EXPECT_EQ(f.messages.shown[0].icon, MessageIcon::None);
        ASSERT_FALSE(f.dialog.isNull());
        // Focus goes back to the folder box so the user can correct the entry at once.
        EXPECT_EQ(f.dialog->focusWidget(), f.dialog->Text1);
        // The dialog is still open, so the main window must still be disabled.
        EXPECT_FALSE(f.form->isEnabled());
        // Nothing may be created by a refused attempt. That covers the backup folder and, for the
        // @/music case, a copy of music inside itself.
        EXPECT_FALSE(f.folder.exists("bak"));
        EXPECT_FALSE(f.folder.exists("music/music"));
    }
}

// Backup must create every missing folder in the chain and copy each plain file of music and
// table.
TEST(Form5, BackupMakesTheFolderChainAndCopiesThePlainFiles) {
    Form5Fixture f;
    f.fillProgramFolder();
    // Only the first level exists, so b and c must both be made by the backup.
    f.other.makeFolder("a");
    f.open(true);
    // Only a exists; the trailing slash is dropped.
    f.ok(f.other.file("a/b/c/"));
    EXPECT_EQ(f.texts(), QStringList({u8("作息表备份完成！")}));
    EXPECT_TRUE(f.closedAndMainEnabled());
    const QString bak = "a/b/c/";
    // The listing includes folders, so it also proves that no extra subfolder appears under music.
    // QDir sorts by name, which puts the dot file first.
    EXPECT_EQ(QDir(f.other.file(bak + "music"))
                  .entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList({".hidden.wav", "bell.wav", "song.lrc", "song.mp3"}));
    EXPECT_EQ(QDir(f.other.file(bak + "table")).entryList(QDir::Files | QDir::Hidden),
              QStringList({"zvfil11.txt", "zvfil20.txt"}));
    for (const char* name : {"music/.hidden.wav", "music/bell.wav", "music/song.lrc", "music/song.mp3",
                             "table/zvfil11.txt", "table/zvfil20.txt"}) {
        // The copies must match their sources byte for byte, hidden file included.
        EXPECT_EQ(f.other.read(bak + name), f.folder.read(name)) << name;
    }
}

// An existing backup folder triggers a Yes/No question. Files are replaced only after Yes, and
// only those with the same names.
TEST(Form5, AnExistingBackupIsOverwrittenOnlyAfterYes) {
    Form5Fixture f;
    f.fillProgramFolder();
    f.other.write("bak/table/zvfil11.txt", "old");
    f.other.write("bak/table/mine.txt", "kept");
    f.open(true);

    // The fake message box hands out queued answers in order; the first question here gets No.
    f.messages.answers = {MessageAnswer::No};
    f.ok(f.other.file("bak"));
    EXPECT_EQ(f.texts(), QStringList({u8("指定的备份文件夹已存在，继续将覆盖原备份，继续吗？")}));
    EXPECT_EQ(f.messages.shown[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(f.messages.shown[0].icon, MessageIcon::None);
    ASSERT_FALSE(f.dialog.isNull());
    // After No, the old backup keeps its content and no music folder has been added.
    EXPECT_EQ(f.other.read("bak/table/zvfil11.txt"), "old");
    EXPECT_FALSE(f.other.exists("bak/music"));

    // Clearing the record means texts() below lists only the second attempt's messages.
    f.messages.shown.clear();
    f.messages.answers = {MessageAnswer::Yes};
    f.ok(f.other.file("bak"));
    EXPECT_EQ(f.texts(), QStringList({u8("指定的备份文件夹已存在，继续将覆盖原备份，继续吗？"),
                                      u8("作息表备份完成！")}));
    EXPECT_EQ(f.other.read("bak/table/zvfil11.txt"), f.folder.read("table/zvfil11.txt"));
    // A file the program folder does not have survives: the backup replaces files by name instead
    // of replacing the folder.
    EXPECT_EQ(f.other.read("bak/table/mine.txt"), "kept");
    EXPECT_EQ(f.other.read("bak/music/bell.wav"), "RIFF-bell");
    EXPECT_TRUE(f.closedAndMainEnabled());
}

// A restore needs both music and table in the backup. It overwrites matching program files and
// leaves alone program files that the backup lacks.
TEST(Form5, RestoreNeedsBothFoldersAndKeepsFilesTheBackupDoesNotHold) {
    Form5Fixture f;
    // At this point the backup holds music only, so the first restore must be refused as
    // incomplete and change nothing.
    f.folder.write("table/zvfil11.txt", "current");
    f.folder.write("table/zvfil71.txt", "only here");
    f.other.write("bak/music/bell.wav", "restored bell");
    f.open(false);
    f.ok(f.other.file("bak"));
    EXPECT_EQ(f.texts(), QStringList({u8("指定位置作息表备份文件不存在或不完整！")}));
    EXPECT_EQ(f.folder.read("table/zvfil11.txt"), "current");

    f.messages.shown.clear();
    f.other.write("bak/table/zvfil11.txt", "restored");
    f.other.write("bak/table/.hidden", "h");
    // rmdir removes music only if it exists and is empty. The restore then has to create the
    // folder it writes into.
    QDir(f.folder.path()).rmdir("music");
    // A trailing slash on the typed folder is accepted for a restore too.
    f.ok(f.other.file("bak") + "/");
    EXPECT_EQ(f.texts(), QStringList({u8("作息表恢复完成！软件重启后生效。")}));
    EXPECT_TRUE(f.closedAndMainEnabled());
    EXPECT_EQ(f.folder.read("table/zvfil11.txt"), "restored");
    // This timetable is absent from the backup, so the restore must leave it as it was.
    EXPECT_EQ(f.folder.read("table/zvfil71.txt"), "only here");
    EXPECT_EQ(f.folder.read("music/bell.wav"), "restored bell");
    // Hidden files are restored like the rest.
    EXPECT_EQ(f.folder.read("table/.hidden"), "h");
}

// One blocked target must be named in an error message. The remaining files are still copied, and
// the dialog stays open for another try.
TEST(Form5, AFileThatCannotBeCopiedIsNamedAndTheDialogStaysOpen) {
    for (const bool backup : {true, false}) {
        Form5Fixture f;
        f.fillProgramFolder();
        f.other.write("bak/music/bell.wav", "B");
        f.other.write("bak/table/zvfil11.txt", "T11");
        f.other.write("bak/table/zvfil12.txt", "T12");
        // A folder stands where one file's copy should go.
        const QString blocked =
            backup ? f.other.file("bak/table/zvfil11.txt") : f.folder.file("table/zvfil12.txt");
        QFile::remove(blocked);
        // Making the folder with an entry inside stands a non-empty folder where the file would
        // go, so the copy to that name fails as a folder.
        QDir().mkpath(blocked + "/x");
        // The Yes answers the overwrite question that a backup asks because bak already exists.
        f.messages.answers = {MessageAnswer::Yes};
        f.open(backup);
        f.ok(f.other.file("bak"));
        ASSERT_FALSE(f.messages.shown.empty());
        const MessageBox& last = f.messages.shown.back();
        EXPECT_EQ(last.title, u8("错误提示"));
        EXPECT_TRUE(last.text.contains(u8("无法复制文件：%1（是文件夹）").arg(blocked)))
            << last.text.toStdString();
        // A partial copy must never be reported as complete.
        EXPECT_FALSE(last.text.contains(u8("完成！")));
        // Backup: three sounds, a lyrics file and one timetable went; restore: a sound and one timetable.
        EXPECT_TRUE(last.text.endsWith(backup ? u8("\n其余 5 个文件已备份。")
                                              : u8("\n其余 2 个文件已恢复，软件重启后生效。")))
            << last.text.toStdString();
        ASSERT_FALSE(f.dialog.isNull());
        // OK is enabled again after the copy ends, so the user can retry.
        EXPECT_TRUE(f.dialog->Command1->isEnabled());
        EXPECT_FALSE(f.form->isEnabled());
        // The other files were copied.
        if (backup) {
            EXPECT_EQ(f.other.read("bak/table/zvfil20.txt"), f.folder.read("table/zvfil20.txt"));
            EXPECT_EQ(f.other.read("bak/music/bell.wav"), "RIFF-bell");
        } else {
            EXPECT_EQ(f.folder.read("table/zvfil11.txt"), "T11");
            EXPECT_EQ(f.folder.read("music/bell.wav"), "B");
        }
        // Back is clicked directly to close, showing that an error does not stop the dialog from
        // being left normally.
        f.dialog->Command2_Click();
        EXPECT_TRUE(waitUntil([&] { return f.closedAndMainEnabled(); }));
    }
}

// When every file fails, the message lists each folder with how many files it held and ends saying
// none were copied.
TEST(Form5, WhenNothingCouldBeCopiedTheMessageSaysSoAndWhy) {
    for (const bool backup : {true, false}) {
        Form5Fixture f;
        f.fillProgramFolder();
        f.other.write("bak/music/bell.wav", "B");
        f.other.write("bak/table/zvfil11.txt", "T11");
        // Backup: a file stands where the backup folder goes, so neither music nor table can be made in it.
        // Restore: both program folders are files.
        f.messages.answers = {MessageAnswer::Yes};
        f.open(backup);
        if (backup) {
            // Written after open() but before OK, so it is in place when the backup runs: a file
            // stands where the backup folder must go.
            f.other.write("blocked", "a file");
        } else {
            // Each program folder is replaced by a plain file of the same name, so nothing can be
            // written into it.
            QDir(f.folder.file("music")).removeRecursively();
            QDir(f.folder.file("table")).removeRecursively();
            f.folder.write("music", "a file");
            f.folder.write("table", "a file");
        }
        f.ok(backup ? f.other.file("blocked") : f.other.file("bak"));
        ASSERT_FALSE(f.messages.shown.empty());
        const QString text = f.messages.shown.back().text;
        const QString music = backup ? f.other.file("blocked/music") : f.folder.file("music");
        const QString table = backup ? f.other.file("blocked/table") : f.folder.file("table");
        // The counts are the files each source folder held. A backup has 4 music and 2 table
        // files; the restore's bak has 1 of each. Backup words the failure as creating the folder,
        // restore as writing into it.
        const QString reasons = backup ? u8("无法创建文件夹：%1（不是文件夹），其中的 4 个文件未复制\n"
                                            "无法创建文件夹：%2（不是文件夹），其中的 2 个文件未复制\n")
                                       : u8("不能写入文件夹：%1（不是文件夹），其中的 1 个文件未复制\n"
                                            "不能写入文件夹：%2（不是文件夹），其中的 1 个文件未复制\n");
        EXPECT_EQ(text, (backup ? u8("作息表备份未全部完成，以下文件夹或文件出错：\n")
                                : u8("作息表恢复未全部完成，以下文件夹或文件出错：\n")) +
                            reasons.arg(music, table) +
                            (backup ? u8("没有文件被备份。") : u8("没有文件被恢复。")));
        EXPECT_EQ(f.messages.shown.back().title, u8("错误提示"));
    }
}

// Links found in an existing backup folder must not be written through. A linked file is replaced
// by a real copy, and a linked music folder is refused with its 4 files counted as not copied.
TEST(Form5, ABackupReplacesPlantedLinksAndRefusesALinkedFolder) {
    Form5Fixture f;
    f.fillProgramFolder();
    f.other.write("victim/own.txt", "the other user's own file");
    f.other.makeFolder("victim/sounds");
    f.other.makeFolder("bak/table");
    // Planted in a shared backup folder by someone else.
    ASSERT_TRUE(QFile::link(f.other.file("victim/own.txt"), f.other.file("bak/table/zvfil20.txt")));
    // The whole music folder of the backup is a link to another folder, which must stay empty.
    ASSERT_TRUE(QFile::link(f.other.file("victim/sounds"), f.other.file("bak/music")));
    f.messages.answers = {MessageAnswer::Yes};
    f.open(true);
    f.ok(f.other.file("bak"));

    EXPECT_EQ(f.other.read("victim/own.txt"), "the other user's own file");
    EXPECT_TRUE(QDir(f.other.file("victim/sounds"))
                    .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    // The link itself is replaced: a real file now stands at that name with the program's content.
    EXPECT_FALSE(QFileInfo(f.other.file("bak/table/zvfil20.txt")).isSymLink());
    EXPECT_EQ(f.other.read("bak/table/zvfil20.txt"), f.folder.read("table/zvfil20.txt"));
    EXPECT_EQ(f.other.read("bak/table/zvfil11.txt"), f.folder.read("table/zvfil11.txt"));
    ASSERT_FALSE(f.messages.shown.empty());
    const QString text = f.messages.shown.back().text;
    EXPECT_TRUE(text.contains(
        u8("不能写入文件夹：%1（是链接），其中的 4 个文件未复制").arg(f.other.file("bak/music"))))
        << text.toStdString();
    // Only the two timetables made it, since the linked music folder took none of the 4 sounds.
    EXPECT_TRUE(text.endsWith(u8("其余 2 个文件已备份。"))) << text.toStdString();
}

// A link inside the program folder is followed: the backup stores the linked file's content as a
// plain file, not as a link.
TEST(Form5, ABackupCopiesWhatTheProgramsOwnLinksPointTo) {
    Form5Fixture f;
    f.fillProgramFolder();
    f.other.write("library/march.mp3", "ID3-march");
    ASSERT_TRUE(QFile::link(f.other.file("library/march.mp3"), f.folder.file("music/march.mp3")));
    f.open(true);
    f.ok(f.other.file("bak"));
    EXPECT_EQ(f.texts(), QStringList({u8("作息表备份完成！")}));
    EXPECT_FALSE(QFileInfo(f.other.file("bak/music/march.mp3")).isSymLink());
    EXPECT_EQ(f.other.read("bak/music/march.mp3"), "ID3-march");
}

// A restore skips linked entries on both sides. A linked file in the backup is named and not
// copied, and a linked program music folder is named with its file count and not written through.
TEST(Form5, ARestoreNamesLinkedFilesAndLinkedFoldersAndCopiesNoneOfThem) {
    Form5Fixture f;
    f.fillProgramFolder();
    f.other.write("home/key", "private key");
    ::chmod(QFile::encodeName(f.other.file("home/key")).constData(), 0600);
    f.other.write("bak/table/zvfil11.txt", "T11");
    f.other.write("bak/music/bell.wav", "B");
    // This link in the backup's table folder must not bring the private file into the program
    // folder.
    ASSERT_TRUE(QFile::link(f.other.file("home/key"), f.other.file("bak/table/zvfil30.txt")));
    f.open(false);
    // The program's music folder is a link: a restore does not write through it.
    f.other.makeFolder("elsewhere");
    // The program's music is made a link after open() and before OK, so the restore meets it while
    // copying.
    QDir(f.folder.file("music")).removeRecursively();
    ASSERT_TRUE(QFile::link(f.other.file("elsewhere"), f.folder.file("music")));
    f.ok(f.other.file("bak"));

    EXPECT_FALSE(f.folder.exists("table/zvfil30.txt"));
    EXPECT_EQ(f.folder.read("table/zvfil11.txt"), "T11");
    EXPECT_TRUE(QDir(f.other.file("elsewhere"))
                    .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    ASSERT_FALSE(f.messages.shown.empty());
    // One music file was held back by the link, zvfil30 is named, and only zvfil11 counts as
    // restored.
    EXPECT_EQ(f.messages.shown.back().text,
              u8("作息表恢复未全部完成，以下文件夹或文件出错：\n"
                 "不能写入文件夹：%1（是链接），其中的 1 个文件未复制\n"
                 "无法复制文件：%2（是链接）\n"
                 "其余 1 个文件已恢复，软件重启后生效。")
                  .arg(f.folder.file("music"), f.other.file("bak/table/zvfil30.txt")));
}

// Files left by an earlier interrupted backup are removed, while files whose names merely look
// similar are kept.
TEST(Form5, ABackupClearsTheLeftoversOfAnEarlierBackupCutShortAndKeepsTheUsersFiles) {
    Form5Fixture f;
    f.fillProgramFolder();
    // The dialog promises to keep the files it does not replace: copies people named as their own, and
    // names an older version's copies left, which cannot be told from them.
    const QStringList kept = {"bak/music/hymn.mp3.backup",    "bak/music/march.wav.Remix2",
                              "bak/table/zvfil21.txt.backup", "bak/zv.log.backup",
                              "bak/music/bell.wav.Ab12Cd",    "bak/table/zvfil11.txt.XyZ789"};
    for (const QString& name : kept) {
        f.other.write(name, "the user's");
    }
    // An earlier backup killed while it copied a sound and a timetable.
    QStringList leftovers;
    for (const char* name : {"music/bell.wav", "table/zvfil20.txt"}) {
        const QString target = f.other.file(QStringLiteral("bak/") + name);
        // Stops a replacing copy part way through and returns the names it left beside the target.
        // Each run must leave exactly one, which is then made into a full path in the target's
        // folder.
        const QStringList left = cutShortWrite(WriteKind::CopyReplacing, f.folder.file(name), target);
        ASSERT_EQ(left.size(), 1) << name;
        leftovers << QFileInfo(target).dir().filePath(left[0]);
    }
    f.messages.answers = {MessageAnswer::Yes};
    f.open(true);
    f.ok(f.other.file("bak"));
    EXPECT_EQ(f.texts().last(), u8("作息表备份完成！"));
    // Every leftover from the interrupted backup must be gone after the new backup completes.
    for (const QString& path : leftovers) {
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    }
    for (const QString& name : kept) {
        EXPECT_EQ(f.other.read(name), "the user's") << name.toStdString();
    }
}

// Leftovers of interrupted writes in the folder copied from must not be copied, whatever their
// name looks like.
TEST(Form5, NeitherABackupNorARestoreCopiesTheLeftoverOfAWriteCutShort) {
    for (const bool backup : {true, false}) {
        Form5Fixture f;
        f.fillProgramFolder();
        f.other.write("bak/music/bell.wav", "B");
        f.other.write("bak/table/zvfil11.txt", "T11");
        // Writes killed in the folders copied from: a sound, a timetable and a file that is neither.
        const QString from = backup ? f.folder.path() : f.other.file("bak");
        f.other.write("new", "new content");
        // Three interrupted writes land in the source: a sound, a timetable, and a text file under
        // music. Each must leave exactly one leftover.
        for (const char* name : {"music/bell.wav", "table/zvfil11.txt", "music/readme.txt"}) {
            ASSERT_EQ(cutShortWrite(WriteKind::CopyReplacing, f.other.file("new"), from + "/" + name).size(),
                      1)
                << name;
        }
        const QString to = backup ? f.other.file("bak") : f.folder.path();
        // The listing takes hidden and system entries too, so no leftover can hide from the
        // comparison.
        const auto names = [&](const char* sub) {
            return QDir(to + "/" + sub).entryList(QDir::Files | QDir::Hidden | QDir::System);
        };
        // These snapshots are taken before the copy. In a restore, bak's two files already exist
        // under the same names in the program folder, so the lists must not change at all.
        const QStringList music = names("music");
        const QStringList table = names("table");
        f.messages.answers = {MessageAnswer::Yes};
        f.open(backup);
        f.ok(f.other.file("bak"));
        EXPECT_EQ(f.texts().last(), backup ? u8("作息表备份完成！") : u8("作息表恢复完成！软件重启后生效。"));
        // Only the plain files of the folder copied from arrived, each under its own name.
        EXPECT_EQ(names("music"),
                  backup ? QStringList({".hidden.wav", "bell.wav", "song.lrc", "song.mp3"}) : music);
        EXPECT_EQ(names("table"), backup ? QStringList({"zvfil11.txt", "zvfil20.txt"}) : table);
    }
}

// Entries that are not plain files, such as a subfolder and a named pipe, are named in an error
// message, and the copy is not reported as complete.
TEST(Form5, WhatACopyLeavesOutIsNamedAndTheCopyIsNotCalledComplete) {
    for (const bool backup : {true, false}) {
        Form5Fixture f;
        f.fillProgramFolder();
        f.other.write("bak/music/bell.wav", "B");
        f.other.write("bak/table/zvfil11.txt", "T11");
        // A named pipe among the timetables, and a folder among the sounds, of the folders copied from.
        const QString from = backup ? f.folder.path() : f.other.file("bak");
        // A named pipe would block a plain read. It must be listed as not copied rather than
        // copied.
        ASSERT_EQ(::mkfifo(QFile::encodeName(from + "/table/zvfil12.txt").constData(), 0600), 0);
        QDir().mkpath(from + "/music/old");
        f.messages.answers = {MessageAnswer::Yes};
        f.open(backup);
        f.ok(f.other.file("bak"));

        ASSERT_FALSE(f.messages.shown.empty());
        EXPECT_EQ(f.messages.shown.back().title, u8("错误提示"));
        // Backup copies the 4 sounds and 2 timetables, and restore copies bak's 2 files. Neither
        // the folder nor the pipe is counted.
        EXPECT_EQ(f.messages.shown.back().text,
                  (backup ? u8("作息表备份未全部完成，以下文件夹或文件出错：\n")
                          : u8("作息表恢复未全部完成，以下文件夹或文件出错：\n")) +
                      u8("未复制：%1（是文件夹）\n未复制：%2（是命名管道）\n")
                          .arg(from + "/music/old", from + "/table/zvfil12.txt") +
                      (backup ? u8("其余 6 个文件已备份。") : u8("其余 2 个文件已恢复，软件重启后生效。")));
        ASSERT_FALSE(f.dialog.isNull());
        EXPECT_FALSE(f.form->isEnabled());
    }
}

// A linked music or table folder in the backup is refused whole, so nothing from the folder it
// points at reaches the program.
TEST(Form5, ARestoreTakesNothingThroughALinkedMusicOrTableFolder) {
    const struct Case {
        bool musicLinked;
        bool tableLinked;
    } cases[] = {{true, false}, {false, true}, {true, true}};
    for (const Case& c : cases) {
        Form5Fixture f;
        f.fillProgramFolder();
        // The folders a link in a shared backup folder points to: the user's own.
        f.other.write("home/docs/notes.txt", "private notes");
        f.other.write("home/docs/zvfil11.txt", "private timetable");
        f.other.write("bak/music/bell.wav", "restored bell");
        f.other.write("bak/table/zvfil11.txt", "restored");
        QStringList lines;
        for (const auto& [linked, name] :
             {std::pair{c.musicLinked, "music"}, std::pair{c.tableLinked, "table"}}) {
            if (linked) {
                const QString folder = f.other.file(QStringLiteral("bak/") + name);
                // The real backup folder is removed and a link of the same name points into the
                // user's own documents instead.
                QDir(folder).removeRecursively();
                ASSERT_TRUE(QFile::link(f.other.file("home/docs"), folder));
                lines << u8("无法复制文件夹：%1（是链接）").arg(folder);
            }
        }
        // This is taken before the restore, so a linked music folder can be shown to have left the
        // program's sounds untouched.
        const QStringList musicBefore = QDir(f.folder.file("music")).entryList(QDir::Files);
        f.open(false);
        f.ok(f.other.file("bak"));

        ASSERT_FALSE(f.messages.shown.empty());
        const MessageBox& last = f.messages.shown.back();
        EXPECT_EQ(last.title, u8("错误提示"));
        EXPECT_EQ(last.text,
                  u8("作息表恢复未全部完成，以下文件夹或文件出错：\n") + lines.join('\n') + '\n' +
                      (c.musicLinked && c.tableLinked ? u8("没有文件被恢复。")
                                                      : u8("其余 1 个文件已恢复，软件重启后生效。")));
        EXPECT_FALSE(f.folder.exists("music/notes.txt"));
        EXPECT_FALSE(f.folder.exists("table/notes.txt"));
        // A linked table folder leaves the program's timetable as fillProgramFolder wrote it.
        EXPECT_EQ(f.folder.read("table/zvfil11.txt"), c.tableLinked ? "\"C:\\zv\\music\"\r\n" : "restored");
        if (c.musicLinked) {
            EXPECT_EQ(QDir(f.folder.file("music")).entryList(QDir::Files), musicBefore);
        } else {
            EXPECT_EQ(f.folder.read("music/bell.wav"), "restored bell");
        }
        ASSERT_FALSE(f.dialog.isNull());
        EXPECT_FALSE(f.form->isEnabled());
    }
}

// Browse sets the folder box only when the picker returns a folder.
TEST(Form5, BrowseReplacesTheFolderOnlyWhenOneWasChosen) {
    Form5Fixture f;
    f.open(true);
    const QString before = f.dialog->Text1->text();
    // No answer is queued, so the fake picker gives back nothing and the text must stay as before.
    QTest::mouseClick(f.dialog->Command3, Qt::LeftButton);
    EXPECT_EQ(f.dialog->Text1->text(), before);
    f.picker.answers = {"/media/u/USB/bak"};
    QTest::mouseClick(f.dialog->Command3, Qt::LeftButton);
    EXPECT_EQ(f.dialog->Text1->text(), "/media/u/USB/bak");
    // Both presses reach the picker, which gets the dialog as its owner.
    ASSERT_EQ(f.picker.calls.size(), 2u);
    EXPECT_EQ(f.picker.calls[0].title, u8("请选择文件夹"));
    EXPECT_EQ(f.picker.calls[0].owner, f.dialog.data());
}

// Back closes the dialog without copying: the proposed backup folder is never created and no
// message is shown.
TEST(Form5, BackLeavesWithoutCopyingAndEnablesTheMainWindow) {
    Form5Fixture f;
    f.fillProgramFolder();
    f.open(true);
    QTest::mouseClick(f.dialog->Command2, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return f.closedAndMainEnabled(); }));
    EXPECT_FALSE(f.other.exists("zv202639"));
    EXPECT_TRUE(f.messages.shown.empty());
}

// A slow backup must not hold up the main window's timers. A bell that falls due during the copy
// still plays, and the dialog cannot be closed until copying ends.
TEST(Form5, TheBellsRingOnTimeWhileALargeBackupCopies) {
    Form5Fixture f;
    f.fillProgramFolder();
    for (int i = 1; i <= 7; ++i) {
        // Adds timetables zvfil10 to zvfil70, which makes the copy long enough to be caught part
        // way through.
        f.folder.write(QString("table/zvfil%1%2.txt").arg(i).arg(0), "T");
    }
    f.folder.write("music/bell.wav", "RIFF");
    // The fake player is told the sound lasts 5.
    f.player.setDuration(f.folder.file("music/bell.wav"), 5);
    // One timetable entry rings bell.wav at 8:01.
    f.writeTimetable(2, 0, "C:\\zv\\music", {{u8("上课"), "8:01", "bell.wav", "5", "80", "C:\\zv\\music\\"}});
    // Every copy waits until the test lets it go, as a slow medium would.
    QSemaphore go;
    // Copies block in the copier while the test keeps running its event loop, so they run on
    // another thread. That is why the counter is atomic.
    std::atomic<int> started{0};
    f.copier = [&](const QByteArray& a, const QByteArray& b, SourceLinks links) {
        ++started;
        go.acquire();
        return copyIntoFolder(a, b, links);
    };
    f.open(true);
    f.form->startTimers();
    // Half a second before the bell's minute, so the bell falls due while the copy is held.
    f.clock.set(QDateTime(QDate(2026, 3, 9), QTime(8, 0, 59, 500)));

    f.dialog->Text1->setText(f.other.file("bak"));
    QTest::mouseClick(f.dialog->Command1, Qt::LeftButton);
    // One permit lets the first copy finish. When started reaches 2, the second copy is blocked
    // and exactly one file is done.
    go.release(1);
    ASSERT_TRUE(waitUntil([&] { return started == 2; }));
    auto* progress = f.dialog->findChild<QProgressDialog*>("Progress");
    ASSERT_NE(progress, nullptr);
    // The expected total counts every plain and hidden file in music and table, the same set the
    // backup copies.
    const int all =
        static_cast<int>(QDir(f.folder.file("music")).entryList(QDir::Files | QDir::Hidden).size() +
                         QDir(f.folder.file("table")).entryList(QDir::Files | QDir::Hidden).size());
    EXPECT_TRUE(waitUntil([&] { return progress->value() == 1; }));
    EXPECT_EQ(progress->maximum(), all);
    EXPECT_TRUE(progress->labelText().contains(u8("已完成 1 个，共 %1 个").arg(all)));
    // While copying, the dialog shows a wait cursor and OK cannot be pressed again.
    EXPECT_EQ(f.dialog->cursor().shape(), Qt::WaitCursor);
    EXPECT_FALSE(f.dialog->Command1->isEnabled());

    // The bell's second comes while the copy is held up: the real timers start it.
    f.clock.set(QDateTime(QDate(2026, 3, 9), QTime(8, 1, 0, 20)));
    EXPECT_TRUE(waitUntil([&] { return f.player.calls.contains("play"); }, 2000));
    EXPECT_TRUE(f.player.calls.contains("setURL " + f.folder.file("music/bell.wav")));
    EXPECT_TRUE(f.dialog->copying());
    // Closing is refused while files are being replaced.
    EXPECT_FALSE(f.dialog->close());

    // More permits than there are files, so every remaining copy can go ahead.
    go.release(100);
    ASSERT_TRUE(waitUntil([&] { return f.dialog.isNull(); }));
    EXPECT_EQ(f.texts(), QStringList({u8("作息表备份完成！")}));
    // The last timetable added arrived intact once the gate was opened.
    EXPECT_EQ(f.other.read("bak/table/zvfil70.txt"), "T");
}

} // namespace
