// The start-with-login dialog and the one login entry it shares with the installer.
#include "common/utf8_text.h"
#include "dialogs/form6.h"
#include "installer/shell_links.h"
#include "platform/autostart_entry.h"
#include "tests/dialogs/dialog_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <unistd.h>

namespace {

// The autostart folder and program live under one temporary config folder. The program's folder
// name contains a space, which the entry must quote.
struct Form6Fixture : DialogFixture {
    TempFolder config;
    QString autostart = config.file("autostart");
    QString program = config.file("My Bells/zv");
    QPointer<Form6> dialog;

    void open() {
        ASSERT_TRUE(openMainWindow());
        dialog = new Form6({module, autostart, program, form.get(), &messages});
        dialog->Form_Load();
        dialog->show();
    }
    // Index 0 sets autostart, 1 removes it and 2 leaves.
    void press(int index) {
        QTest::mouseClick(dialog->Command1[index], Qt::LeftButton);
        QTest::qWait(1);
    }
    // The one login entry that both the dialog and the installer write.
    QString entry() const { return autostart + "/belvora.desktop"; }
    bool closedAndMainEnabled() const { return dialog.isNull() && form->isEnabled(); }
};

TEST(Form6, ItsButtonsAndPlace) {
    Form6Fixture f;
    f.open();
    EXPECT_EQ(f.dialog->windowTitle(), u8("开机自启动设置"));
    EXPECT_EQ(f.dialog->Command1[0]->text(), u8("设置开机自启动"));
    EXPECT_EQ(f.dialog->Command1[1]->text(), u8("关闭开机自启动"));
    EXPECT_EQ(f.dialog->Command1[2]->text(), u8("退　出　设　置"));
    // The buttons stand one above the other, 0.7 of the width wide.
    EXPECT_LT(f.dialog->Command1[0]->y(), f.dialog->Command1[1]->y());
    EXPECT_LT(f.dialog->Command1[1]->y(), f.dialog->Command1[2]->y());
    EXPECT_NEAR(f.dialog->Command1[0]->width(), f.dialog->width() * 0.7, 1.0);
    // The window has no close button, so leaving is only through the three buttons.
    EXPECT_FALSE(f.dialog->windowFlags() & Qt::WindowCloseButtonHint);
}

TEST(Form6, SettingTwiceLeavesOneEntryThatStartsTheProgram) {
    Form6Fixture f;
    f.open();
    f.press(0);
    EXPECT_TRUE(f.closedAndMainEnabled());
    // The first set closed the dialog, so it is opened again to set a second time.
    f.open();
    f.press(0);
    EXPECT_EQ(f.texts(), QStringList({u8("设置成功！")}));
    // Setting twice still leaves a single entry file.
    EXPECT_EQ(QDir(f.autostart).entryList(QDir::Files | QDir::Hidden), QStringList({"belvora.desktop"}));
    const QString text = QString::fromUtf8(f.config.read("autostart/belvora.desktop"));
    // The blank in the folder's name stays inside one quoted argument.
    EXPECT_TRUE(text.contains(u8("\nExec=\"%1\"\n").arg(f.program))) << text.toStdString();
    EXPECT_TRUE(text.contains(u8("\nName=Belvora\n")));
    // The entry's working folder is the program's folder.
    EXPECT_TRUE(text.contains(u8("\nPath=%1\n").arg(f.config.file("My Bells"))));
    EXPECT_TRUE(f.closedAndMainEnabled());
}

TEST(Form6, RemovingWithoutAnEntryStillSucceeds) {
    Form6Fixture f;
    f.open();
    f.press(1);
    EXPECT_EQ(f.texts(), QStringList({u8("关闭成功！")}));
    EXPECT_EQ(f.messages.shown[0].title, u8("操作提示"));
    EXPECT_TRUE(f.closedAndMainEnabled());
}

// The installer's link writer gets desktop, menu and autostart folders. Its startup entry must be
// the same file that the dialog removes.
TEST(Form6, RemovingTakesTheInstallersEntryAway) {
    Form6Fixture f;
    setup::DesktopEntryLinks links({f.config.file("Desktop"), f.config.file("apps"), f.autostart});
    ASSERT_TRUE(links.CreateStartupShortcut(u8("Belvora"), f.program));
    ASSERT_TRUE(QFileInfo::exists(f.entry()));
    f.open();
    f.press(1);
    EXPECT_EQ(f.texts(), QStringList({u8("关闭成功！")}));
    EXPECT_FALSE(QFileInfo::exists(f.entry()));
}

TEST(Form6, TheInstallerAndTheDialogWriteTheSameEntry) {
    Form6Fixture f;
    f.open();
    f.press(0);
    const QByteArray fromDialog = f.config.read("autostart/belvora.desktop");
    setup::DesktopEntryLinks links({f.config.file("Desktop"), f.config.file("apps"), f.autostart});
    ASSERT_TRUE(links.CreateStartupShortcut(u8("Belvora"), f.program));
    // The two writers must produce identical bytes, so either can replace the other's entry.
    EXPECT_EQ(f.config.read("autostart/belvora.desktop"), fromDialog);
}

// A write or remove that fails is reported with the entry's path, and the dialog stays open.
TEST(Form6, AnEntryThatCannotBeWrittenOrRemovedIsReported) {
    struct Case {
        const char* name;
        std::function<void(Form6Fixture&)> spoil;
        int button;
        const char* message;
    };
    const Case cases[] = {
        {"autostart folder is a file", [](Form6Fixture& f) { f.config.write("autostart", "x"); }, 0,
         "无法写入开机自启动文件“%1”，设置没有成功！"},
        {"entry is a folder", [](Form6Fixture& f) { f.config.makeFolder("autostart/belvora.desktop/x"); }, 0,
         "无法写入开机自启动文件“%1”，设置没有成功！"},
        {"entry is a folder", [](Form6Fixture& f) { f.config.makeFolder("autostart/belvora.desktop/x"); }, 1,
         "无法删除开机自启动文件“%1”，关闭没有成功！"},
        {"read-only autostart folder",
         [](Form6Fixture& f) {
             f.config.makeFolder("autostart");
             QFile::setPermissions(f.autostart, QFile::ReadOwner | QFile::ExeOwner);
         },
         0, "无法写入开机自启动文件“%1”，设置没有成功！"},
    };
    for (const Case& c : cases) {
        // The superuser writes into read-only folders all the same.
        if (QString(c.name).startsWith("read-only") && ::geteuid() == 0) {
            continue;
        }
        Form6Fixture f;
        // Each case spoils the autostart location before the dialog opens.
        c.spoil(f);
        f.open();
        f.press(c.button);
        ASSERT_EQ(f.messages.shown.size(), 1u) << c.name;
        EXPECT_EQ(f.messages.shown[0].title, u8("错误提示")) << c.name;
        EXPECT_EQ(f.messages.shown[0].text, u8(c.message).arg(f.entry())) << c.name;
        // The dialog stays for another choice; the main window waits for it.
        EXPECT_FALSE(f.dialog.isNull()) << c.name;
        EXPECT_FALSE(f.form->isEnabled()) << c.name;
        // Gives the owner write access back, because the read-only folder could not otherwise have
        // entries removed from it.
        QFile::setPermissions(f.autostart, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

// Exit changes nothing: the existing entry keeps its content, no message is shown, and the main
// window is enabled again.
TEST(Form6, ExitChangesNothing) {
    Form6Fixture f;
    f.config.write("autostart/belvora.desktop", "as it was");
    f.open();
    f.press(2);
    EXPECT_TRUE(f.messages.shown.empty());
    EXPECT_EQ(f.config.read("autostart/belvora.desktop"), "as it was");
    EXPECT_TRUE(f.closedAndMainEnabled());
}

} // namespace
