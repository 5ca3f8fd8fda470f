#pragma once

#include "common/start_time.h"
#include "common/timetable.h"
#include "engine/form1_state.h"

#include <QString>
#include <cstdint>
#include <optional>

struct NextItemScan {
    int row = 1;                       // the chosen row; 1 when no row is left today
    std::int32_t prevSeconds = 0;      // start second of the row before it
    std::int32_t candidateSeconds = 0; // start second of the chosen row (of the last row when none is left)
};

// The first row whose start second is now or later; rows without a time start with the row before.
NextItemScan scanNextItem(const Timetable& table, int rowCount, std::int32_t nowSeconds);

// The code of a file name's first character in GBK; 0 for an empty name, above 255 for a double-byte one.
int firstCharCode(const QString& fileName);
// A row plays whole (a number of times) when its file name starts with "F".."J", else for its duration.
bool isTimedFileName(const QString& fileName);

// The status line's warning for a sound file that is not there.
inline constexpr const char* kMissingSoundText = "当前要播放的声音文件不存在，无法播放，请重新设置！";
// The status line's warning for a sound file that is there but cannot be played.
inline constexpr const char* kUnplayableSoundText = "当前要播放的声音文件无法播放，请重新设置！";
// The status line's report of a sound that could not be heard for want of a sound device or server: no
// file is at fault, and no bell rings until the device is back.
inline constexpr const char* kNoSoundDeviceText = "没有可用的声音设备，铃声无法播放，请检查音箱和声音设置！";

struct StatusInputs {
    bool todayMissing = false;
    bool editEnabled = false;
    bool muted = false;
    QString todayLabel;
    QString editLabel;
    // The name of today's timetable file when it is there but cannot be read; that fault is said in
    // place of every other text, since nothing rings until it is mended.
    QString unreadableFile;
    // The user has just chosen the edited day (or set): the line says so, whether or not it is locked.
    bool dayChosen = false;
};
QString composeStatusText(const StatusInputs& in);
// The status line while muted: it names the edited day.
QString muteStatusText(const QString& editLabel);
// The file name of today's timetable when it could not be read, else empty.
QString unreadableTodayFile(const TableState& tables, int set);
// The status line's warning that today's timetable file exists but cannot be read.
QString unreadableTodayText(const QString& fileName);
