// Copies that replace a name: whatever stands at the target, a planted link included, is replaced whole,
// and nothing is ever written through a link the caller did not choose.
#include "common/file_copy.h"
#include "common/file_problem.h"
#include "tests/fixtures/byte_names.h"
#include "tests/fixtures/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

mode_t modeOf(const QString& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 07777;
}

// The names in a folder besides the ones expected: temporary files that a copy left behind.
QStringList namesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

TEST(CopyReplacingName, ALinkAtTheTargetIsReplacedAndWhatItPointsToStays) {
    // A link to another user's file, a link to where a file would be made, a link to a folder.
    const struct {
        const char* what;
        const char* linkTo;
    } cases[] = {{"file", "victim/own.txt"}, {"nothing yet", "victim/new.txt"}, {"folder", "victim"}};
    for (const auto& c : cases) {
        TempFolder t;
        t.write("src/zvfil20.txt", "timetable");
        t.write("victim/own.txt", "private");
        t.makeFolder("bk");
        ASSERT_TRUE(QFile::link(t.file(c.linkTo), t.file("bk/zvfil20.txt")));

        const FileResult r = copyFileReplacingName(t.file("src/zvfil20.txt"), t.file("bk/zvfil20.txt"),
                                                   SourceLinks::Follow, FolderLinks::Refuse);
        ASSERT_TRUE(r) << c.what << ": " << r.error.toStdString();
        EXPECT_FALSE(QFileInfo(t.file("bk/zvfil20.txt")).isSymLink()) << c.what;
        EXPECT_EQ(t.read("bk/zvfil20.txt"), "timetable") << c.what;
        EXPECT_EQ(t.read("victim/own.txt"), "private") << c.what;
        EXPECT_EQ(namesIn(t.file("victim")), QStringList({"own.txt"})) << c.what;
        EXPECT_EQ(namesIn(t.file("bk")), QStringList({"zvfil20.txt"})) << c.what;
    }
}

TEST(CopyReplacingName, LinksAtTheSourceAndTheFolderAreFollowedOnlyWhenAllowed) {
    TempFolder t;
    t.write("home/key", "secret");
    ::chmod(QFile::encodeName(t.file("home/key")).constData(), 0600);
    t.makeFolder("src");
    ASSERT_TRUE(QFile::link(t.file("home/key"), t.file("src/zvfil30.txt")));
    t.makeFolder("table");

    const FileResult refused = copyFileReplacingName(t.file("src/zvfil30.txt"), t.file("table/zvfil30.txt"),
                                                     SourceLinks::Refuse, FolderLinks::Refuse);
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.error, linkProblem());
    EXPECT_TRUE(namesIn(t.file("table")).isEmpty());

    // Followed, the copy keeps the source's permissions: a private file does not become readable by all.
    ASSERT_TRUE(copyFileReplacingName(t.file("src/zvfil30.txt"), t.file("table/zvfil30.txt"),
                                      SourceLinks::Follow, FolderLinks::Refuse));
    EXPECT_EQ(t.read("table/zvfil30.txt"), "secret");
    EXPECT_EQ(modeOf(t.file("table/zvfil30.txt")), 0600u);

    // A folder written into that is a link.
    t.makeFolder("elsewhere");
    ASSERT_TRUE(QFile::link(t.file("elsewhere"), t.file("music")));
    t.write("a.wav", "A");
    const FileResult intoLink = copyFileReplacingName(t.file("a.wav"), t.file("music/a.wav"),
                                                      SourceLinks::Follow, FolderLinks::Refuse);
    EXPECT_FALSE(intoLink);
    EXPECT_EQ(intoLink.error, linkProblem());
    EXPECT_TRUE(namesIn(t.file("elsewhere")).isEmpty());
    ASSERT_TRUE(copyFileReplacingName(t.file("a.wav"), t.file("music/a.wav"), SourceLinks::Follow,
                                      FolderLinks::Follow));
    EXPECT_EQ(t.read("elsewhere/a.wav"), "A");

    // A folder copied from that is a link, to the owner's folder of plain files.
    t.write("home/docs/notes.txt", "private notes");
    ASSERT_TRUE(QFile::link(t.file("home/docs"), t.file("bak")));
    const FileResult fromLink = copyFileReplacingName(t.file("bak/notes.txt"), t.file("table/notes.txt"),
                                                      SourceLinks::Refuse, FolderLinks::Refuse);
    EXPECT_FALSE(fromLink);
    EXPECT_EQ(fromLink.error, linkProblem());
    EXPECT_FALSE(t.exists("table/notes.txt"));
    ASSERT_TRUE(copyFileReplacingName(t.file("bak/notes.txt"), t.file("table/notes.txt"), SourceLinks::Follow,
                                      FolderLinks::Refuse));
    EXPECT_EQ(t.read("table/notes.txt"), "private notes");
}

TEST(CopyReplacingName, AFileOntoItselfIsLeftAsItIs) {
    TempFolder t;
    t.write("data/bell.wav", "bell");
    t.makeFolder("music");
    // The owner's link in the music folder, copied onto its own name, stays a link.
    ASSERT_TRUE(QFile::link(t.file("data/bell.wav"), t.file("music/bell.wav")));
    ASSERT_TRUE(copyFileReplacingName(t.file("music/bell.wav"), t.file("music/bell.wav"), SourceLinks::Follow,
                                      FolderLinks::Follow));
    EXPECT_TRUE(QFileInfo(t.file("music/bell.wav")).isSymLink());
    ASSERT_TRUE(copyFileReplacingName(t.file("data/bell.wav"), t.file("data/bell.wav"), SourceLinks::Follow,
                                      FolderLinks::Follow));
    EXPECT_EQ(t.read("data/bell.wav"), "bell");
    EXPECT_EQ(namesIn(t.file("data")), QStringList({"bell.wav"}));
}

TEST(CopyReplacingName, AFailureSaysWhyAndLeavesNoTemporaryFile) {
    TempFolder t;
    t.write("a.wav", "A");
    t.makeFolder("dst/a.wav/inside");
    ASSERT_EQ(::mkfifo(QFile::encodeName(t.file("pipe.wav")).constData(), 0600), 0);
    const struct {
        const char* from;
        const char* to;
        QString why;
    } cases[] = {{"a.wav", "dst/a.wav", QString::fromUtf8("是文件夹")},
                 {"gone.wav", "dst/gone.wav", QString::fromUtf8("文件不存在")},
                 {"pipe.wav", "dst/pipe.wav", QString::fromUtf8("不是普通文件")},
                 {"a.wav", "no-folder/a.wav", QString::fromUtf8("文件不存在")}};
    for (const auto& c : cases) {
        const FileResult r =
            copyFileReplacingName(t.file(c.from), t.file(c.to), SourceLinks::Follow, FolderLinks::Follow);
        EXPECT_FALSE(r) << c.from;
        EXPECT_EQ(r.error, c.why) << c.from;
    }
    EXPECT_EQ(namesIn(t.file("dst")), QStringList({"a.wav"}));
}

TEST(FileProblem, TheCommonCausesInShortWordsTheRestInTheSystemsText) {
    const struct {
        int errnum;
        const char* words;
    } cases[] = {{EACCES, "没有权限"},     {EPERM, "没有权限"},     {ENOSPC, "磁盘空间不足"},
                 {EDQUOT, "磁盘空间不足"}, {EROFS, "只读文件系统"}, {ELOOP, "是链接"},
                 {ENOENT, "文件不存在"}};
    for (const auto& c : cases) {
        EXPECT_EQ(fileProblem(c.errnum), QString::fromUtf8(c.words)) << c.errnum;
    }
    EXPECT_EQ(fileProblem(EIO), QString::fromLocal8Bit(strerror(EIO)));
}

TEST(CopyReplacingName, AGbkNameIsCopiedUnderItsOwnBytesAndReachedByItsText) {
    TempFolder t;
    t.makeFolder("src");
    t.makeFolder("music");
    const QByteArray top = QFile::encodeName(t.path());
    const QByteArray gbkName = gbkBytes(QString::fromUtf8("上课.wav"));
    // Made by its bytes, as unzip makes it.
    writeAtBytes(top + "/src/" + gbkName, "ring");

    const FileResult byBytes = copyFileReplacingName(top + "/src/" + gbkName, top + "/music/" + gbkName,
                                                     SourceLinks::Follow, FolderLinks::Refuse);
    ASSERT_TRUE(byBytes) << byBytes.error.toStdString();
    EXPECT_EQ(readAtBytes(top + "/music/" + gbkName), "ring");

    // The text of the name, as a timetable holds it, reaches the same file.
    const FileResult byText =
        copyFileReplacingName(t.file(QString::fromUtf8("music/上课.wav")), t.file("src/copy.wav"),
                              SourceLinks::Refuse, FolderLinks::Refuse);
    ASSERT_TRUE(byText) << byText.error.toStdString();
    EXPECT_EQ(t.read("src/copy.wav"), "ring");
}

} // namespace
