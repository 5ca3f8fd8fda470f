// What the scheduler tick does for the display and the manual playlist: the bars when asked for, the
// clock and date around media with a picture, the progress fill, and moving the playlist on.
#include "engine/bar_rules.h"
#include "engine/form1.h"
#include "engine/held_bells.h"
#include "engine/scheduler_rules.h"
#include "platform/media_player.h"
#include "platform/persistent_picture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

void setClockVisible(Form1Controls& ui, bool visible) {
    ui.Text11->setVisible(visible);
    ui.Label7->setVisible(visible);
}

} // namespace

void Form1::showPlayerDisplay() {
    if (bars.redrawBars) {
        ui.Picture1->line(0, 50, bars.progressLen, 50, QColor(0, 0, 0));
        redrawKnobBar(ui.Picture2);
        redrawKnobBar(ui.Picture3);
        bars.redrawBars = false;
    }
    MediaPlayer& player = services_.player;
    const int state = player.playState();
    if (state == kPlayPlaying) {
        // The clock panel is where a video would be seen; a medium with a picture takes it over.
        setClockVisible(ui, player.imageSourceHeight() <= 0);
    } else if (state == kPlayMediaEnded || state == kPlayReady || state == kPlayStopped) {
        setClockVisible(ui, true);
    }
}

void Form1::drawProgressFromPlayer() {
    MediaPlayer& player = services_.player;
    // A drag shows its own position until the release.
    if (bars.progressDragging || player.playState() != kPlayPlaying) {
        return;
    }
    bars.progressPos = progressForPosition(player.currentPosition(), player.duration(), bars.progressLen);
    // A song moves the fill a pixel every few seconds: a tick that would draw what the bar shows
    // already draws nothing, unless something else has drawn on the bar since.
    const int column = bars.progressPos > 0 ? PersistentPicture::pixelColumn(bars.progressPos) : -1;
    if (column == bars.drawnProgressColumn && ui.Picture1->drawings() == bars.drawnProgressAt) {
        return;
    }
    DrawProgress(false);
    bars.drawnProgressColumn = column;
    bars.drawnProgressAt = ui.Picture1->drawings();
}

void Form1::PlaylistStep() {
    PlaybackState& p = playback;
    const int state = services_.player.playState();
    const bool held = takeStockOfHeldBells().any();
    // A pause holds no bell: the bell ends the music and rings on its second.
    if (state == kPlayPaused && held) {
        endPlaylist();
        return;
    }
    // The playlist always has a medium; a player without one was closed by something else (a set
    // change), and the playlist is over as at its last entry.
    if (state == kPlayReady || state == kPlayUndefined) {
        endPlaylist();
        return;
    }
    // A loop never comes to an end of its own: a bell that falls due while it plays ends it with the
    // song that plays, as the last entry of a list without the loop would.
    if (held && p.loopPlay) {
        p.loopYields = true;
    }
    if (state != kPlayStopped) {
        showHeldBellNotice(held);
        return;
    }
    setWindowTitle(module.mainCaption);
    ResetProgress();
    if (!services_.player.mediumFailed()) {
        p.roundPlayed = true;
    }
    // Said once the playlist has moved on, which writes the status line when it ends.
    const std::optional<LostSound> lost = soundLostForWantOfOutput();
    if (p.loopPlay && p.loopYields) {
        endPlaylist();
    } else if (p.playlistPos < p.playlistCount) {
        ++p.playlistPos;
        startPlaylistEntry();
    } else if (p.playlistPos == p.playlistCount && p.loopPlay && !p.playlistStopped && p.roundPlayed) {
        p.roundPlayed = false;
        p.playlistPos = 1;
        startPlaylistEntry();
    } else {
        // The last entry has played, the stop button was pressed, the position lies past the end, or
        // no entry of a looped list could be played (its files gone with a removed stick: it would go
        // round for ever and hold every bell); in every case the playlist is over and the schedule
        // takes the player back.
        endPlaylist();
    }
    if (lost) {
        reportNoSoundOutput(*lost);
    }
}

void Form1::startPlaylistEntry() {
    PlaybackState& p = playback;
    const QString path = p.playlist.value(p.playlistPos - 1);
    setWindowTitle(module.mainCaption);
    // Every entry starts at the volume bar's level: the fade of a timetable item must not carry over.
    startSound(path, volumeBarLevel());
}

void Form1::endPlaylist() {
    services_.player.close();
    ui.Command4[0]->setEnabled(true);
    ui.Command4[1]->setEnabled(false);
    ui.Command4[2]->setEnabled(false);
    ui.Command4[1]->setText(QString::fromUtf8("暂停"));
    playback.manualPlay = false;
    playback.loopYields = false;
    playback.paused = false;
    playback.lyricsLoaded = false;
    setWindowTitle(module.mainCaption);
    // A bell that the music gave up stays said until the next sound, though the line speaks of the
    // schedule again.
    const QString givenUp = status.failureOutlastsPlayingSound && ui.Label5->text() == status.soundFailureText
                                ? status.soundFailureText
                                : QString();
    // The schedule picks up from the clock whichever weekday the grid shows; a bell that came due
    // meanwhile was held, and rings now.
    PrepareNextItem(true);
    if (!ringNextHeldBell() && !givenUp.isEmpty() && status.soundFailureText.isEmpty()) {
        showSoundFailure(givenUp);
    }
}
