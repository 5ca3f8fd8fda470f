#pragma once

#include "common/timetable.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

// The main window's own state, grouped by concern. Tests set and read these directly.

// The two timetables and where they came from.
struct TableState {
    Timetable editTable; // the weekday shown and edited in the grid
    Timetable runTable;  // today's timetable of the set in use, which the scheduler plays
    int rowCount = 0;    // used rows of editTable
    int runRowCount = 0; // rows read from today's file
    bool todayMissing = false;
    // Today's file is there but cannot be read; todayMissing is set too.
    bool todayUnreadable = false;
    // The weekday whose file runTable was read from.
    int runDay = 0;
    int editDay = 0; // weekday of the grid's table, 1 = Sunday
    QString editFile;
    QString musicFolder;
};

// The ten-row grid's window onto editTable.
struct GridState {
    int topRow = 0;      // table row shown in grid row 1, 1..141
    int cursorRow = 0;   // table row of the focused box
    int schedTopRow = 0; // topRow against which the next item's highlight is placed
    bool dataModified = false;
    bool suppressScroll = false; // set while the program itself moves the scroll bar
    bool highlightCleared = false;
    bool tableCleared = false;
    bool saveOk = false;
    // Edit rows where empty rows were inserted into today's grid since today's table was loaded: the
    // next item's mark follows the rows they pushed down.
    std::vector<int> insertedRows;
};

// The sound that a row started, as it was started. When the scheduler moves on while it still plays
// (a resync, the catch-up window passed), the sound keeps the row's end: its cut, fade and plays.
struct StartedSound {
    int row = 0; // 0: no row's sound is known to play
    QString file;
    int duration = 0; // the row's duration in seconds
    bool timed = true;
    // A bell of the day before that music by hand held over midnight: when it is over, the next bell the
    // music held rings.
    bool heldOver = false;
};

// A bell of the day before that music played by hand held when midnight came: the day's table is gone, so
// the row is kept whole. It rings at the music's end, before the new day's bells, while its second lies
// less than the catch-up window back.
struct HeldOverBell {
    int row = 0; // its row in the day before's table
    TimetableRow cells;
    std::int32_t second = 0; // its start, counted from the start of today: below 0
};

// The bell scheduler's view of today.
struct ScheduleState {
    int nextRow = 0;
    std::int32_t nextSeconds = 0;
    std::int32_t prevSeconds = 0;
    QString nextTimeText;
    QString nextFile;
    // The next row plays for its duration; false: its whole file plays a number of times.
    bool nextTimed = false;
    bool awaitingNext = false;
    std::int32_t nowSeconds = 0;
    std::int32_t itemStart = 0;
    std::int32_t elapsedSeconds = 0;
    int itemDuration = 0;
    int playCount = 0;
    int playsStarted = 0;
    // Set by the stop button: the watched item ends at the next tick whatever its kind.
    bool itemStopped = false;
    std::array<bool, kMaxTimetableRows + 1> rowStarted{};
    int runWeekday = 0;
    bool muted = false;
    bool muteEnded = false;
    // The shutdown command was started for this due row already.
    int shutdownStartedRow = 0;
    StartedSound startedSound;
};

// Lock state and the status line.
struct StatusState {
    bool editEnabled = false;
    QString statusText;
    // The report of a sound that could not be played while the status line shows it; it gives way to the
    // usual line as soon as a sound plays again.
    QString soundFailureText;
    // The report tells of a bell that the sound which plays now held up: it stays until another sound
    // starts.
    bool failureOutlastsPlayingSound = false;
    int marqueeStep = 0;
    int marqueeColour = 0;
    int marqueePhase = 0;
    QString nowHourMinute;
    QString nowHourMinuteSecond;
    QDate captionDate;    // the day that the date label shows
    int clockSecond = -1; // the second of the day that the clock shows
    // 0 while a clickable label shows its hover colour; the next mouse move over the background puts the
    // colours back and sets it to -1.
    int labelsRestored = 0;
};

// The manual playlist and loop option.
struct PlaybackState {
    bool manualPlay = false;
    QStringList playlist; // full paths; playlistPos counts from 1
    int playlistCount = 0;
    int playlistPos = 0;
    bool loopPlay = false;
    bool playlistStopped = false;
    // An entry of the present round through the list has played; a loop starts again only then.
    bool roundPlayed = false;
    // A bell fell due while the loop played: the loop ends with the song that plays, even when that
    // song outlasts the bell's catch-up window, so that the bells after it ring on their seconds.
    bool loopYields = false;
    QString lyricFile;
    bool lyricsLoaded = false;
    // Set while the pause button has paused the player; the lyrics caption then keeps its line.
    bool paused = false;
    // When the manual music began: rows due since then were held for it and ring when it ends.
    QDateTime startedAt;
    // Bells of the day before that the music held over midnight, earliest first.
    std::vector<HeldOverBell> heldOver;
    // Rows of today's table that the music held until their window closed, said to be given up.
    std::array<bool, kMaxTimetableRows + 1> givenUpSaid{};
};

// The three hand-drawn bars; lengths and positions in the bars' own twips.
struct BarsState {
    double progressLen = 0;
    double progressPos = 0;
    double balanceLen = 0;
    double balancePos = 0;
    double volumeLen = 0;
    double volumePos = 0;
    bool progressDragging = false;
    bool redrawBars = false;
    // What the player's progress last drew: the fill's end column (-1 for no fill) and the bar's
    // drawing count just after it.
    int drawnProgressColumn = -1;
    quint64 drawnProgressAt = 0;
};

// What the open-file dialog starts with.
struct OpenFileDialogState {
    QString initDir;
    QString filter;
};
