#pragma once

#include "common/atomic_file.h"
#include "common/minute_stamp.h"

#include <QString>

inline constexpr const char* kMuteFileName = "jyshj.txt";

// A missing file, or one with fewer than twelve numbers or an item that is no number, gives no period:
// nothing is taken from a damaged record.
MutePeriod readMuteFile(const QString& path);
FileResult writeMuteFile(const QString& path, const MutePeriod& period);
