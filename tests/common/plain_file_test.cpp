// The data file readers take small regular files only: a named pipe, a device, a folder or a huge file
// is a damaged file of its kind, and none of them holds the program up.
#include "common/atomic_file.h"
#include "common/mute_file.h"
#include "common/plain_file.h"
#include "common/settings_file.h"
#include "common/timetable_file.h"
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
        dir.write(name, QByteArray(kMaxDataFileBytes + 1, ' '));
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
        EXPECT_EQ(read.bytes.size(), c.status == PlainFileStatus::Ok ? kMaxDataFileBytes : 0)
            << nameOf(c.kind);
    }
}

TEST(PlainFile, EachReaderTakesAStrangeFileAsADamagedOneOfItsKind) {
    for (const Kind kind : {Kind::Fifo, Kind::DevZero, Kind::Folder, Kind::OneMiBAndOne}) {
        TempFolder dir;
        make(dir, "zv.log", kind);
        make(dir, "jyshj.txt", kind);
        make(dir, "zvfil20.txt", kind);
        // Settings: the program runs on the defaults.
        const SettingsReadResult settings = readSettingsFile(dir.file("zv.log"));
        EXPECT_EQ(settings.status, SettingsReadStatus::Repaired) << nameOf(kind);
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
