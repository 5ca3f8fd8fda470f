#pragma once

#include "common/atomic_file.h"

#include <QString>

inline constexpr const char* kPasswordFileName = "zvmm.dat";

// What the password file holds. Its presence means that a password is set, whatever it holds.
struct PasswordFileContent {
    enum class Status {
        Missing, // no password is set
        Record,  // one readable record
        Damaged, // the file is there but holds no readable record (empty, garbled, unreadable)
    };
    Status status = Status::Missing;
    QString record;
};

PasswordFileContent readPasswordFile(const QString& path);

// Replaces the file with one record. The file is readable by its owner alone and lies in a folder that only
// its owner can enter; the folder is made so when needed.
FileResult writePasswordFile(const QString& path, const QString& record);
