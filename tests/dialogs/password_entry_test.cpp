// The password dialog's entry step over its states: set, confirm, check and change, with the tries, the
// lock-out, the master password and the cancel code.
#include "common/password_file.h"
#include "common/password_record.h"
#include "common/shared_settings.h"
#include "common/utf8_text.h"
#include "dialogs/password_entry.h"
#include "tests/fixtures/temp_folder.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

// A master password of the tests' own; the program's is known only by its verifier.
const char* const kMaster = "Test-Master-7";
// Built on first use and then shared, so every PasswordEntry in this file checks against the same
// verifier. The result of makePasswordHash is dereferenced without a check, so the tests rely on
// hashing succeeding.
const QString& masterVerifier() {
    static const QString verifier = *makePasswordHash(kMaster);
    return verifier;
}

// Each constant is a whole first message line and is compared with line1 as it stands. The message
// carries on in line2, which only some presses check.
const char* const kAgain = "　　为了确保输入的密码准确无误，请在下框中将";
const char* const kMismatch = "　　输入的密码与第一次输入的不同，你可重新输";
const char* const kSetDone = "　　密码设定成功！以后每次修改数据或关闭本软";
const char* const kWrong = "　　输入的密码不正确，请再次输入密码。你有三";
// The lock-out text differs between checking and changing, so each mode has its own constant.
const char* const kCheckUsedUp = "　　三次输入的密码都不正确，你没有获得修改数";
const char* const kChangeUsedUp = "　　三次输入的密码都不正确，你没有获得修改密";
const char* const kChangeRight = "　　密码正确！请输入你希望设置的新密码。如果";
// This first line is shared by both modes; which of the two endings below follows depends on
// whether the dialog is checking or changing.
const char* const kUnreadable = "　　密码文件不能使用，保存的密码无法读出。只";
const char* const kUnreadableCheck = "有主密码才具有设置参数和关闭程序的权限。";
const char* const kUnreadableChange = "有主密码才具有修改密码的权限。";

// Damaged: a record no one could have typed; Oversized: the verifier of "abc" followed by junk past 1 MiB.
enum class Stored { None, PlainAbc, HashAbc, Damaged, Oversized };
// The state run() expects the password file to be in after all presses: Missing means no file
// exists, Unchanged means the same bytes that were written beforehand, and NewHash means a usable
// hash record that matches newPassword.
enum class After { Missing, Unchanged, NewHash };

// One press of OK: what was typed, and either the first message line it shows or that it closes.
struct Press {
    const char* entry;
    const char* line1; // nullptr: no new message
    bool closes = false;
    // Unlike line1, a null line2 is simply not checked; it does not mean that no message is shown.
    const char* line2 = nullptr;
};

// granted is accessGranted before the dialog opens. Together with whether a file exists, it
// chooses the mode, as the mode test below shows. grantedAfter and lockedOut are compared with the
// settings after the last press.
struct Case {
    const char* label;
    Stored stored;
    bool granted;
    std::vector<Press> presses;
    bool grantedAfter;
    bool lockedOut;
    After file;
    const char* newPassword = nullptr; // what the new hash must check
};

// An empty entry that closes the dialog without showing a message.
const Press kCloses{"", nullptr, true};

class PasswordEntryTable : public ::testing::Test {
protected:
    // Each case gets a fresh folder and fresh settings, writes the stored record, opens the entry,
    // and feeds each press through enter and then applyPasswordStep, so the settings change step
    // by step as they would in the dialog before the final flags and file are checked.
    void run(const Case& c) {
        SCOPED_TRACE(c.label);
        TempFolder t;
        SharedSettings module;
        module.passwordFilePath = t.file("config/zvmm.dat");
        module.accessGranted = c.granted;
        // before stays empty for Stored::None, and it is the value that After::Unchanged compares
        // against.
        QByteArray before;
        switch (c.stored) {
        case Stored::None:
            break;
        case Stored::PlainAbc:
            before = "\"abc\"\r\n";
            break;
        case Stored::HashAbc:
            // A record is the value in double quotes followed by CRLF. PlainAbc stores the
            // password itself, which checking still accepts.
            before = "\"" + makePasswordHash("abc")->toLatin1() + "\"\r\n";
            break;
        case Stored::Damaged:
            before = "\x01\x02";
            break;
        case Stored::Oversized:
            // A valid record comes first, yet with the 1 MiB of padding the case expects the file
            // to be reported unreadable even for "abc".
            before = "\"" + makePasswordHash("abc")->toLatin1() + "\"\r\n" + QByteArray(1024 * 1024, 'j');
            break;
        }
        if (c.stored != Stored::None) {
            t.write("config/zvmm.dat", before);
        }
        PasswordEntry entry(module, masterVerifier());
        entry.open();
        for (std::size_t i = 0; i < c.presses.size(); ++i) {
            const Press& p = c.presses[i];
            SCOPED_TRACE(QStringLiteral("press %1 \"%2\"").arg(i + 1).arg(u8(p.entry)).toStdString());
            const PasswordStep step = entry.enter(u8(p.entry));
            // The step is applied before the expectations, so accessGranted, justUnlocked and
            // passwordLockedOut build up over the presses as they would in the dialog.
            applyPasswordStep(step, module);
            EXPECT_EQ(step.close, p.closes);
            // showLines must be true exactly when the press expects a first line, and false when
            // it expects none.
            EXPECT_EQ(step.showLines, p.line1 != nullptr);
            if (p.line1 != nullptr) {
                EXPECT_EQ(step.lines.line1, u8(p.line1));
            }
            if (p.line2 != nullptr) {
                EXPECT_EQ(step.lines.line2, u8(p.line2));
            }
        }
        EXPECT_EQ(module.accessGranted, c.grantedAfter);
        // justUnlocked is expected only when this run took access from refused to granted. Cases
        // that start granted therefore never set it.
        EXPECT_EQ(module.justUnlocked, c.grantedAfter && !c.granted);
        EXPECT_EQ(module.passwordLockedOut, c.lockedOut);
        // The file is read in every case, but for After::Missing only its absence is checked.
        const QByteArray after = t.read("config/zvmm.dat");
        switch (c.file) {
        case After::Missing:
            EXPECT_FALSE(QFileInfo::exists(module.passwordFilePath));
            break;
        case After::Unchanged:
            EXPECT_EQ(after, before);
            break;
        case After::NewHash: {
            const PasswordFileContent read = readPasswordFile(module.passwordFilePath);
            ASSERT_EQ(read.status, PasswordFileContent::Status::Record);
            EXPECT_TRUE(isUsablePasswordHash(read.record)) << read.record.toStdString();
            EXPECT_TRUE(passwordMatches(u8(c.newPassword), read.record));
            // Only the hash is stored, never the password.
            EXPECT_FALSE(after.contains(QByteArray(c.newPassword).trimmed()));
            break;
        }
        }
    }
};

// With no file the dialog sets a password: the first entry is trimmed, and the repetition must
// match it exactly, case included, since "ABC" does not match "abc". A mismatch asks again, and an
// empty entry at either step closes without writing. grantedAfter always equals granted, so
// setting a password never grants access by itself.
TEST_F(PasswordEntryTable, SettingAPassword) {
    const Case cases[] = {
        {"spaces around the entry are dropped",
         Stored::None,
         true,
         {{"  Bell 9  ", kAgain},
          {"Bell 9", kSetDone, false, "件都必须输入该密码。请点“返回”退出设定。"},
          kCloses},
         true,
         false,
         After::NewHash,
         "Bell 9"},
        {"the repetition may be asked again and again",
         Stored::None,
         true,
         {{"abc", kAgain},
          {"abd", kMismatch, false, "入或点“返回”退出设定。"},
          {"ABC", kMismatch},
          {"abc", kSetDone}},
         true,
         false,
         After::NewHash,
         "abc"},
        {"an empty first entry closes", Stored::None, true, {kCloses}, true, false, After::Missing},
        {"spaces alone are empty", Stored::None, true, {{"   ", nullptr, true}}, true, false, After::Missing},
        {"an empty repetition closes",
         Stored::None,
         true,
         {{"abc", kAgain}, kCloses},
         true,
         false,
         After::Missing},
        {"the cancel code with no file is a password like any other",
         Stored::None,
         true,
         {{"kelvandu", kAgain}, {"kelvandu", kSetDone}},
         true,
         false,
         After::NewHash,
         "kelvandu"},
        {"a new password locks only the next start",
         Stored::None,
         false,
         {{"abc", kAgain}, {"abc", kSetDone}},
         false,
         false,
         After::NewHash,
         "abc"},
    };
    for (const Case& c : cases) {
        run(c);
    }
}

// Checking starts refused and has a stored record. Wrong entries show the try number, 2 and then
// 3; the third wrong entry shows the used-up text; and the fourth OK closes without granting
// access and sets the lock-out, whatever was typed. The master password or the right one grants
// access within the first three tries. With an unreadable record, only the master password unlocks
// and no try is counted.
TEST_F(PasswordEntryTable, CheckingThePassword) {
    const Case cases[] = {
        {"the right password with spaces around it",
         Stored::HashAbc,
         false,
         {{"  abc ", nullptr, true}},
         true,
         false,
         After::Unchanged},
        {"a plain-text record still unlocks",
         Stored::PlainAbc,
         false,
         {{"abc", nullptr, true}},
         true,
         false,
         After::Unchanged},
        {"case counts, and the tries are numbered",
         Stored::HashAbc,
         false,
         {{"ABC", kWrong, false, "次输入的机会，这是第2 次。"},
          {"ab", kWrong, false, "次输入的机会，这是第3 次。"},
          {"abc", nullptr, true}},
         true,
         false,
         After::Unchanged},
        {"the master password after two wrong entries",
         Stored::HashAbc,
         false,
         {{"x", kWrong}, {"y", kWrong}, {kMaster, nullptr, true}},
         true,
         false,
         After::Unchanged},
        {"an empty entry closes and counts no try",
         Stored::HashAbc,
         false,
         {kCloses},
         false,
         false,
         After::Unchanged},
        {"a fourth OK locks out even with the right password",
         Stored::HashAbc,
         false,
         {{"x", kWrong},
          {"y", kWrong},
          {"z", kCheckUsedUp, false, "据和关闭软件的权限，请点“返回”退出。"},
          {"abc", nullptr, true}},
         false,
         true,
         After::Unchanged},
        {"a fourth OK locks out even with the master password",
         Stored::PlainAbc,
         false,
         {{"x", kWrong}, {"y", kWrong}, {"z", kCheckUsedUp}, {kMaster, nullptr, true}},
         false,
         true,
         After::Unchanged},
        {"a damaged file: each entry is told that only the master password unlocks, and none counts",
         Stored::Damaged,
         false,
         {{"\x01\x02", kUnreadable, false, kUnreadableCheck},
          {"abc", kUnreadable},
          {"x", kUnreadable},
          {"y", kUnreadable},
          {kMaster, nullptr, true}},
         true,
         false,
         After::Unchanged},
        {"a file past 1 MiB: even its own password is told so",
         Stored::Oversized,
         false,
         {{"abc", kUnreadable, false, kUnreadableCheck}, kCloses},
         false,
         false,
         After::Unchanged},
    };
    for (const Case& c : cases) {
        run(c);
    }
}

// Changing starts granted and has a file. The right old password or the master password turns the
// dialog into setting, and the cancel code typed after that removes the file. After three wrong
// entries, OK closes and sets the lock-out, but access that was already granted stays granted.
TEST_F(PasswordEntryTable, ChangingThePassword) {
    const Case cases[] = {
        {"a wrong entry, then the right one turns the dialog into setting",
         Stored::HashAbc,
         true,
         {{"abd", kWrong, false, "次输入的机会，这是第2 次。"},
          {"abc", kChangeRight, false, "想取消密码校验，请输入：kelvandu。"},
          {"xyz", kAgain},
          {"xyz", kSetDone},
          kCloses},
         true,
         false,
         After::NewHash,
         "xyz"},
        {"the master password may change it",
         Stored::PlainAbc,
         true,
         {{kMaster, kChangeRight}, {"new", kAgain}, {"new", kSetDone}},
         true,
         false,
         After::NewHash,
         "new"},
        {"the cancel code deletes the file",
         Stored::HashAbc,
         true,
         {{"abc", kChangeRight}, {"kelvandu", nullptr, true}},
         true,
         false,
         After::Missing},
        {"an empty entry closes", Stored::HashAbc, true, {kCloses}, true, false, After::Unchanged},
        {"three wrong entries, then OK locks out",
         Stored::HashAbc,
         true,
         {{"x", kWrong},
          {"y", kWrong},
          {"z", kChangeUsedUp, false, "码的权限，请点“返回”退出。"},
          {"abc", nullptr, true}},
         true,
         true,
         After::Unchanged},
        {"a damaged file is replaced after the master password, and other entries count no try",
         Stored::Damaged,
         true,
         {{"abc", kUnreadable, false, kUnreadableChange},
          {"x", kUnreadable},
          {"y", kUnreadable},
          {kMaster, kChangeRight},
          {"fresh", kAgain},
          {"fresh", kSetDone}},
         true,
         false,
         After::NewHash,
         "fresh"},
    };
    for (const Case& c : cases) {
        run(c);
    }
}

TEST(PasswordEntry, TheModeCaptionAndLinesFollowTheFileAndTheLock) {
    struct Case {
        bool file;
        bool granted;
        PasswordMode mode;
        const char* caption;
        const char* line1;
        const char* line2;
    } cases[] = {
        {false, true, PasswordMode::Set, "密码设定", "　　请输入希望设定的密码。如设置成功，以后修",
         "改数据和关闭程序前都必须输入该密码。"},
        {true, true, PasswordMode::Change, "密码修改", "　　请在下框中输入原密码，只有输入正确的原密",
         "码，才具有修改密码的权限。"},
        {true, false, PasswordMode::Check, "密码校验", "　　请在下框中输入密码。只有输入正确的密码，",
         "才具有设置参数和关闭程序的权限。"},
    };
    // Only the file's presence and the starting grant differ between rows; the record is the same
    // plain "abc".
    for (const Case& c : cases) {
        TempFolder t;
        SharedSettings module;
        module.passwordFilePath = t.file("zvmm.dat");
        module.accessGranted = c.granted;
        if (c.file) {
            t.write("zvmm.dat", "\"abc\"\r\n");
        }
        PasswordEntry entry(module, masterVerifier());
        entry.open();
        EXPECT_EQ(entry.mode(), c.mode);
        EXPECT_EQ(entry.caption(), u8(c.caption));
        EXPECT_EQ(entry.openingLines(), (PasswordLines{u8(c.line1), u8(c.line2)}));
        // Each first line starts with two ideographic spaces.
        EXPECT_TRUE(entry.openingLines().line1.startsWith(u8("\u3000\u3000")));
    }
}

// A failed write keeps the dialog open and names the file in line2, and setting starts over. A
// failed delete leaves the dialog in the state after the right password, so the cancel code keeps
// meaning removal and is not taken as a new password.
TEST(PasswordEntry, AFileThatCannotBeWrittenOrDeletedIsNeverReportedSetOrRemoved) {
    {
        TempFolder t;
        SharedSettings module;
        module.accessGranted = true;
        // A file where the password's folder belongs.
        t.write("config", "not a folder");
        module.passwordFilePath = t.file("config/zvmm.dat");
        PasswordEntry entry(module, masterVerifier());
        entry.open();
        // The first call is the entry and the second its repetition; the second is the one that
        // tries to write.
        entry.enter("abc");
        const PasswordStep step = entry.enter("abc");
        EXPECT_EQ(step.lines,
                  (PasswordLines{u8("　　密码文件无法写入，密码没有设定。文件："), module.passwordFilePath}));
        EXPECT_FALSE(step.close);
        // Setting starts over: the next entries are a first entry and its repetition again.
        EXPECT_EQ(entry.enter("abc").lines.line1, u8(kAgain));
    }
    {
        TempFolder t;
        SharedSettings module;
        module.accessGranted = true;
        // A folder with something in it where the file is: it exists, but cannot be removed as a file.
        t.write("zvmm.dat/inside", "x");
        module.passwordFilePath = t.file("zvmm.dat");
        PasswordEntry entry(module, masterVerifier());
        entry.open();
        EXPECT_EQ(entry.mode(), PasswordMode::Change);
        // The master password counts as the right old one, so the cancel code that follows is a
        // removal request.
        entry.enter(kMaster);
        const PasswordStep step = entry.enter("kelvandu");
        EXPECT_FALSE(step.close);
        EXPECT_EQ(step.lines, (PasswordLines{u8("　　密码文件无法删除，密码校验没有取消。文件："),
                                             module.passwordFilePath}));
        EXPECT_TRUE(QFileInfo::exists(module.passwordFilePath));
        // The cancel code is not taken as the first entry of a new password.
        EXPECT_EQ(entry.enter("kelvandu").lines.line1, step.lines.line1);
    }
}

// masterPasswordVerifier returns the setting when it is a usable hash. Otherwise, including for an
// empty setting, it returns the built-in verifier. The rejected settings are clear text, a hash
// with its last two characters cut off, and a bare prefix.
TEST(PasswordEntry, TheMasterPasswordIsASettingHeldOnlyAsAHash) {
    const QString configured = *makePasswordHash("Other-Master");
    EXPECT_EQ(masterPasswordVerifier(configured), configured);
    const QString builtIn = masterPasswordVerifier(QString());
    EXPECT_TRUE(isUsablePasswordHash(builtIn));
    // A setting that is no usable hash, the password in clear text above all, is not taken.
    for (const QString& bad :
         {QStringLiteral("Other-Master"), configured.chopped(2), QStringLiteral("$y$")}) {
        EXPECT_EQ(masterPasswordVerifier(bad), builtIn) << bad.toStdString();
    }
}

// The settings hashed through it, each hashed by the system as usual.
struct RecordingHash {
    // Every setting argument handed to the hash function is recorded in call order, so a test can
    // tell which stored verifiers were actually hashed.
    QList<QByteArray> settings;
    PasswordHashFunction function() {
        return [this](const QByteArray& phrase, const QByteArray& setting) {
            settings << setting;
            // The work is passed on to the system hash, so results match what the program computes
            // without the recorder.
            return systemPasswordHash()(phrase, setting);
        };
    }
};

// One changed character of the cost: N from 2^12 to 2^17, 512 MiB and seconds of work for every check.
QString costlier(const QString& verifier) {
    QString changed = verifier;
    // Only the character at index 4 changes; the copy keeps its length and every other character.
    changed[4] = QLatin1Char('E');
    return changed;
}

// The test runs once for checking and once for changing. The costlier record is treated like an
// unreadable one and is never hashed: every recorded setting is the master's verifier, and the
// file keeps its bytes. After the master password, checking closes the dialog, while changing
// stays open and moves on to setting.
TEST(PasswordEntry, AStoredVerifierCostlierThanTheProgramsOwnKeepsTheLockWithoutBeingHashed) {
    for (const bool granted : {false, true}) {
        SCOPED_TRACE(granted ? "changing" : "checking");
        TempFolder t;
        SharedSettings module;
        module.passwordFilePath = t.file("zvmm.dat");
        module.accessGranted = granted;
        const QByteArray record = "\"" + costlier(*makePasswordHash("abc")).toLatin1() + "\"\r\n";
        t.write("zvmm.dat", record);
        RecordingHash hash;
        PasswordEntry entry(module, masterVerifier(), hash.function());
        entry.open();
        EXPECT_EQ(entry.mode(), granted ? PasswordMode::Change : PasswordMode::Check);
        // The password it was made from opens nothing: the record counts as one that cannot be read.
        PasswordStep step = entry.enter("abc");
        applyPasswordStep(step, module);
        EXPECT_EQ(step.lines.line1, u8(kUnreadable));
        EXPECT_EQ(module.accessGranted, granted);
        // The master password still does.
        step = entry.enter(kMaster);
        applyPasswordStep(step, module);
        EXPECT_EQ(step.close, !granted);
        EXPECT_EQ(step.lines.line1, granted ? u8(kChangeRight) : QString());
        EXPECT_TRUE(module.accessGranted);
        // Only the master's verifier was ever hashed.
        EXPECT_FALSE(hash.settings.isEmpty());
        for (const QByteArray& setting : hash.settings) {
            EXPECT_EQ(setting, masterVerifier().toLatin1());
        }
        EXPECT_EQ(t.read("zvmm.dat"), record);
    }
}

// A costlier master setting is rejected before any hashing takes place, so the built-in verifier
// is returned and the recorder stays empty.
TEST(PasswordEntry, AMasterSettingCostlierThanTheProgramsOwnIsNotTaken) {
    const QString configured = costlier(*makePasswordHash("Other-Master"));
    RecordingHash hash;
    const QString builtIn = masterPasswordVerifier(QString());
    EXPECT_EQ(masterPasswordVerifier(configured, hash.function()), builtIn);
    EXPECT_TRUE(hash.settings.isEmpty());
}

} // namespace
