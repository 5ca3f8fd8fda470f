#pragma once

#include "common/shared_settings.h"
#include "common/timetable_checks.h"
#include "common/timetable_file.h"
#include "engine/form1_services.h"
#include "engine/form1_state.h"
#include "engine/lyrics.h"
#include "engine/row_time_index.h"
#include "platform/held_clock.h"
#include "platform/program_options.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSet>
#include <QWidget>
#include <array>
#include <optional>

class FileListBox;
class PersistentPicture;
class PictureBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTimer;
class ShapeBox;

// The controls of the main window, under the names the rest of the program uses. Grid boxes are
// Text[K][c] for grid row K = 1..10 and column c = 0..4 (Text[0] is unused).
struct Form1Controls {
    PictureBox* Picture4 = nullptr; // the background picture; lies beneath everything
    std::array<std::array<QLineEdit*, 5>, 11> Text{};
    std::array<QLabel*, 5> Label2{}; // column headers
    QLabel* Label6 = nullptr;        // weekday header
    std::array<QLabel*, 7> Label3{}; // weekdays, index = weekday - 1
    std::array<QLabel*, 2> Label15{};
    QScrollBar* VScroll1 = nullptr;
    FileListBox* File1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* Command1 = nullptr;        // browse
    QPushButton* Command5 = nullptr;        // help
    std::array<QPushButton*, 4> Command4{}; // play, pause, stop, insert
    std::array<QLabel*, 3> Label17{};
    PersistentPicture* Picture3 = nullptr; // volume bar
    PersistentPicture* Picture2 = nullptr; // balance bar
    PersistentPicture* Picture1 = nullptr; // progress bar
    QWidget* Picture5 = nullptr;           // the file list's popup menu
    std::array<QLabel*, 5> Label9{};
    QLabel* Label5 = nullptr; // status line
    std::array<QPushButton*, 7> Command2{};
    QLabel* Label11 = nullptr;
    std::array<QLabel*, 8> Label12{}; // sets
    QLabel* Label8 = nullptr;
    std::array<QLabel*, 2> Label14{}; // backup, restore
    QLabel* Label13 = nullptr;        // loop play
    QLabel* Label16 = nullptr;        // run in background
    ShapeBox* Shape1 = nullptr;       // clock panel
    QLabel* Label7 = nullptr;         // date
    QLineEdit* Text11 = nullptr;      // clock
    QLabel* Label10 = nullptr;        // version
    std::array<QLabel*, 9> Label4{};  // marquee letters
    // The scheduler's 100 ms tick, which also carries the lyrics caption and the 500 ms heartbeat.
    QTimer* Timer1 = nullptr;
};

// The main window: the timetable grid, the music file list, the bars, the status line and clock. It owns
// both timetables and runs the scheduler; other parts of the program attach their handlers to its controls.
class Form1 : public QWidget {
    Q_OBJECT
public:
    Form1(SharedSettings& module, Form1Services services, QWidget* parent = nullptr);
    ~Form1() override;

    // Start-up: reads the settings, lays the window out and loads today's timetable. False when the program
    // cannot run (the settings file is missing); the message has been shown then.
    bool Form_Load();
    // Every close of the window comes here; cancel keeps the window open.
    void Form_Unload(bool& cancel);
    // Damaged data files that the start-up or a later load found and worked around, shown in one box once
    // the timers run (startTimers), so that an open box holds no bell up.
    QStringList startupReports;
    void showStartupReports();
    // Queues the report of a timetable file's faults, once for each file: named again only after it has
    // loaded without fault in between.
    void reportTimetableFaults(const QString& path, const TimetableFileFaults& faults);
    // Timetable files whose faults have been reported.
    QSet<QString> reportedTimetables;

    // Timetables and grid.
    void LoadTodayTimetable();
    void LoadEditedTimetable();
    void tjsumrec();
    void RefreshGrid();
    // Scrolls the grid by as few rows as it takes to show table row 1..150, and refills it.
    void showGridRow(int row);
    // Marks the grid row that shows today's next item; leaves the colours alone while the grid shows
    // another weekday or unsaved edits.
    void paintNextItemMark();
    // The grid line (1 to 10) that shows today's next item, 0 when none does.
    int markedGridLine() const;
    // Points the scheduler at the next item by the clock. A resync keeps the grid where it is and keeps the
    // modified mark, so edits shown in the grid are not lost.
    void PrepareNextItem(bool resync = false);
    // With the next row past the grid's first ten, row 10's name box, where the grid then shows that row,
    // becomes the first control of the window's tab order.
    void setGridFirstTab(int nextRow);
    // While the window is hidden: lets go of its native window, so that the next show makes a fresh one.
    void dropNativeWindow();

    // Layout, skins and colours.
    void ApplySkin();
    static int GridColourOfSet(int set);
    // The caption of a set, or the present caption for a set outside 0..7.
    QString captionOfSet(int set) const;
    void lockEditingControls();
    void unlockEditingControls();

    // The ticks: the scheduler (100 ms) and the status, mute and clock monitor (500 ms), both run from
    // Timer1. Public so that tests drive them with a fake clock instead of waiting.
    void Timer1_Timer();
    void Timer2_Timer();
    // Starts the timers; the scheduler's ticks are phased to fall just after each full second.
    void startTimers();
    // The lyrics caption (100 ms): the song's header, then its current lyric line, in the title.
    void Timer3_Timer();
    // Reads lyricFile into the lyric table; a file that cannot be read gives no lyrics.
    void LoadLyrics();

    // The transport buttons below the music file list: play the selected files as a playlist, pause and
    // continue whatever plays, stop it, and put the list's current file into the grid's cursor row.
    void PlaySelection();
    void TogglePause();
    void StopPlayback();
    void InsertSelectedFile();
    // After files of the music folder changed: the status line tells again whether the next item's sound
    // file is there.
    void refreshNextSoundWarning();

    // Scheduler steps.
    void StartDueItem();
    void EndCurrentItem();
    // Ends the watched item whose sound could not be played, as if it had played, and says so.
    void endFailedItem();
    // The player's medium when it could not be heard for want of a sound device or server, read before
    // the medium changes; nothing otherwise.
    struct LostSound {
        QString file;
        QString error;
    };
    std::optional<LostSound> soundLostForWantOfOutput();
    // Says so in the status line, and in one line of the log.
    void reportNoSoundOutput(const LostSound& lost);
    // Shows the report of a sound that could not be played, in the failure colour.
    void showSoundFailure(const QString& text);
    // Once a sound plays again, a report of a failed sound leaves the status line.
    void clearSoundFailureOnceSoundPlays();
    // Gets the sound of the row that comes next ready ahead of its second.
    void cueNextItem();
    // Reads today's timetable file into the run table alone (runTable, runRowCount, todayMissing), so that
    // the schedule can follow a new day while the grid keeps unsaved edits.
    void reloadRunTable();
    // After today's timetable file was written or deleted: the schedule follows the file at once. A
    // timetable sound that plays stops (its row may be gone or changed), both tables are read again and the
    // next item is chosen from what the file holds now; a manual playlist plays on.
    void followTodayFile();
    // Reads a timetable file for the grid and reports its faults; nothing when it is missing or cannot be
    // read.
    std::optional<TimetableFileContent> readTimetableReporting(const QString& path);

    // Saving (the save button, closing, and the set and weekday choice).
    void SaveData();
    // Checks the start times of editTable and writes it to editFile (or deletes the file of an empty table);
    // false after a fault message or a failed write, with editTable kept. The texts name the caller's action.
    bool WriteEditedTimetable(const TimeFaultTexts& texts);

    // Bars.
    void PaintBarBackground(PersistentPicture* bar, bool clearFirst);
    void DrawProgress(bool fillAtZero);
    void ResetProgress();
    void DrawKnob(PersistentPicture* bar, double pos, const QColor& centreColour);
    void RepaintBars();
    // Mouse on the bars, x in the bar's twips: a drag on the progress bar seeks, on the balance and volume
    // bars it moves the knob; the release applies it.
    void Picture1_MouseMove(Qt::MouseButtons buttons, double x);
    void Picture1_MouseUp(Qt::MouseButton button, double x);
    void Picture2_MouseMove(Qt::MouseButtons buttons, double x);
    void Picture2_MouseUp(Qt::MouseButton button, double x);
    void Picture3_MouseMove(Qt::MouseButtons buttons, double x);
    void Picture3_MouseUp(Qt::MouseButton button, double x);

    // Today's weekday, 1 = Sunday, by the clock.
    int today() const;
    // The time: within a tick or a load, the one reading the whole of it works with.
    QDateTime now() const { return clock_.now(); }
    QString programFolder() const { return services_.programFolder; }
    QString settingsFilePath() const;
    // Replaces the settings file with the record. Refused when the start-up could read nothing from the
    // file (no plain file stood there): the defaults the program runs on are no choice of the user's, and
    // must not take the place of what is there.
    FileResult writeSettings(const SettingsRecord& record);
    // Sets the status line's text and colour and fits the label to it.
    void setStatusLine(const QString& text, int paletteIndex);
    void setAutoSizedText(QLabel* label, const QString& text);
    // Places a label sized to its text with its top-left corner at left, top in the window's units.
    void placeLabel(QLabel* label, double left, double top) { placeAutoSized(label, left, top); }
    // Sets the status line's text whole in its room between its left and "后台运行": a smaller size of its
    // font or two lines in its place when it is too long for one line (engine/status_text_fit.h).
    void fitStatusLine();

    SharedSettings& module;
    Form1Controls ui;
    TableState tables;
    GridState grid;
    ScheduleState schedule;
    StatusState status;
    PlaybackState playback;
    BarsState bars;
    OpenFileDialogState openFileDialog;
    LyricTable lyrics;
    // What the shutdown item runs; the program sets it from its options file.
    CommandLine shutdownCommand = ProgramOptions::defaultShutdownCommand();

    Form1Services& services() { return services_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void layOut();
    // Places a control by its Left, Top, Width and Height in the window's units and remembers them, since
    // later formulas build on the unit values rather than on rounded pixels.
    void place(QWidget* w, double left, double top, double width, double height);
    // A label sized to its text: its size in units comes from the text's size in its font.
    void placeAutoSized(QLabel* label, double left, double top);
    // A label of a size in pixels with its top-left corner at left, top in the window's units.
    void placeSized(QLabel* label, double left, double top, const QSize& pixels);
    // The pixels that a rectangle in the window's units covers.
    QRect pixels(const QRectF& units) const;
    QString dateCaption() const;
    // Takes the row that comes next: its sound file, the status line that says whether the file is there,
    // and whether it plays for its duration or whole.
    void describeNextRow(const TimetableRow& row);
    // The status line that says whether the row's sound file is there and playable.
    void showNextRowStatus(const TimetableRow& row);
    // The lyrics file beside a sound that starts, and whether there is one.
    void pickLyricsFor(const QString& soundPath);

    // Hands the bars' mouse events to the Picture handlers.
    void connectBars();
    void connectTransport();
    // Clears a knob bar and draws its knob where it stands.
    void redrawKnobBar(PersistentPicture* bar);
    // The scheduler tick's parts, in the order the tick runs them.
    void showPlayerDisplay();      // bars on request, clock and date around pictures
    void drawProgressFromPlayer(); // the progress fill
    void PlaylistStep();           // the manual playlist
    void startPlaylistEntry();
    void endPlaylist();
    // The bell that the manual music holds first: a bell of the day before (the first of
    // playback.heldOver), a row of today's table, or none.
    struct HeldBell {
        bool heldOver = false;
        int row = 0;
        bool any() const { return heldOver || row != 0; }
    };
    // What the manual music holds now (engine/held_bells.h). Held bells whose window has closed are said
    // to be given up, once each, and are held no longer.
    HeldBell takeStockOfHeldBells();
    // The second at which the manual music began holding bells, counted from the start of the day.
    std::int32_t holdStartSecond(const QDate& day) const;
    void sayBellGivenUp(const TimetableRow& row);
    // At midnight during manual music: the bells of the day before that it holds are kept, to ring at its
    // end before the new day's.
    void holdBellsOverMidnight();
    // Rings the bell that the music held first, if any; false when none rang.
    bool ringNextHeldBell();
    // While the music plays on, the status line says that a held bell waits for its end.
    void showHeldBellNotice(bool held);
    // Starts the held row; the schedule then waits for the row after it when that row's own time is
    // still to come, else it follows the held row as the row that plays.
    void ringHeldRow(int row);
    // Starts a held bell of the day before; false for a shutdown row, which has no sound.
    bool ringHeldOverBell(const HeldOverBell& bell);
    // Starts a row's sound: its volume, its lyrics, the buttons that stop it; the row's end is watched from
    // itemStart and playsStarted.
    void startRowSound(const TimetableRow& row, const QString& file);
    // Starts a sound at the volume given, with its lyrics after it. A report held until the next sound
    // may leave from now on.
    void startSound(const QString& file, int volume);
    // The volume that the volume bar's knob shows.
    int volumeBarLevel() const;
    void reloadTodayForSchedule();
    void watchPlayingItem();
    // A row's sound that the scheduler has moved on from: cut, faded or replayed as its row says.
    void watchStartedSound();
    void endStartedSound();
    void followScheduleInGrid();
    void restartPlayingSound();
    // Runs the scheduler tick from its timer and keeps the timer on its phase.
    void onSchedulerTimer();
    // The status tick's parts.
    void checkMute(const QDateTime& now, int todayNumber);
    void applyUnlock();
    void stepMarquee();
    void resyncOnRowTime(const QTime& now);
    // Points the schedule at a later row whose time is nowSeconds while it still looks at an earlier one;
    // true when it did.
    bool takeOverByLaterRow(std::int32_t nowSeconds);

public:
    // A control's Left, Top, Width and Height in the window's units, as last placed.
    QRectF units(const QWidget* w) const { return unitGeometry_.value(w); }

private:
    QHash<const QWidget*, QRectF> unitGeometry_;

    Form1Services services_;
    bool ended_ = false;
    // What stood at the settings file's name at start-up was no plain file: nothing was read from it.
    bool settingsFileNotRead_ = false;
    HeldClock clock_{services_.clock};
    int heartbeatTicks = 0; // ticks since the last heartbeat, 0 to kTicksPerHeartbeat - 1
    RowTimeIndex rowTimes_; // the run table's start times, for the heartbeat's resync
};
