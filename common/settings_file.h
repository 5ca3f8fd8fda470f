#pragma once

#include "common/atomic_file.h"
#include "common/plain_file.h"

#include <QString>
#include <array>
#include <cstdint>

// The one line of zv.log: five texts, the set in use, the skin and seven silent-weekday flags.
struct SettingsRecord {
    QString unitName;
    QString winDir;
    QString desktopDir;
    QString startMenuDir;
    QString programsDir;
    std::int16_t currentSet = 0;
    std::int16_t skinIndex = 1;
    // Elements 1..7, Sunday..Saturday; 1 means nothing is played that day.
    std::array<std::int16_t, 9> muteWeekday{};
};

enum class SettingsReadStatus {
    Ok,
    Repaired,   // damaged: items were missing, no number or out of range and took their defaults; a file
                // larger than 1 MiB is read as far as its first 1 MiB goes, a file that is no regular file
                // gives the defaults throughout
    Unreadable, // missing or cannot be read: the program cannot go on
};

struct SettingsReadResult {
    SettingsReadStatus status = SettingsReadStatus::Ok;
    SettingsRecord record;
    // The unit name held a NUL and ends before it (the file counts as Repaired).
    bool unitNameCut = false;
    // What was found at the path: TooLarge, the record was read from the file's first 1 MiB; NotPlain,
    // nothing was read, every item is a default, and what stands there must not be written over with them.
    PlainFileStatus fileStatus = PlainFileStatus::Ok;
};

inline constexpr const char* kSettingsFileName = "zv.log";

// The skins are numbered 1..kSkinCount.
inline constexpr int kSkinCount = 5;

// What is missing or damaged takes the installer's values: set 0, skin 1, no silent weekday; a set outside
// 0..7 becomes 0 and a skin outside 1..5 becomes 1.
SettingsReadResult readSettingsFile(const QString& path);

// The full form, all 14 items.
FileResult writeSettingsFile(const QString& path, const SettingsRecord& record);

// The installer's form: the five texts, set 0 and skin 1.
FileResult writeShortSettingsFile(const QString& path, const SettingsRecord& record);
