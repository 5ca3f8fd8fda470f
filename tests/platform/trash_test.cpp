// The desktop's trash through GIO, in a private data folder.
#include "platform/trash.h"
#include "tests/fixtures/byte_names.h"
#include "tests/fixtures/temp_folder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(Trash, MovesAFileIntoTheUsersTrashUnderItsOwnBytesAndReportsAFailure) {
    TempFolder home;
    // GIO reads the data folder once per process; every test runs in a process of its own.
    qputenv("XDG_DATA_HOME", home.file("data").toLocal8Bit());
    home.makeFolder("data");
    home.write("music/song.mp3", "sound");
    const QByteArray music = QFile::encodeName(home.file("music")) + "/";
    // A name that unzip left in GBK bytes goes as it is.
    const QByteArray gbkName = gbkBytes(QString::fromUtf8("上课.wav"));
    writeAtBytes(music + gbkName, "lesson");

    GioTrash trash;
    ASSERT_TRUE(trash.moveToTrash(music + "song.mp3"));
    EXPECT_FALSE(home.exists("music/song.mp3"));
    EXPECT_EQ(home.read("data/Trash/files/song.mp3"), "sound");
    EXPECT_TRUE(home.exists("data/Trash/info/song.mp3.trashinfo"));

    ASSERT_TRUE(trash.moveToTrash(music + gbkName));
    EXPECT_FALSE(isThereAt(music + gbkName));
    EXPECT_EQ(readAtBytes(QFile::encodeName(home.file("data/Trash/files/")) + gbkName), "lesson");

    const FileResult missing = trash.moveToTrash(music + "song.mp3");
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.error, QString::fromUtf8("文件不存在"));
}

} // namespace
