// The four transport buttons below the music file list and what they do: play the selected files as a
// manual playlist, pause and continue, stop, and insert the list's current file into the grid.
#include "common/file_name_bytes.h"
#include "common/text_record.h"
#include "common/utf8_text.h"
#include "engine/bar_rules.h"
#include "engine/form1.h"
#include "engine/music_copy.h"
#include "engine/palette.h"
#include "engine/scheduler_rules.h"
#include "platform/file_list_box.h"
#include "platform/media_player.h"
#include "platform/messages.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

void Form1::connectTransport() {
    connect(ui.Command4[0], &QPushButton::clicked, this, &Form1::PlaySelection);
    connect(ui.Command4[1], &QPushButton::clicked, this, &Form1::TogglePause);
    connect(ui.Command4[2], &QPushButton::clicked, this, &Form1::StopPlayback);
    connect(ui.Command4[3], &QPushButton::clicked, this, &Form1::InsertSelectedFile);
}

void Form1::PlaySelection() {
    const QStringList chosen = ui.File1->selectedPaths();
    if (chosen.isEmpty()) {
        return;
    }
    ui.Command4[1]->setText(u8("暂停"));
    playback.paused = false;
    // A timetable item that plays is over; it is not taken up again when the playlist ends, and the
    // schedule then goes on from the row after it.
    if (!schedule.awaitingNext && !playback.manualPlay) {
        EndCurrentItem();
    }
    // A row's sound that plays on after the schedule moved on is over too.
    schedule.startedSound = {};
    const bool playlistWasOn = playback.manualPlay;
    playback.manualPlay = true;
    ui.Command4[0]->setEnabled(false);
    ui.Command4[1]->setEnabled(true);
    ui.Command4[2]->setEnabled(true);

    MediaPlayer& player = services_.player;
    if (player.playState() == kPlayPlaying) {
        player.stop();
        player.close();
    }
    // Bells that come due from now on wait for the music; a new selection while it plays goes on
    // holding those that came due already.
    if (!playlistWasOn) {
        playback.startedAt = now();
        playback.heldOver.clear();
        playback.givenUpSaid.fill(false);
    }
    playback.playlist = chosen;
    playback.playlistCount = static_cast<int>(chosen.size());
    playback.playlistPos = 1;
    // Music started by hand plays at the volume bar's level, not at what a timetable item's fade left.
    startSound(chosen.first(), volumeBarLevel());
    PaintBarBackground(ui.Picture1, true);
    playback.playlistStopped = false;
    playback.roundPlayed = false;
}

int Form1::volumeBarLevel() const {
    // A bar too short to move its knob has never set anything: full volume then.
    return volumeForKnob(bars.volumePos, bars.volumeLen).value_or(100);
}

void Form1::TogglePause() {
    // The caption says what a press does; the player's own state is not asked.
    if (ui.Command4[1]->text() == u8("暂停")) {
        services_.player.pause();
        ui.Command4[1]->setText(u8("继续"));
        playback.paused = true;
    } else {
        services_.player.play();
        ui.Command4[1]->setText(u8("暂停"));
        playback.paused = false;
    }
}

void Form1::StopPlayback() {
    services_.player.stop();
    if (playback.manualPlay) {
        // The next tick finds the player stopped at the last entry and ends the playlist, loop or not.
        playback.playlistPos = playback.playlistCount;
        playback.playlistStopped = true;
    } else {
        schedule.itemStart = -1000;
        schedule.itemStopped = true;
    }
    ui.Command4[1]->setText(u8("暂停"));
}

void Form1::InsertSelectedFile() {
    const QString name = ui.File1->currentFileName();
    const int row = grid.cursorRow;
    if (name.isEmpty() || row < 1 || row > kMaxTimetableRows) {
        return;
    }
    if (!recordHoldsExactly(name)) {
        // The timetable file could not hold the name: it would come back as another file's name, or as
        // the name of no file at all.
        services_.messages.show({u8("文件名“%1”含有作息表文件不能保存的字符，请改名后再插入。").arg(name),
                                 u8("错误提示"), MessageIcon::Critical, MessageButtons::Ok,
                                 MessageAnswer::Ok});
        return;
    }
    const QString music = services_.programFolder + QStringLiteral("/music");
    // The copy comes first: the grid names the file only once it lies where the timetable plays from.
    const SoundCopy copy = copySoundWithLyrics(ui.File1->currentPathBytes(), music);
    refreshNextSoundWarning();
    if (!copy.failed.isEmpty()) {
        const QString text = copy.soundInPlace ? u8("无法把以下文件复制到音乐文件夹“%1”：\n%2")
                                               : u8("无法把以下文件复制到音乐文件夹“%1”，没有插入：\n%2");
        services_.messages.show(
            {text.arg(QDir::toNativeSeparators(music), copy.failed.join(QLatin1Char('\n'))), u8("错误提示"),
             MessageIcon::Critical, MessageButtons::Ok, MessageAnswer::Ok});
    }
    if (!copy.soundInPlace) {
        return;
    }
    const int k = row - grid.topRow;
    if (k >= 0 && k <= 9) {
        tables.editTable.at(row, kColFile) = name;
        tables.editTable.at(row, kColVolume) = QStringLiteral("100");
        ui.Text[k + 1][kColFile]->setText(name);
        ui.Text[k + 1][kColVolume]->setText(QStringLiteral("100"));
    }
    tables.editTable.at(row, kColFolder) = music + QLatin1Char('/');
    grid.dataModified = true;
}

void Form1::refreshNextSoundWarning() {
    // Only a change of the warning rewrites the line; any other text the line shows stays, a report of a
    // sound that could not be played too.
    if (!status.soundFailureText.isEmpty() && ui.Label5->text() == status.soundFailureText) {
        return;
    }
    const bool warned = textColour(ui.Label5) == paletteColour(kFailureColour);
    // A row that shuts the computer down needs no sound.
    const bool present = tables.runRowCount == 0 ||
                         isShutdownItem(tables.runTable.at(schedule.nextRow, kColName)) ||
                         nameBytes::isPlainFile(schedule.nextFile);
    if (warned == !present) {
        return;
    }
    describeNextRow(tables.runTable.row(schedule.nextRow));
}
