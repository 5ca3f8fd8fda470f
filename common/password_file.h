#pragma once

#include "common/atomic_file.h"

#include <QString>

inline constexpr const char* kPasswordFileName = "zvmm.dat";

// What the password file holds. Its presence means that a password is set, whatever it holds.
struct PasswordFileContent {
    enum class Status {
        Missing, // no password is set
        Record,  // one readable record
        Damaged, // the file is there (or may be) but holds no record that can be checked against: see problem
    };
    // Why a password file that is there cannot be used.
    enum class Problem {
        None,
        PresenceUnknown, // its folder cannot be entered, so whether it is there cannot be told
        NotPlain,        // a folder, a named pipe, a device stands there
        Unreadable,      // it cannot be opened or read
        TooLarge,        // over 1 MiB: no file the program wrote, whatever it begins with
        NoRecord,        // empty, garbled, or text that no one could have typed
        TooCostly,       // a verifier that asks more of a check than the program's own verifiers
    };
    Status status = Status::Missing;
    Problem problem = Problem::None;
    QString record;
};

// True only when the system says that nothing is at path. A file whose presence cannot be told (its
// folder may not be searched) is taken as there, so that an unreadable folder never unlocks the program.
bool passwordFileAbsent(const QString& path);

// A file that is there but cannot be read, or whose presence cannot be told, is Damaged.
PasswordFileContent readPasswordFile(const QString& path);

// Why the file cannot be used, in words for the user ("文件太大" and the like); empty for None.
QString passwordFileProblem(PasswordFileContent::Problem problem);

// Replaces the file with one record, readable by its owner alone. A missing folder is made, for its owner
// alone; a folder that is there keeps its mode.
FileResult writePasswordFile(const QString& path, const QString& record);
