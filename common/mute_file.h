#pragma once

#include "common/atomic_file.h"
#include "common/minute_stamp.h"

#include <QString>

inline constexpr const char* kMuteFileName = "jyshj.txt";

enum class MuteFileState {
    Missing, // no period set
    Ok,
    Damaged, // the period could not be taken: fewer than twelve numbers, an item that is no number, or no
             // readable regular file
};

struct MuteFileRead {
    MuteFileState state = MuteFileState::Missing;
    // No period unless the state is Ok: nothing is taken from a damaged record.
    MutePeriod period;
    // The file is larger than 1 MiB and was read as far as its first 1 MiB goes: damaged, even when the
    // period was taken from it.
    bool cutAtLimit = false;
};

MuteFileRead loadMuteFile(const QString& path);
// The period alone; a missing or damaged file gives none.
MutePeriod readMuteFile(const QString& path);
FileResult writeMuteFile(const QString& path, const MutePeriod& period);
