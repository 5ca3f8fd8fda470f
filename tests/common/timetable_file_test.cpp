/*
 * Tests the timetable file. It holds one quoted folder line, then a line per row of six quoted
 * texts: name, start time, file, two numbers, folder. The file is GBK with CR LF.
 * timetableFilePath names a file by weekday and set. readTimetableFile returns the content, or
 * nothing when the file cannot be opened. loadTimetableFile returns a state, the readable rows and
 * a flag per kind of damage. Timetable holds the rows in memory, and usedRows gives the highest
 * row with anything outside the folder column.
 */
#include "common/timetable_file.h"
#include "common/utf8_text.h"
#include "tests/fixtures/temp_folder.h"

#include <gtest/gtest.h>

namespace {

// The weekday digit comes before the set digit, in a 'table' folder under the given base.
TEST(TimetableFile, PathNamesWeekdayAndSet) {
    EXPECT_EQ(timetableFilePath("/opt/zv", 2, 0), "/opt/zv/table/zvfil20.txt");
    EXPECT_EQ(timetableFilePath("/opt/zv", 7, 7), "/opt/zv/table/zvfil77.txt");
}

// Items come back exactly as stored. The start time keeps its leading zero, and backslashes in
// Windows folders are plain characters, not escapes.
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

// An empty row is still written with all six quoted items, so reading the file gives back the same
// rows.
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

// An empty file gives no rows, not a failure. A row cut after its second item is dropped whole. Of
// 160 rows only the first 150 are kept. Only a file that is not there gives no content.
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

// The state is Ok in every case. Damage shows only in the four fault flags, and the rows that
// could be read are still loaded.
TEST(TimetableFile, FaultsAreToldWhileTheReadableRowsLoadAsBefore) {
    const QByteArray head = "\"/m\"\r\n\"a\",\"8:00\",\"x.wav\",\"1\",\"2\",\"/m/\"\r\n";
    QByteArray rows150;
    for (int i = 0; i < 150; ++i) {
        rows150 += "\"n\",\"\",\"\",\"\",\"\",\"/m/\"\r\n";
    }
    struct Case {
        const char* label;
        QByteArray bytes;
        size_t rows;
        QString lastFolder; // the folder item of the last row loaded
        // A row cut inside its last item is kept with the text read so far, while a row cut before
        // its last item is dropped. Both set cutShort. A non-GBK byte or a NUL keeps its row but
        // sets notGbk or nul. A 151st row is dropped and sets overLimit.
        bool cutShort, notGbk, nul, overLimit;
    } cases[] = {
        {"a whole file", head, 1, "/m/", false, false, false, false},
        {"blank lines after the last row", head + "\r\n \r\n\n", 1, "/m/", false, false, false, false},
        {"no line end after the last row", head.chopped(2), 1, "/m/", false, false, false, false},
        {"ends inside the last item", head + "\"b\",\"9:00\",\"y.wav\",\"1\",\"2\",\"/mu", 2, "/mu", true,
         false, false, false},
        {"ends inside a row", head + "\"b\",\"9:00\"\r\n", 1, "/m/", true, false, false, false},
        {"ends inside the folder line", "\"/m", 0, "", true, false, false, false},
        {"a byte that is no GBK", head + "\"b\x81\x20\",\"9:00\",\"y.wav\",\"1\",\"2\",\"/m/\"\r\n", 2, "/m/",
         false, true, false, false},
        {"a NUL", head + "\"b\",\"9:00\",\"y" + QByteArray(1, '\0') + ".wav\",\"1\",\"2\",\"/m/\"\r\n", 2,
         "/m/", false, false, true, false},
        {"150 rows", "\"/m\"\r\n" + rows150, 150, "/m/", false, false, false, false},
        {"151 rows", "\"/m\"\r\n" + rows150 + "\"last\",\"\",\"\",\"\",\"\",\"/m/\"\r\n", 150, "/m/", false,
         false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempFolder dir;
        dir.write("t.txt", c.bytes);
        const TimetableFileRead read = loadTimetableFile(dir.file("t.txt"));
        ASSERT_EQ(read.state, TimetableFileState::Ok);
        ASSERT_EQ(read.content.rows.size(), c.rows);
        // The last row's folder shows which row was loaded last, e.g. '/mu' for the row cut inside
        // its folder item.
        if (c.rows > 0) {
            EXPECT_EQ(read.content.rows.back()[kColFolder], c.lastFolder);
        }
        EXPECT_EQ(read.faults.cutShort, c.cutShort);
        EXPECT_EQ(read.faults.notGbk, c.notGbk);
        EXPECT_EQ(read.faults.nul, c.nul);
        EXPECT_EQ(read.faults.overLimit, c.overLimit);
    }
}

// A row is used when any item other than the folder holds text. usedRows is the highest such row,
// so a name in row 150 gives 150 though most rows between are empty, and after clear no row is
// used.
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
