#include "common/timetable_file.h"
#include "common/utf8_text.h"
#include "tests/fixtures/temp_folder.h"

#include <gtest/gtest.h>

namespace {

TEST(TimetableFile, PathNamesWeekdayAndSet) {
    EXPECT_EQ(timetableFilePath("/opt/zv", 2, 0), "/opt/zv/table/zvfil20.txt");
    EXPECT_EQ(timetableFilePath("/opt/zv", 7, 7), "/opt/zv/table/zvfil77.txt");
}

TEST(TimetableFile, ReadsAFileOfAnExistingInstallation) {
    TempFolder dir;
    // GBK, CR LF, Windows folders, a start time with a leading zero.
    dir.write("t.txt", gbkBytes(u8("\"C:\\zv\\music\"\r\n"
                                   "\"起床铃\",\"06:30\",\"bell.wav\",\"30\",\"80\",\"C:\\zv\\music\\\"\r\n"
                                   "\"早操\",\"7:00:30\",\"Gmarch.mp3\",\"0\",\"100\",\"D:\\songs\\\"\r\n")));
    const auto content = readTimetableFile(dir.file("t.txt"));
    ASSERT_TRUE(content);
    EXPECT_EQ(content->folder, u8("C:\\zv\\music"));
    ASSERT_EQ(content->rows.size(), 2u);
    EXPECT_EQ(content->rows[0][kColName], u8("起床铃"));
    EXPECT_EQ(content->rows[0][kColStart], "06:30");
    EXPECT_EQ(content->rows[1][kColFile], "Gmarch.mp3");
    EXPECT_EQ(content->rows[1][kColFolder], u8("D:\\songs\\"));
}

TEST(TimetableFile, WriteIsByteExactGbkWithCrLf) {
    TempFolder dir;
    TimetableFileContent c;
    c.folder = "/opt/zv/music";
    c.rows.push_back({u8("上课"), "8:00", "ring.wav", "10", "90", "/opt/zv/music/"});
    c.rows.push_back({"", "", "", "", "0", "/opt/zv/music/"});
    ASSERT_TRUE(writeTimetableFile(dir.file("t.txt"), c));
    EXPECT_EQ(dir.read("t.txt"),
              gbkBytes(u8("\"/opt/zv/music\"\r\n"
                          "\"上课\",\"8:00\",\"ring.wav\",\"10\",\"90\",\"/opt/zv/music/\"\r\n"
                          "\"\",\"\",\"\",\"\",\"0\",\"/opt/zv/music/\"\r\n")));
    const auto back = readTimetableFile(dir.file("t.txt"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rows, c.rows);
}

TEST(TimetableFile, OddFilesNeverGiveAPartRowOrMoreThan150Rows) {
    TempFolder dir;
    dir.write("empty.txt", "");
    auto empty = readTimetableFile(dir.file("empty.txt"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->rows.empty());

    dir.write("cut.txt", "\"f\"\r\n\"a\",\"8:00\",\"x.wav\",\"1\",\"2\",\"/m/\"\r\n\"b\",\"9:00\"\r\n");
    auto cut = readTimetableFile(dir.file("cut.txt"));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->rows.size(), 1u);

    QByteArray many = "\"f\"\r\n";
    for (int i = 0; i < 160; ++i) {
        many += "\"n\",\"\",\"\",\"\",\"\",\"\"\r\n";
    }
    dir.write("many.txt", many);
    EXPECT_EQ(readTimetableFile(dir.file("many.txt"))->rows.size(), 150u);

    EXPECT_FALSE(readTimetableFile(dir.file("none.txt")));
}

TEST(Timetable, UsedRowsIgnoreTheFolderColumn) {
    Timetable t;
    EXPECT_EQ(t.usedRows(), 0);
    t.at(3, kColFolder) = "/m/";
    EXPECT_EQ(t.usedRows(), 0);
    t.at(2, kColVolume) = "5";
    t.at(150, kColName) = "x";
    EXPECT_EQ(t.usedRows(), 150);
    t.clear();
    EXPECT_EQ(t.usedRows(), 0);
}

} // namespace
