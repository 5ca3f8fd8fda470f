#include "common/password_file.h"
#include "common/password_record.h"
#include "common/utf8_text.h"
#include "tests/fixtures/temp_folder.h"

#include <QDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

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
    for (const char* other : {"bell 9 校长", "Bell 9", "", "Bell 9 校长 "}) {
        EXPECT_FALSE(passwordMatches(u8(other), *first)) << other;
    }
}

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

TEST(PasswordFile, ReadsOneRecordAndCallsAnythingElseDamaged) {
    using S = PasswordFileContent::Status;
    struct Case {
        const char* label;
        QByteArray bytes; // empty label of bytes with makeFolder: a folder stands there
        bool folder;
        S status;
        QString record;
    } cases[] = {
        {"plain text of an old installation", gbkBytes(u8("\"校长123\"\r\n")), false, S::Record,
         u8("校长123")},
        {"hash", "\"$y$j9T$abc$def\"\r\n", false, S::Record, "$y$j9T$abc$def"},
        {"empty file", "", false, S::Damaged, ""},
        {"empty record", "\"\"\r\n", false, S::Damaged, ""},
        {"control bytes", "\x01\x02\x03\r\n", false, S::Damaged, ""},
        {"GBK that does not decode", "\"\x81\x20\"\r\n", false, S::Damaged, ""},
        {"a folder where the file belongs", "", true, S::Damaged, ""},
    };
    for (const Case& c : cases) {
        TempFolder t;
        if (c.folder) {
            t.write("zvmm.dat/inside", "x");
        } else {
            t.write("zvmm.dat", c.bytes);
        }
        const PasswordFileContent read = readPasswordFile(t.file("zvmm.dat"));
        EXPECT_EQ(read.status, c.status) << c.label;
        EXPECT_EQ(read.record, c.record) << c.label;
    }
    TempFolder t;
    EXPECT_EQ(readPasswordFile(t.file("zvmm.dat")).status, S::Missing);
}

TEST(PasswordFile, IsWrittenForItsOwnerAloneInAFolderOnlyItsOwnerEnters) {
    TempFolder t;
    // A new folder, and an old file with looser rights that the write replaces.
    const QString path = t.file("config/belvora/zvmm.dat");
    ASSERT_TRUE(writePasswordFile(path, "$y$j9T$abc$def"));
    EXPECT_EQ(t.read("config/belvora/zvmm.dat"), QByteArray("\"$y$j9T$abc$def\"\r\n"));
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(t.file("config/belvora")), 0700u);

    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    QFile::setPermissions(t.file("config/belvora"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                        QFile::ReadOther | QFile::ExeOther);
    ASSERT_TRUE(writePasswordFile(path, "$y$j9T$xyz$uvw"));
    EXPECT_EQ(t.read("config/belvora/zvmm.dat"), QByteArray("\"$y$j9T$xyz$uvw\"\r\n"));
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(t.file("config/belvora")), 0700u);
    EXPECT_EQ(QDir(t.file("config/belvora")).entryList(QDir::Files | QDir::Hidden), QStringList{"zvmm.dat"});
}

TEST(PasswordFile, AWriteThatFailsIsReported) {
    TempFolder t;
    // A file where the folder belongs, whoever runs the test.
    t.write("config", "not a folder");
    EXPECT_FALSE(writePasswordFile(t.file("config/zvmm.dat"), "$y$j9T$abc$def"));
    // A folder with something in it where the file belongs: the old entry stays.
    t.write("other/zvmm.dat/inside", "x");
    EXPECT_FALSE(writePasswordFile(t.file("other/zvmm.dat"), "$y$j9T$abc$def"));
    EXPECT_EQ(t.read("other/zvmm.dat/inside"), QByteArray("x"));
}

} // namespace
