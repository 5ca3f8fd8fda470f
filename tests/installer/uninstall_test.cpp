#include "installer/uninstall.h"
#include "platform/desktop_entry.h"
#include "platform/fake_messages.h"
#include "tests/fixtures/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace setup;

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// An installation with its links, as the installer leaves it, plus a file of the user's own.
struct Installed {
    TempFolder t;
    LinkFolders folders{t.file("Desktop"), t.file("apps"), t.file("autostart")};
    QString program = t.file("Belvora");

    Installed() {
        for (const char* name :
             {"zv", "uninstzv", "zvhelp.html", "belvora.png", "zv.log", "jyshj.txt", "table/zvfil10.txt",
              "table/zvfil77.txt", "music/shangke.wav", "music/own/x.mp3"}) {
            t.write(QStringLiteral("Belvora/") + name, "x");
        }
        QFile::setPermissions(t.file("Belvora/uninstzv"), QFile::ReadOwner | QFile::ExeOwner);
        DesktopEntryLinks links(folders);
        links.CreateShellLink(u8("Belvora"), u8("Belvora"), program + "/zv");
        links.CreateShellLink(u8("Belvora"), u8("卸载软件"), program + "/uninstzv");
        links.CreateDesktopShortcut(u8("Belvora"), program + "/zv", program, {});
        links.CreateStartupShortcut(u8("Belvora"), program + "/zv");
        t.write("Desktop/notes.txt", "the user's");
    }
};

TEST(Uninstaller, AsksThenRemovesTheLinksAndTheInstallation) {
    Installed in;
    FakeMessages messages;
    messages.answers = {MessageAnswer::Yes};
    EXPECT_EQ(RunUninstaller(messages, in.program, in.folders, false), 0);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(messages.shown[0].defaultButton, MessageAnswer::No);
    EXPECT_TRUE(messages.shown[0].text.contains(in.program));
    EXPECT_EQ(messages.shown[1].text, u8("《Belvora》已从您的电脑中卸载。"));

    EXPECT_FALSE(QFileInfo::exists(in.program));
    EXPECT_FALSE(in.t.exists("apps/Belvora"));
    EXPECT_FALSE(in.t.exists("Desktop/Belvora.desktop"));
    EXPECT_FALSE(in.t.exists("autostart/belvora.desktop"));
    EXPECT_TRUE(in.t.exists("Desktop/notes.txt"));
}

TEST(Uninstaller, KeepsTheUsersOwnFilesAndTheFolderHoldingThem) {
    Installed in;
    in.t.write("Belvora/report.doc", "the user's");
    in.t.write("apps/Belvora/other.desktop", "another program's");
    EXPECT_TRUE(removeInstallation(in.program, in.folders).isEmpty());
    EXPECT_EQ(QDir(in.program).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"report.doc"});
    EXPECT_TRUE(in.t.exists("apps/Belvora/other.desktop"));
}

TEST(Uninstaller, NoAnswerOrNoInstallationRemovesNothing) {
    {
        Installed in;
        FakeMessages messages;
        messages.answers = {MessageAnswer::No};
        EXPECT_EQ(RunUninstaller(messages, in.program, in.folders, false), 0);
        EXPECT_EQ(messages.shown.size(), 1u);
        EXPECT_TRUE(in.t.exists("Belvora/zv"));
        EXPECT_TRUE(in.t.exists("autostart/belvora.desktop"));
    }
    {
        // Started from the package, beside a program but no settings: not an installation.
        Installed in;
        QFile::remove(in.t.file("Belvora/zv.log"));
        FakeMessages messages;
        EXPECT_EQ(RunUninstaller(messages, in.program, in.folders, false), 1);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].icon, MessageIcon::Critical);
        EXPECT_TRUE(in.t.exists("Belvora/zv"));
        EXPECT_TRUE(in.t.exists("Desktop/Belvora.desktop"));
    }
    {
        Installed in;
        FakeMessages messages;
        messages.answers = {MessageAnswer::Yes};
        EXPECT_EQ(RunUninstaller(messages, in.program, in.folders, true), 1);
        ASSERT_EQ(messages.shown.size(), 2u);
        EXPECT_EQ(messages.shown[1].text, u8("检测到要卸载的软件正在运行，请先关闭再进行卸载！"));
        EXPECT_TRUE(in.t.exists("Belvora/zv"));
    }
}

} // namespace
