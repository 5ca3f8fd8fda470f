// Backup and restore through the real windows and message boxes on a private X server: a program folder
// with its sounds (one named in GBK bytes, as unzip leaves a Windows archive's names) and all 56 timetables
// is backed up into a new folder and restored into another installation, and every file arrives byte for
// byte under the bytes of its name; what a copy leaves out is named, by its text.
#include "common/gbk.h"
#include "common/shared_settings.h"
#include "common/utf8_text.h"
#include "dialogs/form5.h"
#include "engine/form1.h"
#include "mainwindow/main_window_handlers.h"
#include "platform/clock.h"
#include "platform/fake_media_player.h"
#include "platform/messages.h"
#include "platform/process_launcher.h"
#include "tests/e2e/private_x_main.h"
#include "tests/e2e/sound_servers.h"
#include "tests/fixtures/byte_names.h"
#include "tests/fixtures/interrupted_write.h"
#include "tests/fixtures/temp_folder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

bool waitUntil(const std::function<bool()>& done, int ms = 20000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QTest::qWait(20);
    }
    return done();
}

// Answers every message box the way a user does: reads it and presses its OK button, or the button of the
// answer given for a question.
class MessageBoxReader : public QObject {
public:
    explicit MessageBoxReader(const QString& answer = u8("确定")) {
        timer_.setInterval(50);
        connect(&timer_, &QTimer::timeout, this, [this, answer] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (box == nullptr || !box->isVisible()) {
                    continue;
                }
                seen << box->windowTitle() + u8("|") + box->text();
                for (QAbstractButton* b : box->buttons()) {
                    if (b->text() == u8("确定") || b->text() == answer) {
                        b->click();
                    }
                }
            }
        });
        timer_.start();
    }
    QStringList seen;

private:
    QTimer timer_;
};

// Types text into a box: Latin letters as keys, Chinese as an input method commits it.
void type(QLineEdit* box, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClicks(box, QString(c));
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QApplication::sendEvent(box, &commit);
        }
    }
}

// One installation's main window with its handlers, as the program runs it, the player aside.
struct Installation {
    TempFolder folder;
    SharedSettings module;
    QtMessages messages;
    SystemClock clock;
    FakeMediaPlayer player;
    QtProcessLauncher launcher;
    std::unique_ptr<Form1> form;
    std::unique_ptr<MainWindowHandlers> handlers;

    Installation() { folder.makeProgramFolder(); }
    bool start() {
        form = std::make_unique<Form1>(
            module, Form1Services{messages, clock, player, launcher, folder.path(), [] {}});
        if (!form->Form_Load()) {
            return false;
        }
        handlers = std::make_unique<MainWindowHandlers>(*form);
        messages.setParent(form.get());
        form->show();
        return QTest::qWaitForWindowExposed(form.get());
    }
    // Clicks 备份 or 恢复, types the folder into the dialog and presses its OK button.
    void runDialog(int label, const QString& typed) {
        QTest::mouseClick(form->ui.Label14[label], Qt::LeftButton);
        QPointer<Form5> dialog = handlers->windowExtras.form5;
        ASSERT_FALSE(dialog.isNull());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.data()));
        EXPECT_FALSE(form->isEnabled());
        dialog->Text1->selectAll();
        type(dialog->Text1, typed);
        ASSERT_EQ(dialog->Text1->text(), typed);
        QTest::mouseClick(dialog->Command1, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return dialog.isNull(); }));
        EXPECT_TRUE(form->isEnabled());
    }
    // Clicks 恢复, types the folder and presses OK for a restore that is not complete: the dialog stays open
    // after the box that says so, and is left through its back button once the box is read. A dialog that
    // closed itself claimed a complete restore.
    void runFailingRestore(const QString& typed, const MessageBoxReader& reader) {
        QTest::mouseClick(form->ui.Label14[1], Qt::LeftButton);
        QPointer<Form5> dialog = handlers->windowExtras.form5;
        ASSERT_FALSE(dialog.isNull());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.data()));
        type(dialog->Text1, typed);
        QTest::mouseClick(dialog->Command1, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] {
            return !reader.seen.isEmpty() && QApplication::activeModalWidget() == nullptr &&
                   (dialog.isNull() || dialog->Command2->isEnabled());
        }));
        ASSERT_FALSE(dialog.isNull()) << reader.seen.join(" | ").toStdString();
        QTest::mouseClick(dialog->Command2, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return dialog.isNull(); }));
    }
};

// Every entry of the music and table folders, by the bytes of its name, with its bytes.
std::map<QByteArray, QByteArray> contents(const QString& programFolder) {
    std::map<QByteArray, QByteArray> files;
    for (const char* sub : {"music", "table"}) {
        const QByteArray folder = QFile::encodeName(programFolder) + '/' + sub;
        for (const QByteArray& name : namesAtBytes(folder)) {
            files[QByteArray(sub) + '/' + name] = readAtBytes(folder + '/' + name);
        }
    }
    return files;
}

// 上课.wav and its lyrics as plain unzip leaves them: C9 CF BF CE 2E 77 61 76.
const QByteArray kGbkSound("\xC9\xCF\xBF\xCE.wav");
const QByteArray kGbkLyrics("\xC9\xCF\xBF\xCE.lrc");

TEST(BackupRestore, ABackupRestoredIntoAnotherInstallationGivesTheSameFiles) {
    ASSERT_TRUE(xError.isEmpty()) << xError.toStdString();
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    MessageBoxReader reader;

    Installation school;
    ASSERT_TRUE(writeToneFile(school.folder.file("music/上课铃.wav"), 1.5));
    school.folder.write("music/上课铃.lrc", gbkBytes(u8("[00:00]上课了\r\n")));
    const QByteArray music = QFile::encodeName(school.folder.file("music")) + '/';
    writeAtBytes(music + kGbkSound, school.folder.read("music/上课铃.wav"));
    writeAtBytes(music + kGbkLyrics, gbkBytes(u8("[00:00]第一节\r\n")));
    for (int day = 1; day <= 7; ++day) {
        for (int set = 0; set <= 7; ++set) {
            QString text = QStringLiteral("\"%1\"\r\n").arg(school.folder.file("music"));
            for (int k = 1; k <= day + set; ++k) {
                text += u8("\"第%1节\",\"%2:%3\",\"上课铃.wav\",\"%4\",\"%5\",\"%6/\"\r\n")
                            .arg(k)
                            .arg(7 + k / 6)
                            .arg(k % 6 * 10, 2, 10, QLatin1Char('0'))
                            .arg(10 + set)
                            .arg(60 + day)
                            .arg(school.folder.file("music"));
            }
            school.folder.write(QString("table/zvfil%1%2.txt").arg(day).arg(set), gbkBytes(text));
        }
    }
    ASSERT_TRUE(school.start());
    const std::map<QByteArray, QByteArray> original = contents(school.folder.path());
    ASSERT_EQ(original.size(), 4u + 56u);

    TempFolder media;
    const QString backup = media.file("备份/2026") + "/";
    school.runDialog(0, backup);
    EXPECT_EQ(contents(media.file("备份/2026")), original);

    Installation other;
    other.folder.write("table/zvfil11.txt",
                       gbkBytes(u8("\"/old\"\r\n\"旧\",\"6:00\",\"old.wav\",\"5\",\"50\",\"/old/\"\r\n")));
    other.folder.write("music/old.wav", "old sound");
    ASSERT_TRUE(other.start());
    other.runDialog(1, media.file("备份/2026"));
    std::map<QByteArray, QByteArray> restored = contents(other.folder.path());
    // The other installation keeps its own sound that the backup does not hold.
    EXPECT_EQ(restored["music/old.wav"], "old sound");
    restored.erase("music/old.wav");
    EXPECT_EQ(restored, original);

    EXPECT_EQ(reader.seen, QStringList({u8("操作提示|作息表备份完成！"),
                                        u8("操作提示|作息表恢复完成！软件重启后生效。")}));
}

TEST(BackupRestore, ARestoreFromASharedFolderCopiesNoPlantedLinkAndSaysWhichAndWhy) {
    ASSERT_TRUE(xError.isEmpty()) << xError.toStdString();
    MessageBoxReader reader;
    Installation school;
    ASSERT_TRUE(school.start());

    // A backup folder where others can write, and a link planted in it to the user's private key.
    TempFolder shared;
    shared.write("home/key", "private key");
    ASSERT_EQ(::chmod(QFile::encodeName(shared.file("home/key")).constData(), 0600), 0);
    shared.write("bak/music/bell.wav", "bell");
    shared.write("bak/table/zvfil11.txt",
                 gbkBytes(u8("\"/m\"\r\n\"上课\",\"8:00\",\"bell.wav\",\"5\",\"80\",\"/m/\"\r\n")));
    const QString planted = shared.file("bak/table/zvfil30.txt");
    ASSERT_TRUE(QFile::link(shared.file("home/key"), planted));

    school.runFailingRestore(shared.file("bak"), reader);
    ASSERT_FALSE(HasFatalFailure());

    EXPECT_FALSE(school.folder.exists("table/zvfil30.txt"));
    EXPECT_EQ(school.folder.read("music/bell.wav"), "bell");
    EXPECT_EQ(reader.seen, QStringList({u8("错误提示|作息表恢复未全部完成，以下文件夹或文件出错：\n"
                                           "无法复制文件：%1（是链接）\n"
                                           "其余 2 个文件已恢复，软件重启后生效。")
                                            .arg(planted)}));
}

TEST(BackupRestore, ABackupIntoAnEarlierOneKeepsTheUsersFilesAndClearsWhatAKilledBackupLeft) {
    ASSERT_TRUE(xError.isEmpty()) << xError.toStdString();
    MessageBoxReader reader(u8("是"));
    Installation school;
    school.folder.write("music/hymn.mp3", "ID3-hymn");
    school.folder.write("table/zvfil21.txt", gbkBytes(u8("\"/m\"\r\n")));
    ASSERT_TRUE(school.start());

    // The user's own copies in an earlier backup, and what a backup killed while it copied left there.
    TempFolder media;
    const QStringList users = {"bak/music/hymn.mp3.backup", "bak/music/march.wav.Remix2",
                               "bak/table/zvfil21.txt.backup", "bak/zv.log.backup", "bak/jyshj.txt.backup"};
    for (const QString& name : users) {
        media.write(name, "the user's");
    }
    QStringList leftovers;
    for (const char* name : {"music/hymn.mp3", "table/zvfil21.txt"}) {
        const QString target = media.file(QStringLiteral("bak/") + name);
        const QStringList left = cutShortWrite(WriteKind::CopyReplacing, school.folder.file(name), target);
        ASSERT_EQ(left.size(), 1) << name;
        leftovers << QFileInfo(target).dir().filePath(left[0]);
    }
    school.runDialog(0, media.file("bak"));

    EXPECT_EQ(reader.seen, QStringList({u8("操作提示|指定的备份文件夹已存在，继续将覆盖原备份，继续吗？"),
                                        u8("操作提示|作息表备份完成！")}));
    for (const QString& name : users) {
        EXPECT_EQ(media.read(name), "the user's") << name.toStdString();
    }
    for (const QString& path : leftovers) {
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    }
    EXPECT_EQ(media.read("bak/music/hymn.mp3"), "ID3-hymn");
}

TEST(BackupRestore, ARestoreTakesNothingThroughALinkedFolderAndSaysWhichAndWhy) {
    ASSERT_TRUE(xError.isEmpty()) << xError.toStdString();
    MessageBoxReader reader;
    Installation school;
    ASSERT_TRUE(school.start());

    // A backup folder where others can write, its music folder a link to the user's own documents.
    TempFolder shared;
    shared.write("home/docs/notes.txt", "private notes");
    shared.write("bak/table/zvfil11.txt",
                 gbkBytes(u8("\"/m\"\r\n\"上课\",\"8:00\",\"bell.wav\",\"5\",\"80\",\"/m/\"\r\n")));
    const QString linked = shared.file("bak/music");
    ASSERT_TRUE(QFile::link(shared.file("home/docs"), linked));

    school.runFailingRestore(shared.file("bak"), reader);
    ASSERT_FALSE(HasFatalFailure());

    EXPECT_FALSE(school.folder.exists("music/notes.txt"));
    EXPECT_EQ(school.folder.read("table/zvfil11.txt"), shared.read("bak/table/zvfil11.txt"));
    EXPECT_EQ(reader.seen, QStringList({u8("错误提示|作息表恢复未全部完成，以下文件夹或文件出错：\n"
                                           "无法复制文件夹：%1（是链接）\n"
                                           "其余 1 个文件已恢复，软件重启后生效。")
                                            .arg(linked)}));
}

TEST(BackupRestore, ARestoreThatLeavesSomethingOutNamesItByItsTextAndRestoresTheRest) {
    ASSERT_TRUE(xError.isEmpty()) << xError.toStdString();
    MessageBoxReader reader;
    Installation school;
    ASSERT_TRUE(school.start());

    // A backup unzipped from a Windows archive: a sound and its lyrics named in GBK bytes, a folder of old
    // sounds named so too, and a named pipe among the timetables.
    TempFolder media;
    media.write("bak/table/zvfil11.txt",
                gbkBytes(u8("\"/m\"\r\n\"上课\",\"8:00\",\"上课.wav\",\"5\",\"80\",\"/m/\"\r\n")));
    const QByteArray music = QFile::encodeName(media.file("bak/music")) + '/';
    QDir().mkpath(media.file("bak/music"));
    writeAtBytes(music + kGbkSound, "RIFF-lesson");
    writeAtBytes(music + kGbkLyrics, gbkBytes(u8("[00:00]第一节\r\n")));
    ASSERT_EQ(::mkdir((music + gbkBytes(u8("旧铃声"))).constData(), 0755), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(media.file("bak/table/zvfil12.txt")).constData(), 0600), 0);

    school.runFailingRestore(media.file("bak"), reader);
    ASSERT_FALSE(HasFatalFailure());

    EXPECT_EQ(reader.seen, QStringList({u8("错误提示|作息表恢复未全部完成，以下文件夹或文件出错：\n"
                                           "未复制：%1（是文件夹）\n"
                                           "未复制：%2（是命名管道）\n"
                                           "其余 3 个文件已恢复，软件重启后生效。")
                                            .arg(media.file(u8("bak/music/旧铃声")),
                                                 media.file("bak/table/zvfil12.txt"))}));
    const QByteArray restored = QFile::encodeName(school.folder.file("music")) + '/';
    EXPECT_EQ(readAtBytes(restored + kGbkSound), "RIFF-lesson");
    EXPECT_EQ(readAtBytes(restored + kGbkLyrics), gbkBytes(u8("[00:00]第一节\r\n")));
    EXPECT_EQ(school.folder.read("table/zvfil11.txt"), media.read("bak/table/zvfil11.txt"));
    EXPECT_FALSE(school.folder.exists("table/zvfil12.txt"));
}

} // namespace
