// Choosing the set in use and the weekday being edited.
#include "mainwindow/set_and_weekday_choice.h"

#include "common/timetable_file.h"
#include "common/utf8_text.h"
#include "engine/form1.h"
#include "engine/next_item.h"
#include "engine/palette.h"
#include "mainwindow/grid_editor.h"
#include "platform/fonts.h"
#include "platform/media_player.h"
#include "platform/messages.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

// Text colour of every set label that is not the chosen one; the chosen label takes palette colour
// 14 instead.
const QColor kSetLabelColour(100, 100, 250);

// Linear search by pointer identity: returns the position of the watched object in the label list,
// or -1 when it is not one of those labels.
int indexOf(const auto& labels, const QObject* watched) {
    for (int i = 0; i < static_cast<int>(labels.size()); ++i) {
        if (labels[i] == watched) {
            return i;
        }
    }
    return -1;
}

} // namespace

// Mouse tracking lets MouseMove events arrive while no button is held, which the hover colours
// need; this object filters the events of every set label and every weekday label.
SetAndWeekdayChoice::SetAndWeekdayChoice(Form1& form) : w_(form) {
    for (QLabel* l : w_.ui.Label12) {
        l->setMouseTracking(true);
        l->installEventFilter(this);
    }
    for (QLabel* l : w_.ui.Label3) {
        l->setMouseTracking(true);
        l->installEventFilter(this);
    }
}

// Always returns false, so each label still receives its own events after this filter has acted on
// them.
bool SetAndWeekdayChoice::eventFilter(QObject* watched, QEvent* event) {
    const auto* label = qobject_cast<QLabel*>(watched);
    // Locked labels take no clicks.
    if (!label || !label->isEnabled()) {
        return false;
    }
    const int set = indexOf(w_.ui.Label12, watched);
    const int day = indexOf(w_.ui.Label3, watched);
    if (set < 0 && day < 0) {
        return false;
    }
    if (event->type() == QEvent::MouseMove) {
        // A label found in the set list is treated as a set label, even if it also appears among
        // the weekday labels.
        set >= 0 ? Label12_MouseMove(set) : Label3_MouseMove(day);
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A click is a press and a release of the left button over the label.
        if (mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint())) {
            set >= 0 ? Label12_Click(set) : Label3_Click(day);
        }
    }
    return false;
}

// The chosen set's label hovers in colour 14 and any other set label in colour 15.
void SetAndWeekdayChoice::Label12_MouseMove(int index) {
    setTextColour(w_.ui.Label12[index], paletteColour(index == w_.module.currentSet ? 14 : 15));
    w_.status.labelsRestored = 0;
}

// Indexes count from 0 while editDay counts from 1, so the label at index 2 is weekday 3.
void SetAndWeekdayChoice::Label3_MouseMove(int index) {
    setTextColour(w_.ui.Label3[index], paletteColour(index + 1 == w_.tables.editDay ? 9 : 15));
    w_.status.labelsRestored = 0;
}

// saveOk is set to true before SaveData so that SaveData can clear it on a failed save; the
// default branch covers Cancel and any other answer.
bool SetAndWeekdayChoice::saveQuestion() {
    if (!w_.grid.dataModified) {
        return true;
    }
    switch (w_.services().messages.show({u8("已修改的数据要保存吗?"), u8("操作提示"), MessageIcon::Question,
                                         MessageButtons::YesNoCancel, MessageAnswer::Yes})) {
    case MessageAnswer::Yes:
        w_.grid.saveOk = true;
        w_.SaveData();
        return w_.grid.saveOk;
    case MessageAnswer::No:
        return true;
    default:
        return false;
    }
}

// The save question comes before the player is stopped, so answering Cancel leaves the music
// playing and the set unchanged.
void SetAndWeekdayChoice::Label12_Click(int index) {
    if (index == w_.module.currentSet) {
        return;
    }
    if (!saveQuestion()) {
        return;
    }
    MediaPlayer& player = w_.services().player;
    if (player.playState() == kPlayPlaying) {
        // Music by hand that this stops is over, as after the stop button: the next tick ends the
        // playlist and gives the player back to the schedule.
        if (w_.playback.manualPlay) {
            w_.playback.playlistPos = w_.playback.playlistCount;
            w_.playback.playlistStopped = true;
        }
        player.stop();
        player.close();
    }
    auto setChosen = [this](int set, bool chosen) {
        QLabel* label = w_.ui.Label12[set];
        label->setFont(songFont(10.5, chosen));
        setTextColour(label, chosen ? paletteColour(14) : kSetLabelColour);
        // The bold caption is wider; the label keeps fitting its text.
        w_.setAutoSizedText(label, label->text());
    };
    // Only a set number from 0 to 7 has a label to unmark.
    if (w_.module.currentSet >= 0 && w_.module.currentSet <= 7) {
        setChosen(w_.module.currentSet, false);
    }
    setChosen(index, true);
    // LoadChosenTimetable reads currentSet to build the file path, so currentSet must be stored
    // before that call.
    w_.module.currentSet = static_cast<std::int16_t>(index);
    w_.module.mainCaption = w_.captionOfSet(index);
    w_.setWindowTitle(w_.module.mainCaption);
    LoadChosenTimetable();
    const QColor gridColour = paletteColour(Form1::GridColourOfSet(index));
    // Every box from Text[1] to Text[10] takes the new set's grid colour.
    for (int k = 1; k <= 10; ++k) {
        for (QLineEdit* box : w_.ui.Text[k]) {
            setTextColour(box, gridColour);
        }
    }
    writeStatusLine();
    // The grid has just been reloaded from the file, so it holds no unsaved edits.
    w_.grid.dataModified = false;
    w_.status.labelsRestored = 0;
    focusCursorRow();
}

// labelsRestored is cleared even when the click changes nothing.
void SetAndWeekdayChoice::Label3_Click(int index) {
    w_.status.labelsRestored = 0;
    if (index + 1 == w_.tables.editDay) {
        return;
    }
    if (!saveQuestion()) {
        // Takes back the hover colour of the label that was clicked.
        setTextColour(w_.ui.Label3[index], paletteColour(0));
        return;
    }
    // today() counts from 1, so today's label sits at todayNumber - 1.
    const int todayNumber = w_.today();
    for (QLabel* l : w_.ui.Label3) {
        setTextColour(l, paletteColour(0));
    }
    setTextColour(w_.ui.Label3[todayNumber - 1], paletteColour(14));
    // This runs before editDay changes, so gridShowsToday still describes the grid that is about
    // to be replaced.
    if (gridShowsToday(w_)) {
        // The next item's mark belongs to today's grid only.
        for (int k = 1; k <= 10; ++k) {
            setBackColour(w_.ui.Text[k][0], paletteColour(15));
        }
    }
    // LoadChosenTimetable and writeStatusLine both read editDay, so it is set before they run.
    w_.tables.editDay = index + 1;
    LoadChosenTimetable();
    writeStatusLine();
    setTextColour(w_.ui.Label3[index], paletteColour(15));
    // An unreadable file for today takes priority; otherwise an odd editDay gets colour 1 and an
    // even one gets 9, so editDay 3 gives 1.
    setTextColour(w_.ui.Label5, paletteColour(w_.tables.todayUnreadable    ? kFailureColour
                                              : w_.tables.editDay % 2 == 1 ? 1
                                                                           : 9));
    w_.ui.Label6->setText(w_.ui.Label3[index]->text());
    w_.grid.dataModified = false;
    focusCursorRow();
}

// Today's timetable goes through the scheduler's own loader and next-item preparation, and it
// returns before the cursor reset below. Any other day is read from its file; a failed read leaves
// the table empty with rowCount 0.
void SetAndWeekdayChoice::LoadChosenTimetable() {
    TableState& t = w_.tables;
    t.editTable.clear();
    if (t.editDay == w_.today()) {
        w_.LoadTodayTimetable();
        w_.PrepareNextItem();
        return;
    }
    w_.grid.highlightCleared = false;
    t.editFile = timetableFilePath(w_.programFolder(), t.editDay, w_.module.currentSet);
    const auto content = w_.readTimetableReporting(t.editFile);
    if (content) {
        // Sounds are looked for in this program's music folder, whatever folder the file names: files copied
        // from another installation keep working.
        t.musicFolder = w_.programFolder() + QStringLiteral("/music");
        // fill receives the music folder with a trailing slash and returns the number of rows it
        // filled.
        t.rowCount = t.editTable.fill(content->rows, t.musicFolder + QLatin1Char('/'));
    } else {
        t.rowCount = 0;
    }
    // Both cursorRow and topRow start at 1, so a freshly loaded grid shows its first row with the
    // cursor on it.
    w_.grid.cursorRow = 1;
    w_.grid.topRow = 1;
    w_.tjsumrec();
    w_.RefreshGrid();
}

void SetAndWeekdayChoice::writeStatusLine() {
    // Today's unreadable file stays named whichever day is edited: no bell rings until it is mended.
    const QString text =
        composeStatusText({w_.tables.todayMissing, w_.status.editEnabled, w_.schedule.muted,
                           w_.ui.Label3[w_.today() - 1]->text(), w_.ui.Label3[w_.tables.editDay - 1]->text(),
                           unreadableTodayFile(w_.tables, w_.module.currentSet), true});
    // The same text is also kept in statusText.
    w_.setAutoSizedText(w_.ui.Label5, text);
    w_.status.statusText = text;
}

void SetAndWeekdayChoice::focusCursorRow() {
    // The grid shows 10 rows starting at topRow. For example, cursorRow 12 with topRow 5 gives d =
    // 7, which focuses box 8; cursorRow 20 with topRow 5 gives d = 15, and nothing is focused.
    const int d = w_.grid.cursorRow - w_.grid.topRow;
    if (d >= 0 && d <= 9) {
        focusGridBox(w_, d + 1);
    }
}
