/*
 * Tests the single install steps on their own. These are reading the timetable template, creating
 * the 56 timetable files, replacing program files with set permissions, copying sample music,
 * making shortcuts through FakeShellLinks, the final check of installed files and preparing the
 * config folder. Each test works in TempFolders, mostly filled by writeSamplePackage, and checks
 * files and modes afterwards.
 */
#include "common/gbk.h"
#include "common/utf8_text.h"
#include "installer/fake_shell_links.h"
#include "installer/install_steps.h"
#include "tests/fixtures/temp_folder.h"
#include "tests/installer/setup_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace setup;

namespace {

// Builds a GBK template with a title line and rows numbered from 1. The minute is k modulo 60 in
// two digits, so row 5 gives 8:05 and row 60 gives 8:00.
QByteArray templateOf(int rows) {
    QString text = u8("\"作息时间表模板\"\r\n");
    for (int k = 1; k <= rows; ++k) {
        text += u8("\"第%1项\",\"8:%2\",\"bell.wav\",\"5\",\"80\",\"\"\r\n")
                    .arg(k)
                    .arg(k % 60, 2, 10, QLatin1Char('0'));
    }
    return gbk::encode(text);
}

TEST(InstallTemplate, RowsAreCappedAtOneHundredAndAMissingTemplateHasNone) {
    TempFolder t;
    struct Case {
        int written;
        int read;
    };
    // 120 written rows read back as 100, and the last row kept is row 100, so the first hundred
    // rows are the ones used.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{100, 100}, Case{120, 100}}) {
        t.write("zvcsh.txt", templateOf(c.written));
        const auto rows = readTimetableTemplate(t.file("zvcsh.txt"));
        ASSERT_EQ(static_cast<int>(rows.size()), c.read) << c.written;
        if (c.read > 0) {
            EXPECT_EQ(rows.back()[kColName], u8("第%1项").arg(c.read));
        }
    }
    EXPECT_TRUE(readTimetableTemplate(t.file("missing.txt")).empty());
}

TEST(CreatedTimetables, AllFiftySixAreCreatedFromTheTemplateAndExistingOnesKept) {
    TempFolder package;
    writeSamplePackage(package);
    TempFolder install;
    install.makeFolder("table");
    install.write("table/zvfil30.txt", "kept");
    // The sample package's template holds two rows.
    const auto rows = readTimetableTemplate(package.file("zv/zvcsh.txt"));
    ASSERT_EQ(rows.size(), 2u);

    EXPECT_TRUE(createMissingTimetables(install.path(), rows).isEmpty());
    const QByteArray expected = expectedSampleTimetable(install.path());
    int files = 0;
    for (int set = 0; set <= 7; ++set) {
        for (int day = 1; day <= 7; ++day) {
            // Names are zvfil, then the day from 1 to 7, then the set from 0 to 7, giving 56
            // files; zvfil30 is day 3 of set 0 and keeps its content.
            const QString name = QStringLiteral("table/zvfil%1%2.txt").arg(day).arg(set);
            ++files;
            EXPECT_EQ(install.read(name), day == 3 && set == 0 ? QByteArray("kept") : expected)
                << name.toStdString();
        }
    }
    EXPECT_EQ(files, 56);
    EXPECT_EQ(QDir(install.file("table")).entryList(QDir::Files).size(), 56);
}

TEST(CreatedTimetables, AnEmptyTemplateGivesFilesOfTheFolderLineOnly) {
    TempFolder install;
    install.makeFolder("table");
    EXPECT_TRUE(createMissingTimetables(install.path(), {}).isEmpty());
    // With no rows, a timetable holds only the quoted music folder path and CRLF, in GBK.
    EXPECT_EQ(install.read("table/zvfil75.txt"), gbk::encode(u8("\"%1/music\"\r\n").arg(install.path())));
    // Without a table folder nothing can be written, and every file is reported.
    TempFolder bare;
    EXPECT_EQ(createMissingTimetables(bare.path(), {}).size(), 56);
}

TEST(InstallReplaceFile, AReadOnlyUninstallerIsReplacedThroughARename) {
    TempFolder package;
    writeSamplePackage(package);
    TempFolder install;
    install.write("uninstzv", "old uninstaller");
    QFile::setPermissions(install.file("uninstzv"), readOnlyProgramPermissions());

    // The read-only uninstaller is replaced and ends with mode 0555 again.
    ASSERT_TRUE(installUninstaller(package.path(), install.path()));
    EXPECT_EQ(install.read("uninstzv"), package.read("zv/uninstzv"));
    EXPECT_EQ(unixMode(install.file("uninstzv")), 0555);
    // No temporary file is left behind.
    EXPECT_EQ(QDir(install.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"uninstzv"});

    // installProgram also copies belvora.png and gives zv mode 0755.
    ASSERT_TRUE(installProgram(package.path(), install.path()));
    EXPECT_EQ(unixMode(install.file("zv")), 0755);
    EXPECT_EQ(install.read("belvora.png"), "PNG");

    // A missing source makes replaceFile return false and leaves no target behind.
    EXPECT_FALSE(replaceFile(package.file("zv/missing"), install.file("missing"), dataPermissions()));
    EXPECT_FALSE(install.exists("missing"));
}

TEST(SampleMusic, VisiblePlainFilesAreCopiedOverSameNames) {
    TempFolder package;
    writeSamplePackage(package);
    package.makeFolder("music/sub");
    TempFolder install;
    install.write("music/shangke.wav", "older");
    install.write("music/own.mp3", "the school's own");
    // Same-named files are overwritten and the school's own files stay, while hidden files and
    // subfolders are not copied.
    EXPECT_TRUE(copySampleMusic(package.path(), install.path()).isEmpty());
    EXPECT_EQ(install.read("music/shangke.wav"), "RIFF-bell");
    EXPECT_EQ(install.read("music/own.mp3"), "the school's own");
    EXPECT_EQ(install.read("music/xiaoyuan.lrc"), package.read("music/xiaoyuan.lrc"));
    EXPECT_FALSE(install.exists("music/.hidden"));
    EXPECT_FALSE(install.exists("music/sub"));
}

TEST(InstallShortcuts, GroupLinksAndDesktopLinkPointIntoTheInstallFolder) {
    FakeShellLinks links;
    // Four links are made in order: the group, the program, the uninstaller and the desktop link.
    // With every link failing, four failures are returned.
    EXPECT_TRUE(makeShortcuts(links, "/home/u/Belvora").isEmpty());
    ASSERT_EQ(links.made.size(), 4u);
    EXPECT_EQ(links.made[0].kind, "group");
    EXPECT_EQ(links.made[0].group, "Belvora");
    EXPECT_EQ(links.made[1].name, "Belvora");
    EXPECT_EQ(links.made[1].target, "/home/u/Belvora/zv");
    EXPECT_EQ(links.made[2].name, u8("卸载软件"));
    EXPECT_EQ(links.made[2].target, "/home/u/Belvora/uninstzv");
    EXPECT_EQ(links.made[3].kind, "desktop");
    EXPECT_EQ(links.made[3].workingFolder, "/home/u/Belvora");
    EXPECT_EQ(links.made[3].icon, "/home/u/Belvora/belvora.png");
    links.fail = true;
    EXPECT_EQ(makeShortcuts(links, "/home/u/Belvora").size(), 4);
}

TEST(InstallFinalCheck, NamesTheProgramTheSettingsAndEachMissingTimetable) {
    TempFolder install;
    // An empty folder misses 58 files: zv, zv.log and the 56 timetables. Names come back relative,
    // such as table/zvfil47.txt.
    EXPECT_EQ(missingInstalledFiles(install.path()).size(), 58);
    install.write("zv", "bin");
    install.write("zv.log", "x");
    install.makeFolder("table");
    ASSERT_TRUE(createMissingTimetables(install.path(), {}).isEmpty());
    EXPECT_TRUE(missingInstalledFiles(install.path()).isEmpty());
    QFile::remove(install.file("table/zvfil47.txt"));
    EXPECT_EQ(missingInstalledFiles(install.path()), QStringList{"table/zvfil47.txt"});
}

TEST(ConfigFolder, IsMadePrivateToTheUser) {
    TempFolder t;
    // The parent .config folder does not exist yet and is made too; the leaf folder gets mode
    // 0700.
    ASSERT_TRUE(prepareConfigFolder(t.file(".config/belvora")));
    EXPECT_EQ(unixMode(t.file(".config/belvora")), 0700);
    EXPECT_TRUE(QFileInfo(t.file(".config/belvora")).isDir());
}

} // namespace
