#pragma once

#include "common/atomic_file.h"
#include "common/password_record.h"

#include <QString>

struct SharedSettings;

// The password dialog's modes, chosen when it opens.
enum class PasswordMode { Set, Change, Check };

// The two message lines of the dialog.
struct PasswordLines {
    QString line1;
    QString line2;
    bool operator==(const PasswordLines&) const = default;
};

// What the dialog does after one press of OK (or Enter in the entry box).
struct PasswordStep {
    bool close = false;
    // The entry matched: editing and closing are allowed from the next status tick.
    bool grantAccess = false;
    // A further OK after three wrong entries: the dialog does not open again in this run.
    bool lockOut = false;
    bool clearEntry = false;
    bool focusEntry = false;
    bool showLines = false;
    PasswordLines lines;
};

// The verifier of the master password that applies: the configured one when it is a usable yescrypt hash
// no costlier than the program's own verifiers, else the program's own.
QString masterPasswordVerifier(const QString& configured,
                               const PasswordHashFunction& hash = systemPasswordHash());

// Puts a step's grant or lock-out into the shared state.
void applyPasswordStep(const PasswordStep& step, SharedSettings& module);

// The password dialog without its window: it reads the password file when the dialog opens and runs the
// entry step on what was typed, writing or deleting the file. It changes no shared state itself, so a step
// may run away from the window's thread; applyPasswordStep hands its outcome over.
class PasswordEntry {
public:
    static constexpr const char* kCancelCode = "kelvandu";
    // The entry box takes no more: a longer password is more than the hashing takes, and could be set
    // only to be refused when it is written.
    static constexpr int kMaxEntryLength = 128;

    PasswordEntry(const SharedSettings& module, QString masterVerifier,
                  PasswordHashFunction hash = systemPasswordHash());

    // Reads the password file and chooses the mode, the caption and the first lines.
    void open();
    PasswordMode mode() const { return mode_; }
    QString caption() const;
    PasswordLines openingLines() const;

    // The entry step for the text of the entry box.
    PasswordStep enter(const QString& text);
    // Whether the next step may check or make a hash, which takes a noticeable moment by design.
    bool nextStepMayHash() const;

    int tryCount() const { return tryCount_; }

private:
    PasswordStep setStep(const QString& text);
    PasswordStep checkStep(const QString& text);
    PasswordStep changeStep(const QString& text);
    bool matchesStored(const QString& entry) const;
    bool matchesMaster(const QString& entry) const;
    // Starts the setting over, as at its first entry, after the file could not be written or deleted.
    void restartSetting();

    const SharedSettings& module_;
    QString master_;
    PasswordHashFunction hash_;
    // A password is stored: the file exists (readable or not) and no right entry in the change mode has
    // turned this opening into setting a new one.
    bool stored_ = false;
    // The stored record; meaningless while the file holds no readable record, which nothing matches.
    QString storedRecord_;
    bool storedReadable_ = false;
    QString entered_;
    QString confirm_;
    int tryCount_ = 0;
    PasswordMode mode_ = PasswordMode::Set;
};
