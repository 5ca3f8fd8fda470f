#pragma once

#include "common/atomic_file.h"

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
    bool clearEntry = false;
    bool focusEntry = false;
    bool showLines = false;
    PasswordLines lines;
};

// The verifier of the master password that applies: the configured one when it is a usable yescrypt hash,
// else the program's own.
QString masterPasswordVerifier(const QString& configured);

// The password dialog without its window: it reads the password file when the dialog opens and runs the
// entry step on what was typed. It grants access, locks the dialog out and writes or deletes the file.
class PasswordEntry {
public:
    static constexpr const char* kCancelCode = "kelvandu";

    PasswordEntry(SharedSettings& module, QString masterVerifier);

    // Reads the password file and chooses the mode, the caption and the first lines.
    void open();
    PasswordMode mode() const { return mode_; }
    QString caption() const;
    PasswordLines openingLines() const;

    // The entry step for the text of the entry box.
    PasswordStep enter(const QString& text);

    int tryCount() const { return tryCount_; }

private:
    PasswordStep setStep(const QString& text);
    PasswordStep checkStep(const QString& text);
    PasswordStep changeStep(const QString& text);
    bool matchesStored(const QString& entry) const;
    bool matchesMaster(const QString& entry) const;
    void grantAccess();
    // Starts the setting over, as at its first entry, after the file could not be written or deleted.
    void restartSetting();

    SharedSettings& module_;
    QString master_;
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
