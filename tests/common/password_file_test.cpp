/*
 * Tests the password record and its file. makePasswordHash makes a salted hash that
 * passwordMatches and isUsablePasswordHash check. A record not in hash form is compared as plain
 * text, and one whose cost parameters exceed the program's own is refused before any hashing.
 * readPasswordFile sorts a file into a record, missing, or damaged with a reason, and
 * writePasswordFile writes one quoted CR LF record readable by its owner only. The presence test
 * closes folders and reopens them afterwards.
 */
#include "common/password_file.h"
#include "common/password_record.h"
#include "common/utf8_text.h"
#include "tests/fixtures/file_modes_apply.h"
#include "tests/fixtures/temp_folder.h"

#include <QDir>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Permission bits, set-id and sticky bits included; 0 when stat fails.
unsigned modeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        return 0;
    }
    return st.st_mode & 07777;
}

TEST(PasswordRecord, AHashIsSaltedAndChecksOnlyItsOwnPassword) {
    const auto first = makePasswordHash(u8("Bell 9 校长"));
    const auto second = makePasswordHash(u8("Bell 9 校长"));
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->startsWith("$y$"));
    EXPECT_NE(*first, *second) << "each hash has its own salt";
    // The hash must fit a text record.
    EXPECT_FALSE(first->contains('"') || first->contains(',') || first->contains('\r') ||
                 first->contains('\n'));
    EXPECT_TRUE(isUsablePasswordHash(*first));
    EXPECT_TRUE(passwordMatches(u8("Bell 9 校长"), *first));
    EXPECT_TRUE(passwordMatches(u8("Bell 9 校长"), *second));
    // A different case, a missing word, empty text and a trailing space each count as another
    // password.
    for (const char* other : {"bell 9 校长", "Bell 9", "", "Bell 9 校长 "}) {
        EXPECT_FALSE(passwordMatches(u8(other), *first)) << other;
    }
}

// Without a usable hash the entry is compared with the record as text, so "ABC" fails against
// "abc" and an empty entry matches an empty record; only the full hash is usable.
TEST(PasswordRecord, ARecordInNoHashFormIsThePasswordItself) {
    const QString hash = *makePasswordHash("abc");
    struct Case {
        QString entry;
        QString record;
        bool matches;
        bool usableHash;
    } cases[] = {
        {"abc", "abc", true, false},
        {"ABC", "abc", false, false},
        {u8("校长"), u8("校长"), true, false},
        // A hash that lost its end, or a salt without a hash, can check nothing: not even its own text.
        {hash.chopped(1), hash.chopped(1), false, false},
        {"abc", hash.chopped(1), false, false},
        {"$y$j9T$abcdefgh", "$y$j9T$abcdefgh", false, false},
        {"", "", true, false},
        {"abc", hash, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(passwordMatches(c.entry, c.record), c.matches)
            << c.entry.toStdString() << " / " << c.record.toStdString();
        EXPECT_EQ(isUsablePasswordHash(c.record), c.usableHash) << c.record.toStdString();
    }
}

// The verifier with the characters of its parameter field ("$y$" + flavour, log2 N, r) from at replaced.
QString withParameters(const QString& verifier, int at, const char* replacement) {
    QString changed = verifier;
    changed.replace(3 + at, static_cast<int>(std::strlen(replacement)), QLatin1String(replacement));
    return changed;
}

TEST(PasswordRecord, AVerifierCostlierThanTheProgramsOwnIsNeverHashed) {
    const QString own = *makePasswordHash("abc");
    // What the program writes: flavour j, N = 2^12, r = 32.
    ASSERT_TRUE(own.startsWith("$y$j9T$")) << own.toStdString();
    struct Case {
        const char* label;
        QString record;
        bool affordable;
    } cases[] = {
        {"the program's own", own, true},
        {"a smaller N", withParameters(own, 1, "8"), true},
        {"a smaller r", withParameters(own, 2, "S"), true},
        {"N twice as large", withParameters(own, 1, "A"), false},
        {"N 2^17: 512 MiB and seconds a check", withParameters(own, 1, "E"), false},
        {"r one larger", withParameters(own, 2, "U"), false},
        {"r spelt in more than one character", withParameters(own, 2, "zzz"), false},
        {"N spelt in more than one character", withParameters(own, 1, "k9"), false},
        {"another flavour", withParameters(own, 0, "i"), false},
        {"a further parameter", own.left(6) + "6" + own.mid(6), false},
        {"a field cut short", QStringLiteral("$y$j9"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        int hashed = 0;
        // Counts calls to the system hash. An affordable record is hashed once by
        // isUsablePasswordHash and once by passwordMatches, hence 2; a costly one is refused
        // before hashing, hence 0.
        const PasswordHashFunction counting = [&](const QByteArray& phrase, const QByteArray& setting) {
            ++hashed;
            return systemPasswordHash()(phrase, setting);
        };
        EXPECT_EQ(hasAffordableCost(c.record), c.affordable) << c.record.toStdString();
        EXPECT_EQ(isUsablePasswordHash(c.record, counting), c.affordable);
        // Only the unaltered verifier matches "abc"; every altered one fails, affordable or not.
        EXPECT_EQ(passwordMatches("abc", c.record, counting), c.record == own);
        // A costly one is refused on its parameters alone.
        EXPECT_EQ(hashed, c.affordable ? 2 : 0);
    }
}

// Each case writes one file and reads it back. A valid record followed by junk past 1 MiB is
// reported TooLarge with no record, not cut at the limit and kept.
TEST(PasswordFile, ReadsOneRecordAndCallsAnythingElseDamagedWithItsReason) {
    using S = PasswordFileContent::Status;
    using P = PasswordFileContent::Problem;
    // A real verifier as the program writes it: quoted and ended by CR LF.
    const QByteArray own = "\"" + makePasswordHash("abc")->toLatin1() + "\"\r\n";
    struct Case {
        const char* label;
        QByteArray bytes; // empty label of bytes with makeFolder: a folder stands there
        bool folder;
        S status;
        P problem;
        QString record;
    } cases[] = {
        {"plain text of an old installation", gbkBytes(u8("\"校长123\"\r\n")), false, S::Record, P::None,
         u8("校长123")},
        {"hash", "\"$y$j9T$abc$def\"\r\n", false, S::Record, P::None, "$y$j9T$abc$def"},
        {"a hash that asks 32 times the program's memory", "\"$y$jET$abc$def\"\r\n", false, S::Damaged,
         P::TooCostly, ""},
        {"a right verifier followed by junk past 1 MiB", own + QByteArray(1024 * 1024, 'j'), false,
         S::Damaged, P::TooLarge, ""},
        {"empty file", "", false, S::Damaged, P::NoRecord, ""},
        {"empty record", "\"\"\r\n", false, S::Damaged, P::NoRecord, ""},
        {"control bytes", "\x01\x02\x03\r\n", false, S::Damaged, P::NoRecord, ""},
        {"GBK that does not decode", "\"\x81\x20\"\r\n", false, S::Damaged, P::NoRecord, ""},
        {"a folder where the file belongs", "", true, S::Damaged, P::NotPlain, ""},
    };
    for (const Case& c : cases) {
        TempFolder t;
        if (c.folder) {
            // A non-empty folder takes the file's place.
            t.write("zvmm.dat/inside", "x");
        } else {
            t.write("zvmm.dat", c.bytes);
        }
        const PasswordFileContent read = readPasswordFile(t.file("zvmm.dat"));
        EXPECT_EQ(read.status, c.status) << c.label;
        EXPECT_EQ(read.problem, c.problem) << c.label;
        EXPECT_EQ(read.record, c.record) << c.label;
    }
    // A fresh folder has no file: Missing, a status no damaged case gives.
    TempFolder t;
    EXPECT_EQ(readPasswordFile(t.file("zvmm.dat")).status, S::Missing);
    // A link that leads nowhere is there, and cannot be read.
    ASSERT_TRUE(QFile::link(t.file("gone"), t.file("zvmm.dat")));
    const PasswordFileContent dangling = readPasswordFile(t.file("zvmm.dat"));
    EXPECT_EQ(dangling.status, S::Damaged);
    EXPECT_EQ(dangling.problem, P::Unreadable);
}

// Whatever rights the old file had, the written one is 0600. A folder the write creates is 0700,
// while an existing folder keeps its mode, even a sticky shared one.
TEST(PasswordFile, IsWrittenForItsOwnerAloneAndOnlyAFolderItMakesIsClosedToOthers) {
    struct Case {
        const char* label;
        unsigned folderMode; // 0: no folder before the write
        unsigned folderModeAfter;
    } cases[] = {
        {"a folder the write makes", 0, 0700},
        {"the owner's own folder, open to read", 0755, 0755},
        {"a shared folder", 01777, 01777},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempFolder t;
        const QString folder = t.file("config/belvora");
        const QString path = folder + "/zvmm.dat";
        if (c.folderMode != 0) {
            t.makeFolder("config/belvora");
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.folderMode), 0);
            // An old file with looser rights, which the write replaces.
            t.write("config/belvora/zvmm.dat", "\"old\"\r\n");
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
        }
        ASSERT_TRUE(writePasswordFile(path, "$y$j9T$abc$def"));
        EXPECT_EQ(t.read("config/belvora/zvmm.dat"), QByteArray("\"$y$j9T$abc$def\"\r\n"));
        EXPECT_EQ(modeOf(path), 0600u);
        EXPECT_EQ(modeOf(folder), c.folderModeAfter);
        // Hidden entries are listed too, so a leftover temporary file would show here.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"zvmm.dat"});
    }
}

// With a mode-0 folder nothing inside can be looked up. So absence cannot be proved, and even a
// missing file reads as Damaged with PresenceUnknown. Mode 0300 lets the file be opened by name
// without listing, so its record is read.
TEST(PasswordFile, AFileWhosePresenceCannotBeToldCountsAsDamaged) {
    using S = PasswordFileContent::Status;
    struct Case {
        const char* label;
        bool fileInside;
        unsigned folderMode;
        bool absent;
        S status;
    } cases[] = {
        {"a folder that cannot be entered, with the file", true, 0, false, S::Damaged},
        {"a folder that cannot be entered, without it", false, 0, false, S::Damaged},
        {"a folder that can be entered but not listed", true, 0300, false, S::Record},
        {"an open folder without the file", false, 0700, true, S::Missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempFolder t;
        t.makeFolder("config");
        if (c.fileInside) {
            t.write("config/zvmm.dat", "\"$y$j9T$abc$def\"\r\n");
        }
        const QString path = t.file("config/zvmm.dat");
        ASSERT_EQ(::chmod(QFile::encodeName(t.file("config")).constData(), c.folderMode), 0);
        {
            FileModesApply modes;
            // Where FileModesApply reports that modes do not apply, the folder's mode blocks
            // nothing and the cases could not hold, so the test is skipped.
            if (!modes.active()) {
                GTEST_SKIP() << "file modes cannot be made to apply here";
            }
            EXPECT_EQ(passwordFileAbsent(path), c.absent);
            const PasswordFileContent read = readPasswordFile(path);
            EXPECT_EQ(read.status, c.status);
            if (c.status == S::Damaged) {
                EXPECT_EQ(read.problem, PasswordFileContent::Problem::PresenceUnknown);
            }
        }
        ::chmod(QFile::encodeName(t.file("config")).constData(), 0700);
    }
    TempFolder t;
    // A missing parent folder, or a file where the parent should be, counts as the file being
    // absent.
    EXPECT_TRUE(passwordFileAbsent(t.file("none/zvmm.dat")));
    t.write("file", "x");
    EXPECT_TRUE(passwordFileAbsent(t.file("file/zvmm.dat")));
}

TEST(PasswordFile, AWriteThatFailsIsReported) {
    TempFolder t;
    // A file where the folder belongs, whoever runs the test.
    t.write("config", "not a folder");
    EXPECT_FALSE(writePasswordFile(t.file("config/zvmm.dat"), "$y$j9T$abc$def"));
    // A folder with something in it where the file belongs: the old entry stays.
    t.write("other/zvmm.dat/inside", "x");
    // The write fails rather than removing the non-empty folder, whose content stays.
    EXPECT_FALSE(writePasswordFile(t.file("other/zvmm.dat"), "$y$j9T$abc$def"));
    EXPECT_EQ(t.read("other/zvmm.dat/inside"), QByteArray("x"));
}

} // namespace
