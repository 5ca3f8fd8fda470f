#include "common/atomic_file.h"
#include "common/file_copy.h"
#include "tests/fixtures/file_modes_apply.h"
#include "tests/fixtures/temp_folder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(CopyFileAtomically, ALargeFileArrivesWholeOverTheOldOne) {
    TempFolder t;
    QByteArray big(5 * 1024 * 1024 / 2 + 7, '\0');
    for (qsizetype i = 0; i < big.size(); ++i) {
        big[i] = static_cast<char>((i * 131) % 251);
    }
    t.write("src/song.mp3", big);
    t.write("dst/song.mp3", "old");
    ASSERT_TRUE(copyFileAtomically(t.file("src/song.mp3"), t.file("dst/song.mp3")));
    EXPECT_EQ(t.read("dst/song.mp3"), big);
    EXPECT_EQ(QDir(t.file("dst")).entryList(QDir::Files | QDir::Hidden), QStringList({"song.mp3"}));
}

TEST(CopyFileAtomically, AFailedCopyLeavesTheOldFile) {
    TempFolder t;
    t.write("dst/a.txt", "old");
    EXPECT_FALSE(copyFileAtomically(t.file("src/missing.txt"), t.file("dst/a.txt")));
    EXPECT_EQ(t.read("dst/a.txt"), "old");
    // A copy onto itself is no copy: the file stays as it is.
    EXPECT_TRUE(copyFileAtomically(t.file("dst/a.txt"), t.file("dst/../dst/a.txt")));
    EXPECT_EQ(t.read("dst/a.txt"), "old");
    EXPECT_EQ(QDir(t.file("dst")).entryList(QDir::Files | QDir::Hidden), QStringList({"a.txt"}));
}

TEST(WriteFileAtomically, AWriteIsDoneOnceRenamedEvenWhereTheFolderCannotBeSynced) {
    // A folder that may be written and entered but not read cannot be opened for its sync.
    enum class Op { Write, WriteWithMode, Copy };
    for (const Op op : {Op::Write, Op::WriteWithMode, Op::Copy}) {
        TempFolder t;
        t.write("src/new.txt", "new");
        t.write("dst/a.txt", "old");
        ASSERT_EQ(::chmod(QFile::encodeName(t.file("dst")).constData(), 0300), 0);
        FileResult result;
        {
            FileModesApply modes;
            if (!modes.active()) {
                GTEST_SKIP() << "file modes cannot be made to apply here";
            }
            const QString path = t.file("dst/a.txt");
            switch (op) {
            case Op::Write:
                result = writeFileAtomically(path, "new");
                break;
            case Op::WriteWithMode:
                result = writeFileAtomically(path, "new", QFile::ReadOwner | QFile::WriteOwner);
                break;
            case Op::Copy:
                result = copyFileAtomically(t.file("src/new.txt"), path);
                break;
            }
        }
        ::chmod(QFile::encodeName(t.file("dst")).constData(), 0700);
        EXPECT_TRUE(result) << static_cast<int>(op) << ": " << result.error.toStdString();
        EXPECT_EQ(t.read("dst/a.txt"), "new");
        EXPECT_EQ(QDir(t.file("dst")).entryList(QDir::Files | QDir::Hidden), QStringList({"a.txt"}));
    }
}

TEST(WriteFileAtomically, TheLongestNameAFolderTakesIsWrittenAndCopiedTo) {
    enum class Op { Write, Copy, CopyReplacing };
    for (const Op op : {Op::Write, Op::Copy, Op::CopyReplacing}) {
        TempFolder t;
        t.write("src/new.txt", "new");
        t.makeFolder("dst");
        const long nameMax = ::pathconf(QFile::encodeName(t.file("dst")).constData(), _PC_NAME_MAX);
        const QString name = QString(static_cast<int>(nameMax) - 4, QLatin1Char('n')) + ".txt";
        const QString path = t.file("dst/" + name);
        // The target there or not: a new file and a replaced one are made the same way.
        for (const bool there : {false, true}) {
            FileResult result;
            switch (op) {
            case Op::Write:
                result = writeFileAtomically(path, "new");
                break;
            case Op::Copy:
                result = copyFileAtomically(t.file("src/new.txt"), path);
                break;
            case Op::CopyReplacing:
                result = copyFileReplacingName(t.file("src/new.txt"), path, SourceLinks::Refuse,
                                               FolderLinks::Refuse);
                break;
            }
            EXPECT_TRUE(result) << static_cast<int>(op) << there << ": " << result.error.toStdString();
            EXPECT_EQ(t.read("dst/" + name), "new");
            EXPECT_EQ(QDir(t.file("dst")).entryList(QDir::Files | QDir::Hidden), QStringList({name}));
        }
    }
}

} // namespace
