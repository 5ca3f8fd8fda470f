/*
 * Tests the uninstaller against an Installed fixture that copies what the installer leaves:
 * program files, table and music folders with GBK-named entries, four links made through
 * DesktopEntryLinks, and a user file on the desktop. RunUninstaller tests script the answers
 * through FakeMessages and check the boxes, the return code and what remains on disk.
 * removeInstallation tests call the removal directly and expect an empty list back. Across the
 * cases, only the installer's own files and links go, while user files, another program's entries
 * and link targets stay.
 */
#include "common/utf8_text.h"
#include "installer/uninstall.h"
#include "platform/desktop_entry.h"
#include "platform/fake_messages.h"
#include "tests/fixtures/byte_names.h"
#include "tests/fixtures/interrupted_write.h"
#include "tests/fixtures/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace setup;

namespace {

// An installation with its links, as the installer leaves it, plus a file of the user's own.
struct Installed {
    // Members are initialised in declaration order, so t exists before folders and program are
    // built from it.
    TempFolder t;
    // The desktop, applications-menu and autostart folders, all inside the temporary folder.
    LinkFolders folders{t.file("Desktop"), t.file("apps"), t.file("autostart")};
    QString program = t.file("Belvora");

    Installed() {
        for (const char* name :
             {"zv", "uninstzv", "zvhelp.html", "belvora.png", "zv.log", "jyshj.txt", "table/zvfil10.txt",
              "table/zvfil77.txt", "music/shangke.wav", "music/own/x.mp3"}) {
            t.write(QStringLiteral("Belvora/") + name, "x");
        }
        // Sounds unzipped from a Windows archive keep their names in GBK bytes, a folder's too.
        const QByteArray music = QFile::encodeName(t.file("Belvora/music")) + "/";
        // Written by raw byte path so the names stay as GBK bytes on disk.
        writeAtBytes(music + gbkBytes(u8("上课.wav")), "x");
        // The folder is made by raw byte path too; mkdir returns 0 on success.
        EXPECT_EQ(::mkdir((music + gbkBytes(u8("校歌"))).constData(), 0755), 0);
        writeAtBytes(music + gbkBytes(u8("校歌/校歌.mp3")), "x");
        // The uninstaller file loses its owner write bit, so removal is also checked on a file
        // without write permission.
        QFile::setPermissions(t.file("Belvora/uninstzv"), QFile::ReadOwner | QFile::ExeOwner);
        // Two menu entries in the "Belvora" group, a desktop shortcut and a startup entry. Later
        // checks find these as apps/Belvora, Desktop/Belvora.desktop and
        // autostart/belvora.desktop.
        DesktopEntryLinks links(folders);
        links.CreateShellLink(u8("Belvora"), u8("Belvora"), program + "/zv");
        links.CreateShellLink(u8("Belvora"), u8("卸载软件"), program + "/uninstzv");
        links.CreateDesktopShortcut(u8("Belvora"), program + "/zv", program, {});
        links.CreateStartupShortcut(u8("Belvora"), program + "/zv");
        t.write("Desktop/notes.txt", "the user's");
    }
};

// A single Yes answer: the first box is a Yes/No question that defaults to No and names the
// folder, and the second reports the removal. The return code is 0.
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

// The leftover user files keep the program folder, and another program's entry keeps the
// apps/Belvora folder.
TEST(Uninstaller, KeepsTheUsersOwnFilesAndTheFolderHoldingThem) {
    Installed in;
    in.t.write("Belvora/report.doc", "the user's");
    // A copy the user made of the settings, named as an older version named its temporary files.
    in.t.write("Belvora/zv.log.AbC123", "the user's");
    in.t.write("apps/Belvora/other.desktop", "another program's");
    EXPECT_TRUE(removeInstallation(in.program, in.folders).isEmpty());
    EXPECT_EQ(QDir(in.program).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"report.doc", "zv.log.AbC123"}));
    EXPECT_TRUE(in.t.exists("apps/Belvora/other.desktop"));
}

// Links inside the installation are removed without touching their targets, and files left by
// cut-short writes are removed with the files they belonged to.
TEST(Uninstaller, LinksAreRemovedAsLinksAndWhatTheyPointToStays) {
    // A teacher's folders and files outside the installation, linked into it.
    Installed in;
    in.t.write("teacher/music/song.mp3", "the teacher's");
    in.t.write("teacher/music/sub/more.mp3", "the teacher's");
    in.t.write("teacher/table/zvfil20.txt", "the teacher's");
    in.t.write("teacher/one.wav", "the teacher's");
    in.t.makeFolder("teacher/albums");
    in.t.write("teacher/albums/a.mp3", "the teacher's");
    struct Link {
        const char* target;
        const char* link;
    } links[] = {{"teacher/one.wav", "Belvora/music/one.wav"},
                 {"teacher/albums", "Belvora/music/albums"},
                 {"teacher/table/zvfil20.txt", "Belvora/table/zvfil20.txt"}};
    for (const auto& l : links) {
        ASSERT_TRUE(QFile::link(in.t.file(l.target), in.t.file(l.link)));
    }
    // Leftovers of writes that a kill cut short go with the files they belonged to, and the group of links
    // still goes.
    in.t.write("new", "new content");
    for (const auto& [kind, target] :
         {std::pair{WriteKind::Write, "Belvora/zv.log"},
          std::pair{WriteKind::Copy, "Belvora/table/zvfil10.txt"}, std::pair{WriteKind::Copy, "Belvora/zv"},
          std::pair{WriteKind::Write, "apps/Belvora/Belvora.desktop"},
          std::pair{WriteKind::Write, "Desktop/Belvora.desktop"},
          std::pair{WriteKind::Write, "autostart/belvora.desktop"}}) {
        // A Copy takes a source and a target, while a Write takes a target and its content. Each
        // is required to leave exactly one leftover file.
        const QStringList left = kind == WriteKind::Copy
                                     ? cutShortWrite(kind, in.t.file("new"), in.t.file(target))
                                     : cutShortWrite(kind, in.t.file(target), "new content");
        ASSERT_EQ(left.size(), 1) << target;
    }
    EXPECT_TRUE(removeInstallation(in.program, in.folders).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(in.program));
    EXPECT_FALSE(in.t.exists("apps/Belvora"));
    // Hidden is included so dot-named leftovers would also be listed.
    EXPECT_EQ(QDir(in.t.file("Desktop")).entryList(QDir::Files | QDir::Hidden), QStringList({"notes.txt"}));
    EXPECT_TRUE(QDir(in.t.file("autostart")).entryList(QDir::Files | QDir::Hidden).isEmpty());
    for (const char* kept : {"teacher/music/song.mp3", "teacher/music/sub/more.mp3",
                             "teacher/table/zvfil20.txt", "teacher/one.wav", "teacher/albums/a.mp3"}) {
        EXPECT_EQ(in.t.read(kept), "the teacher's") << kept;
    }

    // The music and table folders themselves as links.
    Installed linked;
    linked.t.write("teacher/music/song.mp3", "the teacher's");
    linked.t.write("teacher/table/zvfil20.txt", "the teacher's");
    for (const char* folder : {"music", "table"}) {
        // Set aside, not removed: Qt's removal cannot reach the GBK names in it.
        ASSERT_TRUE(QDir().rename(linked.t.file(QStringLiteral("Belvora/") + folder),
                                  linked.t.file(QStringLiteral("set-aside-") + folder)));
        ASSERT_TRUE(QFile::link(linked.t.file(QStringLiteral("teacher/") + folder),
                                linked.t.file(QStringLiteral("Belvora/") + folder)));
    }
    EXPECT_TRUE(removeInstallation(linked.program, linked.folders).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(linked.program));
    EXPECT_EQ(linked.t.read("teacher/music/song.mp3"), "the teacher's");
    EXPECT_EQ(linked.t.read("teacher/table/zvfil20.txt"), "the teacher's");
}

// A No answer returns 0 after one box and removes nothing. A folder without zv.log returns 1 with
// a single Critical box. With the fourth argument true, a Yes answer is followed by the
// running-program box, the return is 1, and files stay.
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
