// The desktop's trash through GIO, in a private data folder.
#include "platform/trash.h"
#include "tests/fixtures/temp_folder.h"

#include <gtest/gtest.h>

namespace {

TEST(Trash, MovesAFileIntoTheUsersTrashAndReportsAFailure) {
    TempFolder home;
    // GIO reads the data folder once per process; every test runs in a process of its own.
    qputenv("XDG_DATA_HOME", home.file("data").toLocal8Bit());
    home.makeFolder("data");
    home.write("music/song.mp3", "sound");

    GioTrash trash;
    ASSERT_TRUE(trash.moveToTrash(home.file("music/song.mp3")));
    EXPECT_FALSE(home.exists("music/song.mp3"));
    EXPECT_EQ(home.read("data/Trash/files/song.mp3"), "sound");
    EXPECT_TRUE(home.exists("data/Trash/info/song.mp3.trashinfo"));

    const FileResult missing = trash.moveToTrash(home.file("music/song.mp3"));
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.error, QString::fromUtf8("文件不存在"));
}

} // namespace
