// The data file readers take regular files only, and of a huge one only its first 1 MiB: a named pipe, a
// device or a folder is a damaged file of its kind, a grown file keeps what its beginning holds, and none
// of them holds the program up.
#include "common/atomic_file.h"
#include "common/mute_file.h"
#include "common/password_file.h"
#include "common/password_record.h"
#include "common/plain_file.h"
#include "common/settings_file.h"
#include "common/timetable_file.h"
#include "common/utf8_text.h"
#include "tests/fixtures/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

enum class Kind { Fifo, DevZero, Folder, OneMiBAndOne, OneMiB, Missing };

const char* nameOf(Kind k) {
    static const char* const names[] = {"named pipe", "/dev/zero", "folder", "1 MiB + 1", "1 MiB", "missing"};
    return names[static_cast<int>(k)];
}

// Puts something of the given kind at name in the folder.
void make(const TempFolder& dir, const QString& name, Kind kind) {
    const QString path = dir.file(name);
    switch (kind) {
    case Kind::Fifo:
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        break;
    case Kind::DevZero:
        ASSERT_TRUE(QFile::link("/dev/zero", path));
        break;
    case Kind::Folder:
        dir.makeFolder(name);
        break;
    case Kind::OneMiBAndOne:
        dir.write(name, QByteArray(kMaxDataFileBytes, ' ') + 'x');
        break;
    case Kind::OneMiB:
        dir.write(name, QByteArray(kMaxDataFileBytes, ' '));
        break;
    case Kind::Missing:
        break;
    }
}

TEST(PlainFile, ReadsOnlyRegularFilesUpToTheLimit) {
    struct Case {
        Kind kind;
        PlainFileStatus status;
    } cases[] = {
        {Kind::Fifo, PlainFileStatus::NotPlain},   {Kind::DevZero, PlainFileStatus::NotPlain},
        {Kind::Folder, PlainFileStatus::NotPlain}, {Kind::OneMiBAndOne, PlainFileStatus::TooLarge},
        {Kind::OneMiB, PlainFileStatus::Ok},       {Kind::Missing, PlainFileStatus::Missing},
    };
    for (const auto& c : cases) {
        TempFolder dir;
        make(dir, "data.txt", c.kind);
        const PlainFileRead read = readPlainFile(dir.file("data.txt"));
        EXPECT_EQ(read.status, c.status) << nameOf(c.kind);
        // Of a file past the limit, what lies before it.
        const bool read1MiB = c.status == PlainFileStatus::Ok || c.status == PlainFileStatus::TooLarge;
        EXPECT_EQ(read.bytes, read1MiB ? QByteArray(kMaxDataFileBytes, ' ') : QByteArray()) << nameOf(c.kind);
    }
}

TEST(PlainFile, AHugeFileCostsNoMoreThanTheLimitToRead) {
    TempFolder dir;
    QFile huge(dir.file("zvfil20.txt"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    huge.write("\"m\"\r\n");
    // 16 GiB, sparse: reading it whole would take minutes and more memory than the machine has.
    if (!huge.resize(qint64{16} << 30)) {
        GTEST_SKIP() << "the temporary folder's file system takes no sparse file of 16 GiB";
    }
    huge.close();
    const PlainFileRead read = readPlainFile(dir.file("zvfil20.txt"));
    EXPECT_EQ(read.status, PlainFileStatus::TooLarge);
    ASSERT_EQ(read.bytes.size(), kMaxDataFileBytes);
    EXPECT_TRUE(read.bytes.startsWith("\"m\"\r\n"));
}

TEST(PlainFile, EachReaderTakesAStrangeFileAsADamagedOneOfItsKind) {
    for (const Kind kind : {Kind::Fifo, Kind::DevZero, Kind::Folder}) {
        TempFolder dir;
        make(dir, "zv.log", kind);
        make(dir, "jyshj.txt", kind);
        make(dir, "zvfil20.txt", kind);
        // Settings: the program runs on the defaults.
        const SettingsReadResult settings = readSettingsFile(dir.file("zv.log"));
        EXPECT_EQ(settings.status, SettingsReadStatus::Repaired) << nameOf(kind);
        EXPECT_EQ(settings.fileStatus, PlainFileStatus::NotPlain) << nameOf(kind);
        EXPECT_EQ(settings.record.currentSet, 0);
        EXPECT_EQ(settings.record.skinIndex, 1);
        EXPECT_TRUE(settings.record.unitName.isEmpty());
        // Mute period: none, and the damage is known.
        const MuteFileRead mute = loadMuteFile(dir.file("jyshj.txt"));
        EXPECT_EQ(mute.state, MuteFileState::Damaged) << nameOf(kind);
        EXPECT_FALSE(mute.period.isSet());
        // Timetable: there but unreadable, no rows.
        const TimetableFileRead table = loadTimetableFile(dir.file("zvfil20.txt"));
        EXPECT_EQ(table.state, TimetableFileState::Unreadable) << nameOf(kind);
        EXPECT_TRUE(table.content.rows.empty());
    }
}

// What may follow a data file's own record and take it past the limit.
enum class Junk { Nuls, Binary, Repeats };

QByteArray grownPastTheLimit(const QByteArray& content, Junk junk) {
    QByteArray bytes = content;
    quint32 seed = 12345;
    while (bytes.size() <= kMaxDataFileBytes + 100) {
        switch (junk) {
        case Junk::Nuls:
            bytes.append(4096, '\0');
            break;
        case Junk::Binary:
            // Every byte value, quotes, commas and line ends among them.
            for (int i = 0; i < 4096; ++i) {
                seed = seed * 1103515245u + 12345u;
                bytes.append(static_cast<char>(seed >> 24));
            }
            break;
        case Junk::Repeats:
            bytes.append(content);
            break;
        }
    }
    return bytes;
}

TEST(PlainFile, AFileGrownPastTheLimitKeepsWhatItsBeginningHolds) {
    const QByteArray settings =
        gbkBytes(u8("\"实验小学\",\"/home/s/.config/belvora\",\"/d\",\"/m\",\"/p\",3,2,0,0,0,0,0,0,1\r\n"));
    const QByteArray mute = "1064000000,1064001440,2026,3,9,8,0,2026,3,10,8,0\r\n";
    const QByteArray table = gbkBytes(u8("\"/zv/music\"\r\n"
                                         "\"上课\",\"8:00\",\"bell.wav\",\"5\",\"80\",\"/zv/music/\"\r\n"
                                         "\"下课\",\"8:45\",\"bell.wav\",\"5\",\"80\",\"/zv/music/\"\r\n"
                                         "\"午休\",\"12:00\",\"song.mp3\",\"\",\"60\",\"/zv/music/\"\r\n"));
    const QByteArray password = "\"" + makePasswordHash("abc")->toLatin1() + "\"\r\n";
    for (const Junk junk : {Junk::Nuls, Junk::Binary, Junk::Repeats}) {
        SCOPED_TRACE(static_cast<int>(junk));
        TempFolder dir;
        dir.write("zv.log", grownPastTheLimit(settings, junk));
        dir.write("jyshj.txt", grownPastTheLimit(mute, junk));
        dir.write("zvfil20.txt", grownPastTheLimit(table, junk));
        dir.write("zvmm.dat", grownPastTheLimit(password, junk));

        // The settings the program wrote, damaged only by what follows them.
        const SettingsReadResult read = readSettingsFile(dir.file("zv.log"));
        EXPECT_EQ(read.status, SettingsReadStatus::Repaired);
        EXPECT_EQ(read.fileStatus, PlainFileStatus::TooLarge);
        EXPECT_EQ(read.record.unitName, u8("实验小学"));
        EXPECT_EQ(read.record.winDir, "/home/s/.config/belvora");
        EXPECT_EQ(read.record.programsDir, "/p");
        EXPECT_EQ(read.record.currentSet, 3);
        EXPECT_EQ(read.record.skinIndex, 2);
        EXPECT_EQ(read.record.muteWeekday[7], 1);

        const MuteFileRead period = loadMuteFile(dir.file("jyshj.txt"));
        EXPECT_EQ(period.state, MuteFileState::Ok);
        EXPECT_TRUE(period.cutAtLimit);
        EXPECT_EQ(period.period.muteStartStamp, 1064000000);
        EXPECT_EQ(period.period.muteEndMinute, 0);
        EXPECT_EQ(period.period.muteEndDay, 10);

        const TimetableFileRead day = loadTimetableFile(dir.file("zvfil20.txt"));
        EXPECT_EQ(day.state, TimetableFileState::Ok);
        EXPECT_TRUE(day.faults.tooLarge);
        EXPECT_TRUE(day.faults.damaged());
        EXPECT_EQ(day.content.folder, "/zv/music");
        ASSERT_GE(day.content.rows.size(), 3u);
        EXPECT_EQ(day.content.rows[0][0], u8("上课"));
        EXPECT_EQ(day.content.rows[1][1], "8:45");
        EXPECT_EQ(day.content.rows[2][2], "song.mp3");
        if (junk == Junk::Nuls) {
            EXPECT_EQ(day.content.rows.size(), 3u);
        }
        EXPECT_EQ(day.faults.notGbk, junk == Junk::Binary);

        // The password file is the program's alone and holds one short record: a grown one keeps the lock.
        EXPECT_EQ(readPasswordFile(dir.file("zvmm.dat")).status, PasswordFileContent::Status::Damaged);
    }
}

TEST(PlainFile, ARowThatTheLimitCutsIsNotTakenAndTheCharacterItHalvesIsNoFault) {
    QByteArray head = "\"m\"\r\n\"a\",\"8:00\",\"bell.wav\",\"5\",\"80\",\"/m/\"\r\n\"";
    // The second row's name is Chinese text that runs past the limit, which falls between the two bytes
    // of one of its characters.
    if ((kMaxDataFileBytes - head.size()) % 2 == 0) {
        head.insert(0, ' ');
    }
    QByteArray name;
    while (name.size() < kMaxDataFileBytes) {
        name += gbkBytes(u8("铃声"));
    }
    TempFolder dir;
    dir.write("zvfil20.txt", head + name + "\",\"9:00\",\"bell.wav\",\"5\",\"80\",\"/m/\"\r\n");
    const TimetableFileRead day = loadTimetableFile(dir.file("zvfil20.txt"));
    EXPECT_EQ(day.state, TimetableFileState::Ok);
    EXPECT_TRUE(day.faults.tooLarge);
    EXPECT_FALSE(day.faults.notGbk);
    ASSERT_EQ(day.content.rows.size(), 1u);
    EXPECT_EQ(day.content.rows[0][0], "a");
}

TEST(PlainFile, MissingFilesKeepTheirOwnMeaning) {
    TempFolder dir;
    EXPECT_EQ(readSettingsFile(dir.file("zv.log")).status, SettingsReadStatus::Unreadable);
    EXPECT_EQ(loadMuteFile(dir.file("jyshj.txt")).state, MuteFileState::Missing);
    EXPECT_EQ(loadTimetableFile(dir.file("zvfil20.txt")).state, TimetableFileState::Missing);
    // A mute file with too few numbers is damaged, not missing.
    dir.write("jyshj.txt", "1,2,3\r\n");
    EXPECT_EQ(loadMuteFile(dir.file("jyshj.txt")).state, MuteFileState::Damaged);
}

TEST(CopyFileAtomically, RefusesWhatIsNoRegularFileAndLeavesTheTargetWhole) {
    for (const Kind kind : {Kind::Fifo, Kind::DevZero, Kind::Folder}) {
        TempFolder dir;
        make(dir, "zvfil20.txt", kind);
        dir.write("zvfil30.txt", "old");
        EXPECT_FALSE(copyFileAtomically(dir.file("zvfil20.txt"), dir.file("zvfil30.txt"))) << nameOf(kind);
        EXPECT_EQ(dir.read("zvfil30.txt"), "old");
        // No temporary file is left beside the target either.
        EXPECT_EQ(QDir(dir.path()).entryList({"zvfil30.txt.*"}, QDir::Files | QDir::Hidden).size(), 0);
    }
}

} // namespace
