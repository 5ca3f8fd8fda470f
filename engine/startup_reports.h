#pragma once

#include "common/mute_file.h"
#include "common/password_file.h"
#include "common/password_record.h"
#include "common/plain_file.h"
#include "common/settings_file.h"
#include "common/timetable_file.h"

#include <QString>

// What the start-up tells the user about damaged data files it could not use as they stand (which file,
// and what the program runs on instead), and about a service of the desktop it could not set up.

// zv.log: why it is damaged where that is more than its items (too large, no plain file), and the settings
// in use after the damaged items took their defaults; a unit name cut at a NUL is shown as it is used.
QString damagedSettingsReport(const QString& path, const SettingsReadResult& read);
// jyshj.txt: the period is dropped, so nothing is kept silent by it; or, from a file too large whose
// beginning holds the period, the period is used.
QString damagedMuteFileReport(const QString& path, const MuteFileRead& read);
// belvora.conf when it is there but no plain file of a sensible size, or cannot be read: every option
// keeps its default. Empty when the file was read or is simply absent.
QString unusableOptionsFileReport(const QString& path, PlainFileStatus status);

// The password file is there (or may be) but holds no password that an entry can be checked against: the
// program stays locked, and only the master password opens it.
QString unusablePasswordFileReport(const QString& path, PasswordFileContent::Problem problem);

// belvora.conf names a master password that cannot be taken (a damaged verifier, or one that asks more of a
// check than the program's own): the built-in master password stays. Empty when none is named or it is
// taken. A costly verifier is judged on its parameters alone.
QString unusableMasterPasswordReport(const QString& path, const QString& configured,
                                     const PasswordHashFunction& hash = systemPasswordHash());

// The installer's close request cannot reach the program (its socket at path could not be made, for the
// reason why): the bells ring on, but the program must be closed by hand before an installation.
QString closeRequestUnavailableReport(const QString& path, const QString& why);

// A timetable file that was read with faults: what is wrong, and that its readable rows are used (the
// first 150 of a longer file, the rest dropped when that weekday is saved).
QString timetableFaultsReport(const QString& path, const TimetableFileFaults& faults);
