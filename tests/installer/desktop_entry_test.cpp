/*
 * Tests how desktop entries are built and written. quoteExecArgument and escapeDesktopString turn
 * a path into the Exec value, and desktopEntryText lays out the whole entry. DesktopEntryLinks
 * writes the group folder, menu links, desktop link and autostart entry under the three folders it
 * is given. The link tests run inside a TempFolder and read back the written files to check their
 * lines.
 */
#include "common/utf8_text.h"
#include "installer/shell_links.h"
#include "platform/desktop_entry.h"
#include "tests/fixtures/temp_folder.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace setup;

namespace {

// Each case goes through two layers in turn: quoting for Exec, then the file's string escapes, so
// a backslash added by the first layer is doubled by the second. For example, $HOME becomes \$HOME
// when quoted and \\$HOME in the file, while a percent sign is doubled to %% only by the quoting.
TEST(DesktopEntry, ExecArgumentsAreQuotedAndEscaped) {
    struct Case {
        const char* argument;
        const char* quoted;      // as an Exec argument
        const char* inEntryFile; // after the string escapes of the file
    };
    const Case cases[] = {
        {"/home/u/Belvora/zv", R"("/home/u/Belvora/zv")", R"("/home/u/Belvora/zv")"},
        {"/home/u/My Bells/zv", R"("/home/u/My Bells/zv")", R"("/home/u/My Bells/zv")"},
        {"/opt/$HOME/`id`/zv", R"("/opt/\$HOME/\`id\`/zv")", R"("/opt/\\$HOME/\\`id\\`/zv")"},
        {"/opt/a\"b/zv", R"("/opt/a\"b/zv")", R"("/opt/a\\"b/zv")"},
        {"/opt/back\\slash/zv", R"("/opt/back\\slash/zv")", R"("/opt/back\\\\slash/zv")"},
        {"/opt/100%/zv", R"("/opt/100%%/zv")", R"("/opt/100%%/zv")"},
        {"/opt/a;b|c&d/学校/zv", R"("/opt/a;b|c&d/学校/zv")", R"("/opt/a;b|c&d/学校/zv")"},
    };
    for (const Case& c : cases) {
        const QString quoted = quoteExecArgument(u8(c.argument));
        EXPECT_EQ(quoted, u8(c.quoted)) << c.argument;
        EXPECT_EQ(escapeDesktopString(quoted), u8(c.inEntryFile)) << c.argument;
    }
}

TEST(DesktopEntry, TextNamesTheProgramItsFolderAndIcon) {
    const DesktopEntry entry{u8("卸载软件"), u8("/home/u/My Bells/uninstzv"), u8("/home/u/My Bells"),
                             u8("/home/u/My Bells/belvora.png")};
    // Exec is the only quoted value; Path and Icon are written bare even when they contain a
    // space, and the name stays in UTF-8.
    EXPECT_EQ(QString::fromUtf8(desktopEntryText(entry)), u8("[Desktop Entry]\n"
                                                             "Type=Application\n"
                                                             "Version=1.0\n"
                                                             "Name=卸载软件\n"
                                                             "Exec=\"/home/u/My Bells/uninstzv\"\n"
                                                             "Path=/home/u/My Bells\n"
                                                             "Icon=/home/u/My Bells/belvora.png\n"
                                                             "Terminal=false\n"
                                                             "Categories=Education;\n"));
}

TEST(DesktopEntryLinks, WritesTheGroupTheDesktopLinkAndTheLoginEntry) {
    TempFolder t;
    // The three folders are, in order, the desktop, the application menu and the autostart folder.
    const LinkFolders folders{t.file("Desktop"), t.file("apps"), t.file("config/autostart")};
    DesktopEntryLinks links(folders);
    const QString target = t.file("Belvora/zv");

    EXPECT_TRUE(links.CreateShellFolder(u8("Belvora")));
    EXPECT_TRUE(QFileInfo(t.file("apps/Belvora")).isDir());
    EXPECT_TRUE(links.CreateShellLink(u8("Belvora"), u8("卸载软件"), t.file("Belvora/uninstzv")));
    const QByteArray link = t.read(u8("apps/Belvora/卸载软件.desktop"));
    EXPECT_TRUE(link.contains(QString(u8("Exec=\"%1\"\n")).arg(t.file("Belvora/uninstzv")).toUtf8()));
    // No icon is passed to CreateShellLink, yet the entry is expected to name belvora.png in the
    // folder of the link's target.
    EXPECT_TRUE(link.contains(QString(u8("Icon=%1\n")).arg(t.file("Belvora/belvora.png")).toUtf8()));

    EXPECT_TRUE(
        links.CreateDesktopShortcut(u8("Belvora"), target, t.file("Belvora"), t.file("Belvora/belvora.png")));
    EXPECT_TRUE(QFileInfo(t.file("Desktop/Belvora.desktop")).isExecutable());
    // Only the desktop link is expected to be executable; the menu link written earlier is not.
    EXPECT_FALSE(QFileInfo(u8("%1/apps/Belvora/卸载软件.desktop").arg(t.path())).isExecutable());

    EXPECT_TRUE(links.CreateStartupShortcut(u8("Belvora"), target));
    EXPECT_EQ(autostartEntryPath(folders), t.file("config/autostart/belvora.desktop"));
    EXPECT_TRUE(
        t.read("config/autostart/belvora.desktop").contains(QString("Exec=\"%1\"\n").arg(target).toUtf8()));

    EXPECT_EQ(links.DesktopFolder(), t.file("Desktop"));
    EXPECT_EQ(links.StartMenuFolder(), t.file("apps"));
    // Both the start menu and the programs folder resolve to the same apps folder.
    EXPECT_EQ(links.ProgramsFolder(), t.file("apps"));
}

TEST(DesktopEntryLinks, AFolderThatCannotBeMadeIsReported) {
    TempFolder t;
    // A plain file named blocked stands where every parent folder would go, so none of the three
    // folders can be made and each call must return false.
    t.write("blocked", "a file where the folder should be");
    DesktopEntryLinks links({t.file("blocked/Desktop"), t.file("blocked/apps"), t.file("blocked/autostart")});
    EXPECT_FALSE(links.CreateShellLink(u8("Belvora"), u8("Belvora"), t.file("zv")));
    EXPECT_FALSE(links.CreateDesktopShortcut(u8("Belvora"), t.file("zv"), t.path(), {}));
    EXPECT_FALSE(links.CreateStartupShortcut(u8("Belvora"), t.file("zv")));
}

} // namespace
