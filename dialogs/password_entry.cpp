#include "dialogs/password_entry.h"

#include "common/password_file.h"
#include "common/password_record.h"
#include "common/shared_settings.h"
#include "common/utf8_text.h"

namespace {

// The program's own master password, kept only as its verifier.
constexpr const char* kBuiltInMasterVerifier =
    "$y$j9T$X8x/BiDkT4pVuMU7DeUfx/$NYBLDiR1NGIkLxBmA7sy3wesxR5uUMGCI/icc6wORa/";

// Spaces typed around a password are no part of it; other blanks are.
QString withoutOuterSpaces(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == QLatin1Char(' ')) {
        ++first;
    }
    while (last > first && text[last - 1] == QLatin1Char(' ')) {
        --last;
    }
    return text.mid(first, last - first);
}

PasswordStep closing() {
    PasswordStep step;
    step.close = true;
    return step;
}

PasswordStep granted() {
    PasswordStep step = closing();
    step.grantAccess = true;
    return step;
}

PasswordStep lockedOut() {
    PasswordStep step = closing();
    step.lockOut = true;
    return step;
}

PasswordStep showing(const char* line1, const QString& line2) {
    PasswordStep step;
    step.showLines = true;
    step.lines = {u8(line1), line2};
    return step;
}

// New lines, and the entry box emptied and focused for the next entry.
PasswordStep askingAgain(const char* line1, const QString& line2) {
    PasswordStep step = showing(line1, line2);
    step.clearEntry = true;
    step.focusEntry = true;
    return step;
}

PasswordStep wrongEntry(int tryCount) {
    return askingAgain("　　输入的密码不正确，请再次输入密码。你有三",
                       u8("次输入的机会，这是第%1 次。").arg(tryCount + 1));
}

// A try against a stored password that cannot be read: no entry but the master password can match, so
// none is a wrong password, and the user is told what can open the lock instead.
PasswordStep unreadableStored(PasswordMode mode) {
    return askingAgain("　　密码文件不能使用，保存的密码无法读出。只",
                       mode == PasswordMode::Check ? u8("有主密码才具有设置参数和关闭程序的权限。")
                                                   : u8("有主密码才具有修改密码的权限。"));
}

} // namespace

QString masterPasswordVerifier(const QString& configured, const PasswordHashFunction& hash) {
    return isUsablePasswordHash(configured, hash) ? configured : QString::fromLatin1(kBuiltInMasterVerifier);
}

void applyPasswordStep(const PasswordStep& step, SharedSettings& module) {
    if (step.grantAccess) {
        module.accessGranted = true;
        module.justUnlocked = true;
    }
    if (step.lockOut) {
        module.passwordLockedOut = true;
    }
}

PasswordEntry::PasswordEntry(const SharedSettings& module, QString masterVerifier, PasswordHashFunction hash)
    : module_(module), master_(std::move(masterVerifier)), hash_(std::move(hash)) {}

void PasswordEntry::open() {
    const PasswordFileContent content = readPasswordFile(module_.passwordFilePath);
    stored_ = content.status != PasswordFileContent::Status::Missing;
    storedReadable_ = content.status == PasswordFileContent::Status::Record;
    storedRecord_ = content.record;
    entered_.clear();
    confirm_.clear();
    tryCount_ = 0;
    if (!stored_) {
        mode_ = PasswordMode::Set;
    } else {
        mode_ = module_.accessGranted ? PasswordMode::Change : PasswordMode::Check;
    }
}

QString PasswordEntry::caption() const {
    switch (mode_) {
    case PasswordMode::Set:
        return u8("密码设定");
    case PasswordMode::Change:
        return u8("密码修改");
    case PasswordMode::Check:
        break;
    }
    return u8("密码校验");
}

PasswordLines PasswordEntry::openingLines() const {
    switch (mode_) {
    case PasswordMode::Set:
        return {u8("　　请输入希望设定的密码。如设置成功，以后修"),
                u8("改数据和关闭程序前都必须输入该密码。")};
    case PasswordMode::Change:
        return {u8("　　请在下框中输入原密码，只有输入正确的原密"), u8("码，才具有修改密码的权限。")};
    case PasswordMode::Check:
        break;
    }
    return {u8("　　请在下框中输入密码。只有输入正确的密码，"), u8("才具有设置参数和关闭程序的权限。")};
}

PasswordStep PasswordEntry::enter(const QString& text) {
    // The block is chosen by the state at the time of the press, not by the mode the dialog opened in.
    if (!stored_) {
        return setStep(text);
    }
    return module_.accessGranted ? changeStep(text) : checkStep(text);
}

bool PasswordEntry::nextStepMayHash() const {
    if (stored_) {
        // Checking and changing test every entry against the stored and the master password.
        return true;
    }
    // Setting hashes a repetition that matches; after a password was set, OK only closes.
    const bool setDone = !entered_.isEmpty() && entered_ == confirm_;
    return tryCount_ > 0 && !setDone;
}

bool PasswordEntry::matchesStored(const QString& entry) const {
    return storedReadable_ && passwordMatches(entry, storedRecord_, hash_);
}

bool PasswordEntry::matchesMaster(const QString& entry) const {
    return isPasswordHash(master_) && passwordMatches(entry, master_, hash_);
}

void PasswordEntry::restartSetting() {
    entered_.clear();
    confirm_.clear();
    tryCount_ = 0;
}

PasswordStep PasswordEntry::setStep(const QString& text) {
    if (!entered_.isEmpty() && entered_ == confirm_) {
        return closing();
    }
    ++tryCount_;
    if (tryCount_ == 1) {
        entered_ = withoutOuterSpaces(text);
        if (entered_.isEmpty()) {
            return closing();
        }
        const QString& path = module_.passwordFilePath;
        if (entered_ == QLatin1String(kCancelCode) && !passwordFileAbsent(path)) {
            const FileResult removed = removeFile(path);
            if (removed) {
                return closing();
            }
            // The password stays in force; the user may try again or go back.
            restartSetting();
            return askingAgain("　　密码文件无法删除，密码校验没有取消。文件：", path);
        }
        return askingAgain("　　为了确保输入的密码准确无误，请在下框中将", u8("密码再输入一次。"));
    }

    confirm_ = withoutOuterSpaces(text);
    if (confirm_.isEmpty()) {
        return closing();
    }
    if (confirm_ != entered_) {
        return askingAgain("　　输入的密码与第一次输入的不同，你可重新输", u8("入或点“返回”退出设定。"));
    }

    const auto hash = makePasswordHash(entered_);
    const FileResult written = hash ? writePasswordFile(module_.passwordFilePath, *hash)
                                    : FileResult::failure(QStringLiteral("no password hash"));
    if (!written) {
        restartSetting();
        return askingAgain("　　密码文件无法写入，密码没有设定。文件：", module_.passwordFilePath);
    }
    // The new password locks the program from its next start; this run stays as it is.
    return askingAgain("　　密码设定成功！以后每次修改数据或关闭本软",
                       u8("件都必须输入该密码。请点“返回”退出设定。"));
}

PasswordStep PasswordEntry::checkStep(const QString& text) {
    if (tryCount_ == 3) {
        return lockedOut();
    }
    entered_ = withoutOuterSpaces(text);
    if (entered_.isEmpty()) {
        return closing();
    }
    if (matchesMaster(entered_)) {
        return granted();
    }
    if (!storedReadable_) {
        return unreadableStored(PasswordMode::Check);
    }
    ++tryCount_;
    if (matchesStored(entered_)) {
        return granted();
    }
    if (tryCount_ < 3) {
        return wrongEntry(tryCount_);
    }
    PasswordStep step =
        showing("　　三次输入的密码都不正确，你没有获得修改数", u8("据和关闭软件的权限，请点“返回”退出。"));
    step.clearEntry = true;
    return step;
}

PasswordStep PasswordEntry::changeStep(const QString& text) {
    if (tryCount_ == 3) {
        return lockedOut();
    }
    entered_ = withoutOuterSpaces(text);
    if (entered_.isEmpty()) {
        return closing();
    }
    if (!storedReadable_) {
        if (!matchesMaster(entered_)) {
            return unreadableStored(PasswordMode::Change);
        }
    } else {
        ++tryCount_;
        if (!matchesStored(entered_) && !matchesMaster(entered_)) {
            if (tryCount_ < 3) {
                return wrongEntry(tryCount_);
            }
            // The entry stays in the box and the focus where it is: only back, or a locking OK, remains.
            return showing("　　三次输入的密码都不正确，你没有获得修改密", u8("码的权限，请点“返回”退出。"));
        }
    }
    tryCount_ = 0;
    stored_ = false;
    storedRecord_.clear();
    entered_.clear();
    confirm_.clear();
    return askingAgain("　　密码正确！请输入你希望设置的新密码。如果",
                       u8("想取消密码校验，请输入：kelvandu。"));
}
