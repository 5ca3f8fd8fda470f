/*
 * Tests reading and writing the settings record. The record is a quoted unit name and four quoted
 * folders, then the set and skin numbers, then seven weekday flags, with CR LF at the end.
 * readSettingsFile returns a status with a record. The status is Ok, Repaired when an item is
 * missing, out of range or cut by a NUL, or Unreadable when there is no file. Damaged items take
 * set 0, skin 1 and flag 0. writeSettingsFile writes the seven flags after the skin, while
 * writeShortSettingsFile stops at 0,1. Each test gets a fresh TempFolder, so no file carries over.
 */
#include "common/settings_file.h"
#include "common/utf8_text.h"
#include "tests/fixtures/temp_folder.h"

#include <gtest/gtest.h>

namespace {

// The first folder is read back as winDir and the last as programsDir.
const QByteArray kFolders = "\"/etc/belvora\",\"/home/u/Desktop\",\"/home/u/menu\",\"/home/u/programs\"";

// A file that ends right after the skin number is complete and gives Ok with every flag 0. A file
// that ends inside the flags is Repaired instead, as the damaged-item cases show.
TEST(SettingsFile, ShortFormGivesNoSilentWeekdayAndAFullWriteAppendsTheFlags) {
    TempFolder dir;
    // The name is stored as GBK bytes, so reading must turn it back into the same text.
    dir.write("zv.log", gbkBytes(u8("\"实验小学\",")) + kFolders + ",0,1\r\n");
    const auto read = readSettingsFile(dir.file("zv.log"));
    ASSERT_EQ(read.status, SettingsReadStatus::Ok);
    EXPECT_EQ(read.record.unitName, u8("实验小学"));
    EXPECT_EQ(read.record.winDir, "/etc/belvora");
    EXPECT_EQ(read.record.programsDir, "/home/u/programs");
    EXPECT_EQ(read.record.currentSet, 0);
    EXPECT_EQ(read.record.skinIndex, 1);
    // The flags are indexed 1 through 7.
    for (int d = 1; d <= 7; ++d) {
        EXPECT_EQ(read.record.muteWeekday[d], 0);
    }
    // Writing back turns the short form into the full form: seven zero flags follow set 0 and skin
    // 1.
    ASSERT_TRUE(writeSettingsFile(dir.file("zv.log"), read.record));
    EXPECT_EQ(dir.read("zv.log"), gbkBytes(u8("\"实验小学\",")) + kFolders + ",0,1,0,0,0,0,0,0,0\r\n");
}

// The comma inside the name must survive because texts are quoted. Only flag 7 is set, so the lone
// 1 is the last number written.
TEST(SettingsFile, FullFormRoundTripKeepsEveryItem) {
    TempFolder dir;
    SettingsRecord r;
    r.unitName = u8("第一中学,初中部");
    r.winDir = "/w";
    r.desktopDir = "/d";
    r.startMenuDir = "/s";
    r.programsDir = "/p";
    r.currentSet = 3;
    r.skinIndex = 5;
    r.muteWeekday[7] = 1;
    ASSERT_TRUE(writeSettingsFile(dir.file("zv.log"), r));
    // After the texts come set 3 and skin 5, then flags 1 to 7 in order.
    EXPECT_TRUE(dir.read("zv.log").endsWith(",3,5,0,0,0,0,0,0,1\r\n"));
    const auto back = readSettingsFile(dir.file("zv.log"));
    EXPECT_EQ(back.status, SettingsReadStatus::Ok);
    EXPECT_EQ(back.record.unitName, r.unitName);
    EXPECT_EQ(back.record.currentSet, 3);
    EXPECT_EQ(back.record.skinIndex, 5);
    EXPECT_EQ(back.record.muteWeekday, r.muteWeekday);
}

// The short writer ignores the record's set, skin and flags and writes 0 and 1 in their place. The
// empty folders still appear as empty quoted texts.
TEST(SettingsFile, ShortWriteResetsSetSkinAndFlags) {
    TempFolder dir;
    SettingsRecord r;
    r.unitName = "U";
    r.currentSet = 6;
    r.skinIndex = 4;
    r.muteWeekday[2] = 1;
    ASSERT_TRUE(writeShortSettingsFile(dir.file("zv.log"), r));
    EXPECT_EQ(dir.read("zv.log"), QByteArray("\"U\",\"\",\"\",\"\",\"\",0,1\r\n"));
}

// Each tail follows a valid name and the four folders. A bad or missing set falls back to 0, and a
// bad or missing skin to 1. Good items keep their values, so ',2,0' keeps set 2 but gets skin 1.
// Flags that are cut short or not numbers leave flag 7 at 0. Any repair gives Repaired.
TEST(SettingsFile, DamagedItemsTakeTheInstallersValues) {
    struct Case {
        QByteArray tail; // after the five texts
        int set;
        int skin;
        int saturday;
        SettingsReadStatus status;
    } cases[] = {
        {",9,1\r\n", 0, 1, 0, SettingsReadStatus::Repaired},       // set out of range
        {",2,0\r\n", 2, 1, 0, SettingsReadStatus::Repaired},       // skin out of range
        {",x,3\r\n", 0, 3, 0, SettingsReadStatus::Repaired},       // set no number
        {",4\r\n", 4, 1, 0, SettingsReadStatus::Repaired},         // ends after the set
        {"\r\n", 0, 1, 0, SettingsReadStatus::Repaired},           // ends after the texts
        {",1,2,0,0,0\r\n", 1, 2, 0, SettingsReadStatus::Repaired}, // ends inside the flags
        {",1,2,0,0,0,0,0,0,abc\r\n", 1, 2, 0, SettingsReadStatus::Repaired},
        {",1,2,0,0,0,0,0,0,1\r\n", 1, 2, 1, SettingsReadStatus::Ok},
    };
    for (const auto& c : cases) {
        TempFolder dir;
        // A fresh folder per case, so each read sees only this case's bytes.
        dir.write("zv.log", "\"U\"," + kFolders + c.tail);
        const auto read = readSettingsFile(dir.file("zv.log"));
        EXPECT_EQ(read.status, c.status) << c.tail.toStdString();
        EXPECT_EQ(read.record.currentSet, c.set) << c.tail.toStdString();
        EXPECT_EQ(read.record.skinIndex, c.skin) << c.tail.toStdString();
        EXPECT_EQ(read.record.muteWeekday[7], c.saturday) << c.tail.toStdString();
        // The name comes before every damaged item, so no case may change it.
        EXPECT_EQ(read.record.unitName, "U");
    }
}

// The file stops after the second text. The name and winDir are kept, the other folders stay
// empty, and the skin still takes its default 1.
TEST(SettingsFile, TextsCutShortKeepWhatWasThere) {
    TempFolder dir;
    dir.write("zv.log", "\"U\",\"/w\"\r\n");
    const auto read = readSettingsFile(dir.file("zv.log"));
    EXPECT_EQ(read.status, SettingsReadStatus::Repaired);
    EXPECT_EQ(read.record.unitName, "U");
    EXPECT_EQ(read.record.winDir, "/w");
    EXPECT_EQ(read.record.desktopDir, "");
    EXPECT_EQ(read.record.skinIndex, 1);
}

// The NUL sits between the GBK bytes of the name. The name keeps only the characters before it,
// unitNameCut is set and the status becomes Repaired.
TEST(SettingsFile, ANulEndsTheUnitNameAndMarksTheFileDamaged) {
    TempFolder dir;
    dir.write("zv.log",
              gbkBytes(u8("\"实验")) + QByteArray(1, '\0') + gbkBytes(u8("小学\",")) + kFolders + ",2,3\r\n");
    const auto read = readSettingsFile(dir.file("zv.log"));
    EXPECT_EQ(read.status, SettingsReadStatus::Repaired);
    EXPECT_TRUE(read.unitNameCut);
    EXPECT_EQ(read.record.unitName, u8("实验"));
    // Everything after the name is read as it stands.
    EXPECT_EQ(read.record.winDir, "/etc/belvora");
    EXPECT_EQ(read.record.currentSet, 2);
    EXPECT_EQ(read.record.skinIndex, 3);
}

// An absent file gives Unreadable, not a repaired default record.
TEST(SettingsFile, MissingFileCannotBeRead) {
    TempFolder dir;
    EXPECT_EQ(readSettingsFile(dir.file("zv.log")).status, SettingsReadStatus::Unreadable);
}

} // namespace
