// The fake stands in for the real player in the scheduler tests, so it has to keep the same promises.
#include "platform/fake_media_player.h"

#include <gtest/gtest.h>

// Positions are in seconds. Four seconds play, and while paused four more leave the position at 4.
// Seven more after play would reach 11, but playback ends at the 10-second duration, so the player
// is Stopped at exactly 10. A play after the end starts again from 0.
TEST(FakeMediaPlayer, AMediumEndsAfterItsDurationAndPlayStartsItAgain) {
    FakeMediaPlayer player;
    player.setDuration(QStringLiteral("/m/bell.mp3"), 10.0);
    // Before any URL is set, the state is undefined.
    EXPECT_EQ(player.playState(), kPlayUndefined);
    player.setURL(QStringLiteral("/m/bell.mp3"));
    player.play();
    EXPECT_EQ(player.playState(), kPlayPlaying);
    player.advance(4.0);
    EXPECT_DOUBLE_EQ(player.currentPosition(), 4.0);
    player.pause();
    player.advance(4.0);
    EXPECT_EQ(player.playState(), kPlayPaused);
    EXPECT_DOUBLE_EQ(player.currentPosition(), 4.0);
    player.play();
    player.advance(7.0);
    EXPECT_EQ(player.playState(), kPlayStopped);
    EXPECT_DOUBLE_EQ(player.currentPosition(), 10.0);
    player.play();
    EXPECT_EQ(player.playState(), kPlayPlaying);
    EXPECT_DOUBLE_EQ(player.currentPosition(), 0.0);

    player.stop();
    EXPECT_EQ(player.playState(), kPlayStopped);
    // stop keeps the duration, while close returns to Ready with the duration at 0.
    EXPECT_DOUBLE_EQ(player.duration(), 10.0);
    player.close();
    EXPECT_EQ(player.playState(), kPlayReady);
    EXPECT_DOUBLE_EQ(player.duration(), 0.0);
    // Each command is logged once in order, with setURL carrying its path; advance is not logged.
    EXPECT_EQ(player.calls,
              (QStringList{"setURL /m/bell.mp3", "play", "pause", "play", "play", "stop", "close"}));
}

TEST(FakeMediaPlayer, APendingStartReadsTransitioningAndHidesTheDuration) {
    FakeMediaPlayer player;
    // With startsPending set, play leaves the player Transitioning with no duration.
    // defaultDuration gives the 2 seconds to a file that has no setDuration.
    player.startsPending = true;
    player.defaultDuration = 2.0;
    player.setURL(QStringLiteral("/m/a.wav"));
    player.play();
    EXPECT_EQ(player.playState(), kPlayTransitioning);
    EXPECT_DOUBLE_EQ(player.duration(), 0.0);
    player.advance(1.0);
    EXPECT_EQ(player.playState(), kPlayPlaying);
    // The one advance ends the pending start but counts nothing as played, so the position is
    // still 0.
    EXPECT_DOUBLE_EQ(player.currentPosition(), 0.0);
    EXPECT_DOUBLE_EQ(player.duration(), 2.0);

    player.failOn(QStringLiteral("/m/broken.wma"));
    player.setURL(QStringLiteral("/m/broken.wma"));
    player.play();
    // A file marked by failOn goes straight to Stopped on play.
    EXPECT_EQ(player.playState(), kPlayStopped);
}

TEST(FakeMediaPlayer, VolumeAndBalanceAreKeptAndLogged) {
    FakeMediaPlayer player;
    player.setVolume(35);
    player.setBalance(-100);
    player.setURL(QStringLiteral("/m/b.mp3"));
    EXPECT_EQ(player.volume(), 35);
    EXPECT_EQ(player.balance(), -100);
    // Volume and balance are kept even before any URL, and logged as "volume N" and "balance N" in
    // the order they were set.
    EXPECT_EQ(player.calls, (QStringList{"volume 35", "balance -100", "setURL /m/b.mp3"}));
}

TEST(FakeMediaPlayer, ACueServesOnlyTheStartOfItsOwnFileAndAFailureShows) {
    FakeMediaPlayer player;
    player.startsPending = true;
    player.failOn(QStringLiteral("/m/broken.mp3"));
    player.cue(QStringLiteral("/m/a.wav"));
    player.cue(QStringLiteral("/m/a.wav"));
    // A second cue of the same file is kept once, and cues are not logged in calls.
    EXPECT_EQ(player.cues, QStringList({"/m/a.wav"}));
    EXPECT_TRUE(player.calls.isEmpty());

    player.setURL(QStringLiteral("/m/b.wav"));
    EXPECT_FALSE(player.startedFromCue());
    player.setURL(QStringLiteral("/m/a.wav"));
    // startedFromCue holds only after setURL of the cued file; a different file does not use the
    // cue.
    EXPECT_TRUE(player.startedFromCue());
    player.play();
    // A cued start plays at once, even with startsPending set.
    EXPECT_EQ(player.playState(), kPlayPlaying) << "a cued start is not pending";
    player.setURL(QStringLiteral("/m/a.wav"));
    EXPECT_FALSE(player.startedFromCue()) << "a cue serves one start";

    // canPlay is false for a file marked by failOn, and a cue of it is not made.
    EXPECT_FALSE(player.canPlay(QStringLiteral("/m/broken.mp3")));
    player.cue(QStringLiteral("/m/broken.mp3"));
    player.setURL(QStringLiteral("/m/broken.mp3"));
    EXPECT_FALSE(player.startedFromCue());
    // mediumFailed shows only after play, and the next setURL clears it.
    EXPECT_FALSE(player.mediumFailed());
    player.play();
    EXPECT_TRUE(player.mediumFailed());
    player.setURL(QStringLiteral("/m/a.wav"));
    EXPECT_FALSE(player.mediumFailed());
}

TEST(FakeMediaPlayer, WithoutASoundOutputEveryStartFailsAsTheOutputsAndACueIsMadeAgainOnceItIsBack) {
    FakeMediaPlayer player;
    player.noSoundOutput = true;
    player.cue(QStringLiteral("/m/a.wav"));
    player.setURL(QStringLiteral("/m/a.wav"));
    // With noSoundOutput set, the cue is not made, so the start is not served from it.
    EXPECT_FALSE(player.startedFromCue()) << "a cue into no output is of no use";
    player.play();
    // The failed play sets both mediumFailed and soundOutputFailed, together with an error text.
    EXPECT_EQ(player.playState(), kPlayStopped);
    EXPECT_TRUE(player.mediumFailed());
    EXPECT_TRUE(player.soundOutputFailed());
    EXPECT_FALSE(player.lastError().isEmpty());

    // A broken file stays the file's fault.
    player.noSoundOutput = false;
    player.failOn(QStringLiteral("/m/broken.mp3"));
    player.setURL(QStringLiteral("/m/broken.mp3"));
    player.play();
    // With the output back, a marked file fails as a medium only.
    EXPECT_TRUE(player.mediumFailed());
    EXPECT_FALSE(player.soundOutputFailed());

    // The same cue asked for again once the output is back is made, and serves the start.
    player.cue(QStringLiteral("/m/a.wav"));
    player.setURL(QStringLiteral("/m/a.wav"));
    EXPECT_TRUE(player.startedFromCue());
    player.play();
    EXPECT_EQ(player.playState(), kPlayPlaying);
    EXPECT_FALSE(player.mediumFailed());

    // The sound server goes away under the sound.
    player.loseSoundOutput();
    // loseSoundOutput stops a playing medium and marks the output failed. The next setURL clears
    // both failure flags.
    EXPECT_EQ(player.playState(), kPlayStopped);
    EXPECT_TRUE(player.soundOutputFailed());
    player.setURL(QStringLiteral("/m/a.wav"));
    EXPECT_FALSE(player.mediumFailed());
    EXPECT_FALSE(player.soundOutputFailed());
}
