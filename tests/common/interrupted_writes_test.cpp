// A write cut short by a kill leaves its temporary file behind; the clean-up removes exactly those files and
// never a file the user named, however much its name looks like a copy of a data file.
#include "common/interrupted_writes.h"
#include "tests/fixtures/interrupted_write.h"
#include "tests/fixtures/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Names people give their own copies, and names an older version's writes left, which cannot be told
// from them.
const QStringList kUsersNames = {
    "zv.log.backup",          "jyshj.txt.backup",      "table/zvfil21.txt.backup", "music/hymn.mp3.backup",
    "music/march.wav.Remix2", "music/bell.wav.Ab12Cd", "table/zvfil20.txt.q9W8e7", "music/readme.txt.backup"};

void writeUsersNames(const TempFolder& dir) {
    for (const QString& name : kUsersNames) {
        dir.write(name, "the user's");
    }
}

void expectUsersNamesKept(const TempFolder& dir) {
    for (const QString& name : kUsersNames) {
        EXPECT_EQ(dir.read(name), "the user's") << name.toStdString();
    }
}

TEST(InterruptedWrites, TheLeftoverOfEveryKindOfWriteGoesAndTheUsersCopiesStay) {
    // Near the longest name a folder takes, mostly Chinese characters of three bytes each.
    const long nameMax = ::pathconf(QFile::encodeName(QDir::tempPath()).constData(), _PC_NAME_MAX);
    const QString longName =
        "1" + QString::fromUtf8("铃").repeated(static_cast<int>(nameMax - 5) / 3) + ".mp3";
    const struct Case {
        WriteKind kind;
        QString target; // in the program folder
        bool targetThere;
    } cases[] = {
        {WriteKind::Write, "zv.log", true},
        {WriteKind::Write, "jyshj.txt", false},
        {WriteKind::WritePrivate, "config/zvmm.dat", true},
        {WriteKind::Copy, "table/zvfil21.txt", true},
        {WriteKind::CopyReplacing, "music/hymn.mp3", true},
        {WriteKind::CopyReplacing, "music/readme.txt", false},
        {WriteKind::CopyReplacing, "music/" + longName, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        TempFolder dir;
        dir.makeProgramFolder();
        writeUsersNames(dir);
        if (c.targetThere) {
            dir.write(c.target, "old content");
        }
        dir.write("source/new", "new content");
        const bool isCopy = c.kind == WriteKind::Copy || c.kind == WriteKind::CopyReplacing;
        const QStringList left = isCopy ? cutShortWrite(c.kind, dir.file("source/new"), dir.file(c.target))
                                        : cutShortWrite(c.kind, dir.file(c.target), "new content");
        ASSERT_EQ(left.size(), 1) << left.join(' ').toStdString();
        // Hidden, as the music list and every file manager keep it out of sight.
        EXPECT_TRUE(left[0].startsWith('.')) << left[0].toStdString();
        EXPECT_EQ(QFile::decodeName(QFile::encodeName(left[0])), left[0]);
        const QString leftover = QFileInfo(dir.file(c.target)).dir().filePath(left[0]);
        EXPECT_EQ(dir.read(c.target), c.targetThere ? QByteArray("old content") : QByteArray());

        EXPECT_TRUE(removeInterruptedWrites(QFileInfo(leftover).path()).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(leftover));
        expectUsersNamesKept(dir);
        EXPECT_EQ(dir.exists(c.target), c.targetThere);
    }
}

TEST(InterruptedWrites, ALinkOrAFolderOfALeftoversNameStays) {
    TempFolder dir;
    dir.makeProgramFolder();
    dir.write("music/song.mp3", "old");
    dir.write("elsewhere/song.mp3", "new content");
    const QStringList left =
        cutShortWrite(WriteKind::CopyReplacing, dir.file("elsewhere/song.mp3"), dir.file("music/song.mp3"));
    ASSERT_EQ(left.size(), 1);
    // The same name in another folder as a link to the user's file, and as a folder.
    const QString link = dir.file("table/" + left[0]);
    ASSERT_TRUE(QFile::link(dir.file("elsewhere/song.mp3"), link));
    dir.makeFolder("zv/" + left[0]);
    dir.write("zv/" + left[0] + "/inside.txt", "kept");
    for (const char* folder : {"table", "zv"}) {
        EXPECT_TRUE(removeInterruptedWrites(dir.file(folder)).isEmpty());
    }
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(dir.read("elsewhere/song.mp3"), "new content");
    EXPECT_EQ(dir.read("zv/" + left[0] + "/inside.txt"), "kept");
    // A folder that is not there has nothing to remove.
    EXPECT_TRUE(removeInterruptedWrites(dir.file("missing")).isEmpty());
}

} // namespace
