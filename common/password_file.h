#pragma once

#include "common/atomic_file.h"

#include <QString>

inline constexpr const char* kPasswordFileName = "zvmm.dat";

// What the password file holds. Its presence means that a password is set, whatever it holds.
struct PasswordFileContent {
    enum class Status {
        Missing, // no password is set
        Record,  // one readable record
        Damaged, // the file is there (or may be) but holds no readable record (empty, garbled, unreadable,
                 // over 1 MiB, or a verifier that asks more of a check than the program's own verifiers)
    };
    Status status = Status::Missing;
    QString record;
};

// True only when the system says that nothing is at path. A file whose presence cannot be told (its
// folder may not be searched) is taken as there, so that an unreadable folder never unlocks the program.
bool passwordFileAbsent(const QString& path);

// A file that is there but cannot be read, or whose presence cannot be told, is Damaged.
PasswordFileContent readPasswordFile(const QString& path);

// Replaces the file with one record, readable by its owner alone. A missing folder is made, for its owner
// alone; a folder that is there keeps its mode.
FileResult writePasswordFile(const QString& path, const QString& record);
