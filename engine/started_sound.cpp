// A row's sound keeps its end after the scheduler has moved on from it (the catch-up window passed, a
// resync, a new day): it is still replayed, faded and cut at the row's duration or after its plays, so
// that a long piece never runs on into the lessons after it. Another row's start ends it sooner.
#include "engine/form1.h"
#include "engine/scheduler_rules.h"
#include "platform/media_player.h"

#include <QPushButton>

void Form1::watchStartedSound() {
    ScheduleState& s = schedule;
    StartedSound& sound = s.startedSound;
    if (sound.row == 0) {
        return;
    }
    MediaPlayer& player = services_.player;
    // Something else has taken the player (a close by a set change or the mute, music by hand): the
    // row's sound is over.
    if (player.URL() != sound.file || player.mediumFailed()) {
        const bool failed = player.URL() == sound.file;
        if (const auto lost = soundLostForWantOfOutput(); lost && failed) {
            reportNoSoundOutput(*lost);
        }
        const bool heldOver = sound.heldOver;
        sound = {};
        // A held bell that cannot be played holds up none of those after it.
        if (heldOver && failed) {
            ringNextHeldBell();
        }
        return;
    }
    if (s.itemStopped) {
        endStartedSound();
        return;
    }
    const double d = player.duration();
    if (d == 0) {
        return;
    }
    const bool stopped = player.playState() == kPlayStopped;
    if (sound.duration <= 0) {
        // Played once to its end; a negative duration never ends by itself.
        if (sound.duration == 0 && stopped) {
            endStartedSound();
        }
        return;
    }
    if (sound.timed) {
        const std::int32_t elapsed = elapsedSince(s.itemStart, s.nowSeconds);
        if (elapsed >= sound.duration) {
            endStartedSound();
            return;
        }
        if (stopped) {
            restartPlayingSound();
        }
        if (sound.duration - elapsed < kFadeSeconds) {
            player.setVolume(fadedVolume(player.volume()));
        }
    } else if (stopped) {
        if (s.playsStarted < playCountFor(sound.duration, d)) {
            restartPlayingSound();
            ++s.playsStarted;
        } else {
            endStartedSound();
        }
    }
}

void Form1::endStartedSound() {
    MediaPlayer& player = services_.player;
    player.stop();
    player.close();
    const bool heldOver = schedule.startedSound.heldOver;
    schedule.startedSound = {};
    schedule.itemStopped = false;
    ResetProgress();
    playback.lyricsLoaded = false;
    setWindowTitle(module.mainCaption);
    ui.Command4[1]->setText(QString::fromUtf8("暂停"));
    ui.Command4[1]->setEnabled(false);
    ui.Command4[2]->setEnabled(false);
    // The music held more than this bell of the day before: the next one rings now.
    if (heldOver) {
        ringNextHeldBell();
    }
}
