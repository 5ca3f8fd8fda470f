// Reading lyrics files into the lyric table, and the title they give at a position.
#include "common/file_name_bytes.h"
#include "common/utf8_text.h"
#include "engine/lyrics.h"
#include "tests/fixtures/byte_names.h"
#include "tests/fixtures/temp_folder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSysInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// "time text" per line, for readable comparisons.
QStringList linesOf(const LyricTable& t) {
    QStringList out;
    for (const LyricLine& l : t.lines) {
        out << QStringLiteral("%1 %2").arg(l.time).arg(l.text);
    }
    return out;
}

TEST(LyricsFile, TakesTheSoundsNameWithItsExtensionReplaced) {
    const struct {
        const char* sound;
        const char* lyrics;
    } cases[] = {
        {"/p/music/song.mp3", "/p/music/song.lrc"},
        {"/p/music/a.mpeg", "/p/music/a.lrc"}, // a four-letter extension
        {"/p/music/a.b.mp3", "/p/music/a.b.lrc"},
        {"/p/v1.0/bell", "/p/v1.0/bell.lrc"}, // a dot in the folder is not the name's
        {"/p/music/x.", "/p/music/x.lrc"},
        {"/p/music/", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lyricsFileFor(u8(c.sound)), u8(c.lyrics)) << c.sound;
    }
}

TEST(LyricsReading, LinesTagsAndOrder) {
    const struct {
        const char* name;
        const char* text;
        QStringList lines;
        QStringList tags; // title, artist, album, author
    } cases[] = {
        {"a typical song",
         "[ti:Spring]\r\n[ar:A]\r\n[al:B]\r\n[by:C]\r\n[00:05.20]one\r\n[00:10.00]two\r\n",
         {"5 one", "10 two"},
         {"Spring", "A", "B", "C"}},
        {"several time tags on a line",
         "[00:20.00][01:20.00]chorus\n",
         {"20 chorus", "80 chorus"},
         {"", "", "", ""}},
        {"out of order, equal times keep the file's order",
         "[00:30.00]c\n[00:10.00]a\n[00:10.00]b\n",
         {"10 a", "10 b", "30 c"},
         {"", "", "", ""}},
        {"commas and all the text stay", "[00:12.00]a, b, c\n", {"12 a, b, c"}, {"", "", "", ""}},
        {"tags without or with three fractions",
         "[00:05]x\n[00:12]y\n[00:13.125]z\n",
         {"5 x", "12 y", "13 z"},
         {"", "", "", ""}},
        {"a fifth header tag first and lines from minute 01",
         "[offset:500]\n[ti:T]\n[ar:R]\n[01:00.00]late\n[02:03.50]later\n",
         {"60 late", "123 later"},
         {"T", "R", "", ""}},
        {"three header tags, then lines",
         "[ti:T]\n[ar:R]\n[by:Y]\n[00:01.00]first\n",
         {"1 first"},
         {"T", "R", "", "Y"}},
        {"tags anywhere, other tags and blank lines skipped",
         "  \n[00:02.00]  two  \n[al:Album, 2]\n[re:editor]\nplain text\n[xx:yy]no\n\n",
         {"2 two"},
         {"", "", "Album, 2", ""}},
        {"an empty line text and CR line ends",
         "[00:01.00]\r[00:03.00]three\r",
         {"1 ", "3 three"},
         {"", "", "", ""}},
        {"no time tags at all", "just words\nmore words\n", {}, {"", "", "", ""}},
    };
    for (const auto& c : cases) {
        const LyricTable t = parseLyrics(QByteArray(c.text));
        EXPECT_EQ(linesOf(t), c.lines) << c.name;
        EXPECT_EQ((QStringList{t.lyricTitle, t.lyricArtist, t.lyricAlbum, t.lyricBy}), c.tags) << c.name;
    }
}

TEST(LyricsReading, KeepsTheFirst150Lines) {
    QByteArray text = "[ti:Long]\n";
    for (int i = 0; i < 200; ++i) {
        text += QStringLiteral("[%1:%2.00]line %3\n")
                    .arg(i / 60, 2, 10, QLatin1Char('0'))
                    .arg(i % 60, 2, 10, QLatin1Char('0'))
                    .arg(i)
                    .toUtf8();
    }
    const LyricTable t = parseLyrics(text);
    ASSERT_EQ(t.lyricCount(), kMaxLyricLines);
    EXPECT_EQ(t.lines.front().text, "line 0");
    EXPECT_EQ(t.lines.back().time, 149);
    EXPECT_EQ(t.lyricTitle, "Long");

    // A line with two tags at the limit gives only what still fits.
    const LyricTable two = parseLyrics(text.left(text.indexOf("[02:29")) + "[02:29.00][02:30.00]both\n");
    ASSERT_EQ(two.lyricCount(), kMaxLyricLines);
    EXPECT_EQ(two.lines.back().text, "both");
}

// What Notepad saves as "Unicode" is UTF-16 with a byte-order mark; its "UTF-8" starts with one too.
QByteArray utf16(const QString& text, QSysInfo::Endian order) {
    QByteArray bytes(order == QSysInfo::LittleEndian ? "\xFF\xFE" : "\xFE\xFF", 2);
    for (const QChar c : text) {
        const char high = static_cast<char>(c.unicode() >> 8);
        const char low = static_cast<char>(c.unicode() & 0xFF);
        bytes += order == QSysInfo::LittleEndian ? low : high;
        bytes += order == QSysInfo::LittleEndian ? high : low;
    }
    return bytes;
}

TEST(LyricsReading, UnicodeAndGbkFilesReadAlike) {
    const QString text = u8("[ti:春天]\r\n[00:01.00]春眠不觉晓，处处闻啼鸟\r\n");
    const struct {
        const char* form;
        QByteArray bytes;
    } forms[] = {
        {"UTF-8", text.toUtf8()},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + text.toUtf8()},
        {"GBK", gbkBytes(text)},
        {"UTF-16 LE with a byte-order mark", utf16(text, QSysInfo::LittleEndian)},
        {"UTF-16 BE with a byte-order mark", utf16(text, QSysInfo::BigEndian)},
    };
    for (const auto& f : forms) {
        const LyricTable t = parseLyrics(f.bytes);
        EXPECT_EQ(t.lyricTitle, u8("春天")) << f.form;
        EXPECT_EQ(linesOf(t), QStringList{u8("1 春眠不觉晓，处处闻啼鸟")}) << f.form;
    }
}

TEST(LyricsReading, ControlCharactersNeverReachTheTitle) {
    // A NUL, a tab, an escape and DEL inside the header and the lines, as a damaged or odd file has them.
    static const char raw[] =
        "[ti:Spr\0ing]\r\n[ar:\tA\x1b]\r\n[00:01.00]one\0two\r\n[00:02.00]\x7f three\x01\r\n";
    const QByteArray text(raw, sizeof(raw) - 1);
    for (const QByteArray& bytes : {text, utf16(QString::fromLatin1(text), QSysInfo::LittleEndian)}) {
        const LyricTable t = parseLyrics(bytes);
        EXPECT_EQ(t.lyricTitle, "Spring");
        EXPECT_EQ(t.lyricArtist, "A");
        EXPECT_EQ(linesOf(t), QStringList({"1 onetwo", "2 three"}));
        EXPECT_EQ(lyricsCaption(t, u8("实验小学"), 1), u8("实验小学Belvora——onetwo"));
    }
}

TEST(LyricsFile, IsFoundWhateverTheLetterCaseOfItsExtension) {
    const struct {
        const char* sound;
        QStringList beside; // the files in the folder besides the sound
        const char* found;  // "" when none
    } cases[] = {
        {"UPPER.WAV", {"UPPER.LRC"}, "UPPER.LRC"},
        {"song.mp3", {"song.Lrc"}, "song.Lrc"},
        {"Song.MP3", {"Song.lrc"}, "Song.lrc"},
        {"song.mp3", {"song.LRC", "song.lrc"}, "song.lrc"}, // both: the usual spelling
        {"song.mp3", {"SONG.lrc"}, ""},                     // the name itself keeps its case
        {"song.mp3", {}, ""},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        folder.write(c.sound, "RIFF");
        for (const QString& name : c.beside) {
            folder.write(name, "[00:01.00]x\n");
        }
        const QString found = findLyricsFile(folder.file(c.sound));
        EXPECT_EQ(found, *c.found ? folder.file(c.found) : QString()) << c.sound;
    }
    // A folder or a pipe under the name is no lyrics file.
    TempFolder folder;
    folder.makeFolder("a.LRC");
    ASSERT_EQ(mkfifo(folder.file("a.lrc").toLocal8Bit().constData(), 0600), 0);
    EXPECT_EQ(findLyricsFile(folder.file("a.wav")), QString());
}

TEST(LyricsFile, IsFoundAndReadWhenTheSoundsOrItsOwnNameIsGbkBytes) {
    const QByteArray utf8 = u8("上课").toUtf8();
    const QByteArray gbk = gbkBytes(u8("上课"));
    const struct {
        QByteArray sound;
        QByteArray lyrics;
    } cases[] = {
        {gbk + ".wav", gbk + ".lrc"},
        {gbk + ".WAV", gbk + ".LRC"},
        {gbk + ".wav", utf8 + ".lrc"},
        {utf8 + ".wav", gbk + ".Lrc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lyrics.toHex().toStdString());
        TempFolder folder;
        const QByteArray dir = QFile::encodeName(folder.path()) + "/";
        writeAtBytes(dir + c.sound, "RIFF");
        writeAtBytes(dir + c.lyrics, gbkBytes(u8("[00:01.00]第一行\r\n")));
        // The sound as the timetables and the music list give it: its path as text.
        const QString found = findLyricsFile(folder.path() + "/" + nameBytes::toText(c.sound));
        ASSERT_FALSE(found.isEmpty());
        EXPECT_EQ(nameBytes::pathBytes(found), dir + c.lyrics);
        const std::optional<LyricTable> t = readLyricsFile(found);
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(linesOf(*t), QStringList{u8("1 第一行")});
    }
}

TEST(LyricsReading, OneLongLineCostsNoMoreThanManyShortOnes) {
    // 100,000 time tags on a single line of about 1 MB: the first 150 lines are kept, all with the line's
    // text. A reader that searched the rest of the line again at every tag took most of a minute here.
    QByteArray line;
    for (int i = 0; i < 100000; ++i) {
        line += QStringLiteral("[%1:%2.00]")
                    .arg(i / 60 % 100, 2, 10, QLatin1Char('0'))
                    .arg(i % 60, 2, 10, QLatin1Char('0'))
                    .toLatin1();
    }
    line += "end";
    ASSERT_LE(line.size(), kMaxLyricsFileBytes);
    QElapsedTimer timer;
    timer.start();
    const LyricTable t = parseLyrics(line);
    EXPECT_LT(timer.elapsed(), 2000);
    ASSERT_EQ(t.lyricCount(), kMaxLyricLines);
    EXPECT_EQ(t.lines.front().time, 0);
    EXPECT_EQ(t.lines.back().time, kMaxLyricLines - 1);
    EXPECT_EQ(t.lines.back().text, "end");
}

TEST(LyricsReading, AFileThatCannotBeReadGivesNothing) {
    TempFolder folder;
    folder.write("song.lrc", "[00:01.00]x\n");
    ASSERT_TRUE(readLyricsFile(folder.file("song.lrc")).has_value());
    EXPECT_EQ(readLyricsFile(folder.file("song.lrc"))->lyricCount(), 1);

    EXPECT_FALSE(readLyricsFile(folder.file("missing.lrc")).has_value());
    folder.makeFolder("folder.lrc");
    EXPECT_FALSE(readLyricsFile(folder.file("folder.lrc")).has_value());
    // A pipe would wait for a writer for ever.
    ASSERT_EQ(mkfifo(folder.file("pipe.lrc").toLocal8Bit().constData(), 0600), 0);
    EXPECT_FALSE(readLyricsFile(folder.file("pipe.lrc")).has_value());
    folder.write("huge.lrc", "[00:01.00]x\n" + QByteArray(kMaxLyricsFileBytes, ' '));
    EXPECT_FALSE(readLyricsFile(folder.file("huge.lrc")).has_value());
}

TEST(LyricsCaption, HeaderUntilTheFirstLineThenTheLastLineReached) {
    const LyricTable t =
        parseLyrics("[ti:Spring]\n[ar:A]\n[al:B]\n[by:C]\n[00:05.20]one\n[00:10.00]two\n[00:10.00]too\n");
    const QString unit = u8("实验小学");
    const QString header = u8("实验小学Belvora——☆Spring☆作者：A☆专辑:B☆演唱：C☆");
    const struct {
        int position;
        QString title;
    } cases[] = {{0, header},
                 {4, header},
                 {5, unit + u8("Belvora——one")},
                 {9, unit + u8("Belvora——one")},
                 {10, unit + u8("Belvora——too")}, // of two lines at one time the later one shows
                 {3600, unit + u8("Belvora——too")}};
    for (const auto& c : cases) {
        EXPECT_EQ(lyricsCaption(t, unit, c.position), c.title) << c.position;
    }
    // A file without time tags shows its header all along.
    EXPECT_EQ(lyricsCaption(parseLyrics("[ti:T]\nwords\n"), unit, 100),
              u8("实验小学Belvora——☆T☆作者：☆专辑:☆演唱：☆"));
}

} // namespace
