// A sound that cannot be played must not hold up the day: its item ends at once, as if it had played. The
// status line says why nothing was heard until a sound plays again.
#include "engine/form1.h"
#include "engine/next_item.h"
#include "engine/palette.h"
#include "platform/media_player.h"

#include <QLabel>

void Form1::endFailedItem() {
    const std::optional<LostSound> lost = soundLostForWantOfOutput();
    EndCurrentItem();
    if (lost) {
        // No bell rings without an output: that outweighs a warning about the next row's file.
        reportNoSoundOutput(*lost);
    } else if (ui.Label5->text() == status.statusText) {
        // The line tells of the file's fault unless it already warns about the next row's own file.
        showSoundFailure(QString::fromUtf8(kUnplayableSoundText));
    }
    followScheduleInGrid();
}

std::optional<Form1::LostSound> Form1::soundLostForWantOfOutput() {
    MediaPlayer& player = services_.player;
    if (!player.soundOutputFailed()) {
        return std::nullopt;
    }
    return LostSound{player.URL(), player.lastError()};
}

void Form1::reportNoSoundOutput(const LostSound& lost) {
    qWarning("no sound output: %s was not heard: %s", qPrintable(lost.file), qPrintable(lost.error));
    showSoundFailure(QString::fromUtf8(kNoSoundDeviceText));
}

void Form1::showSoundFailure(const QString& text) {
    setStatusLine(text, kFailureColour);
    status.soundFailureText = text;
    status.failureOutlastsPlayingSound = false;
}

void Form1::clearSoundFailureOnceSoundPlays() {
    if (status.soundFailureText.isEmpty()) {
        return;
    }
    // Something else has taken the line since: the report is gone already.
    if (ui.Label5->text() != status.soundFailureText) {
        status.soundFailureText.clear();
        status.failureOutlastsPlayingSound = false;
        return;
    }
    if (status.failureOutlastsPlayingSound || services_.player.playState() != kPlayPlaying) {
        return;
    }
    showNextRowStatus(tables.runTable.row(schedule.nextRow));
}
