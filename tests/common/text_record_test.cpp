/*
 * Tests the record format of quoted GBK texts and bare integers, separated by commas and ended by
 * CR LF. TextRecordWriter collects records in a byte buffer, and save writes that buffer over a
 * file. TextRecordReader takes bytes through setBytes or a file through open. It then hands out
 * one item per call with ReadText, ReadInt16 or ReadInt32, and a line end separates items just as
 * a comma does. failed() turns true on a bad or out-of-range number or a read past the end. AtEnd
 * reports when only line ends remain. The gbk helpers report and replace characters GBK cannot
 * hold.
 */
#include "common/gbk.h"
#include "common/text_record.h"
#include "common/utf8_text.h"
#include "tests/fixtures/temp_folder.h"

#include <gtest/gtest.h>

namespace {

TEST(TextRecordWriter, WritesQuotedTextsBareNumbersAndCrLf) {
    TextRecordWriter w;
    // Texts and numbers mix in one list. An empty text still gets its two quotes, and a negative
    // number keeps its sign without quotes.
    w.WriteRecord({"abc", "", 3, -12});
    EXPECT_EQ(w.bytes(), QByteArray("\"abc\",\"\",3,-12\r\n"));
}

// A quote, CR or LF inside a text would end the item or line early. The writer drops them instead
// of escaping them and encodes the rest as GBK.
TEST(TextRecordWriter, DropsCharactersThatWouldBreakTheLine) {
    TextRecordWriter w;
    w.WriteRecord({u8("上\"课\r\n铃")});
    EXPECT_EQ(w.bytes(), QByteArray("\"") + gbk::encode(u8("上课铃")) + "\"\r\n");
}

// The reader honours the quotes, so the comma inside a,b does not split the item. After the last
// number only CR LF is left, which counts as the end.
TEST(TextRecord, RoundTripKeepsCommaInsideQuotesAndNumbers) {
    TextRecordWriter w;
    w.WriteRecord({"a,b", "", 0, -1});
    EXPECT_EQ(w.bytes(), QByteArray("\"a,b\",\"\",0,-1\r\n"));
    TextRecordReader r;
    r.setBytes(w.bytes());
    EXPECT_EQ(r.ReadText(), "a,b");
    EXPECT_EQ(r.ReadText(), "");
    EXPECT_EQ(r.ReadInt16(), 0);
    EXPECT_EQ(r.ReadInt32(), -1);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_FALSE(r.failed());
}

TEST(TextRecord, ChineseTextIsStoredAsGbkAndComesBack) {
    const QString name = u8("第一节上课铃，实验小学");
    TextRecordWriter w;
    w.WriteRecord({name});
    // GBK: two bytes a Chinese character; the full-width comma too.
    EXPECT_EQ(w.bytes().size(), 2 + 11 * 2 + 2);
    EXPECT_EQ(w.bytes().mid(1, 2), QByteArray("\xB5\xDA"));
    TextRecordReader r;
    r.setBytes(w.bytes());
    EXPECT_EQ(r.ReadText(), name);
    EXPECT_TRUE(r.AtEnd());
}

// AtEnd is false while any item remains. A line holding nothing before its line end still yields
// one empty item, so the second input gives an empty text before AtEnd turns true.
TEST(TextRecordReader, AtEndAndTrailingEmptyLine) {
    TextRecordReader r;
    r.setBytes("\"x\",1\r\n");
    EXPECT_EQ(r.ReadText(), "x");
    EXPECT_FALSE(r.AtEnd());
    EXPECT_EQ(r.ReadInt16(), 1);
    EXPECT_TRUE(r.AtEnd());

    // setBytes replaces the earlier bytes and reading starts again from their beginning.
    r.setBytes("\"x\"\r\n\r\n");
    EXPECT_EQ(r.ReadText(), "x");
    EXPECT_FALSE(r.AtEnd());
    EXPECT_EQ(r.ReadText(), "");
    EXPECT_TRUE(r.AtEnd());
}

// CR LF, bare LF and bare CR each end a line, and a line end also ends the item, so b and c come
// out as separate items.
TEST(TextRecordReader, AcceptsCrLfLfAndCrLineEnds) {
    for (const QByteArray& end : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r")}) {
        TextRecordReader r;
        r.setBytes("\"a\",\"b\"" + end + "\"c\"" + end);
        EXPECT_EQ(r.ReadText(), "a");
        EXPECT_EQ(r.ReadText(), "b");
        EXPECT_EQ(r.ReadText(), "c") << end.toHex().toStdString();
        EXPECT_TRUE(r.AtEnd());
    }
}

// An unquoted item runs to the next comma or line end and loses its leading and trailing blanks.
// Two commas in a row give an empty item.
TEST(TextRecordReader, UnquotedItemsLoseSurroundingBlanksAndSplitAtCommas) {
    TextRecordReader r;
    r.setBytes("  hello, world ,,last\r\n");
    EXPECT_EQ(r.ReadText(), "hello");
    EXPECT_EQ(r.ReadText(), "world");
    EXPECT_EQ(r.ReadText(), "");
    EXPECT_EQ(r.ReadText(), "last");
    EXPECT_TRUE(r.AtEnd());
}

// Items are not tied to lines: the third number is read from the next line as if it followed a
// comma.
TEST(TextRecordReader, ItemsOfOneRecordMayLieOnSeveralLines) {
    TextRecordReader r;
    r.setBytes("1,2\r\n3\r\n");
    EXPECT_EQ(r.ReadInt32(), 1);
    EXPECT_EQ(r.ReadInt32(), 2);
    EXPECT_EQ(r.ReadInt32(), 3);
    EXPECT_TRUE(r.AtEnd());
}

TEST(TextRecordReader, ReportsBadNumbersRangeAndReadingPastTheEnd) {
    struct Case {
        QByteArray bytes;
        bool int16;
        bool ok;
        int value;
    } cases[] = {
        {"12\r\n", true, true, 12},
        {" -7 \r\n", true, true, -7},
        {"\r\n", true, true, 0},
        {"2.5\r\n", true, true, 2},
        {"3.5\r\n", true, true, 4},
        {"abc\r\n", true, false, 0},
        {"12x\r\n", true, false, 0},
        {"32768\r\n", true, false, 0},
        {"-32768\r\n", true, true, -32768},
        {"32768\r\n", false, true, 32768},
        {"2147483648\r\n", false, false, 0},
        {"\"5\"\r\n", true, true, 5},
    };
    for (const auto& c : cases) {
        TextRecordReader r;
        r.setBytes(c.bytes);
        const int v = c.int16 ? r.ReadInt16() : r.ReadInt32();
        EXPECT_EQ(!r.failed(), c.ok) << c.bytes.toStdString();
        EXPECT_EQ(v, c.value) << c.bytes.toStdString();
    }
    // Asking for a second text when only one exists returns empty and sets failed. The empty item
    // of a blank line does not set it.
    TextRecordReader r;
    r.setBytes("\"only\"\r\n");
    r.ReadText();
    EXPECT_FALSE(r.failed());
    EXPECT_EQ(r.ReadText(), "");
    EXPECT_TRUE(r.failed());
}

// save overwrites the old content rather than appending. When the folder does not exist it returns
// ok false with a non-empty error text.
TEST(TextRecordWriter, SaveReplacesTheFileWholeAndReportsAFailure) {
    TempFolder dir;
    dir.write("f.txt", "old\r\n");
    TextRecordWriter w;
    w.WriteRecord({"new"});
    ASSERT_TRUE(w.save(dir.file("f.txt")));
    EXPECT_EQ(dir.read("f.txt"), QByteArray("\"new\"\r\n"));

    const FileResult failed = w.save(dir.file("missing-folder/f.txt"));
    EXPECT_FALSE(failed.ok);
    EXPECT_FALSE(failed.error.isEmpty());
}

// open returns false when the file does not exist.
TEST(TextRecordReader, OpenFailsForAMissingFile) {
    TempFolder dir;
    TextRecordReader r;
    EXPECT_FALSE(r.open(dir.file("nothing.txt")));
}

// canEncode is false once any character lies outside GBK. encode puts a question mark in that
// character's place and keeps the rest.
TEST(Gbk, ReportsCharactersItCannotHold) {
    EXPECT_TRUE(gbk::canEncode(u8("实验小学 No.1")));
    EXPECT_FALSE(gbk::canEncode(u8("学校🔔")));
    EXPECT_EQ(gbk::encode(u8("a🔔b")), QByteArray("a?b"));
}

} // namespace
