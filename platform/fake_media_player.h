#pragma once

#include "platform/media_player.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <functional>

// A player whose time moves only when the test calls advance(). Media last as long as scripted
// (defaultDuration otherwise); every command is logged in `calls`, e.g. "setURL /m/a.mp3", "play",
// "pause", "stop", "close", "seek 12.5", "volume 40", "balance -100". Cues are logged apart, in
// `cues`, since they change nothing the callers see.
class FakeMediaPlayer : public MediaPlayer {
public:
    void setDuration(const QString& path, double seconds) { durations_[path] = seconds; }
    void setImageHeight(const QString& path, int height) { heights_[path] = height; }
    // play() of this path fails at once, as a broken file does: the state reads 1, mediumFailed()
    // true; canPlay() says false for it and a cue of it fails.
    void failOn(const QString& path) { failing_.insert(path); }
    // While set, there is no sound device: every play() fails at once with soundOutputFailed() true,
    // whatever the file, and a cue prepares nothing.
    bool noSoundOutput = false;
    // The sound server goes away under what plays: it stops, failed, for want of the output.
    void loseSoundOutput() {
        if (hasMedium_ && (state_ == kPlayPlaying || state_ == kPlayPaused || state_ == kPlayTransitioning)) {
            failOutput();
        }
    }

    double defaultDuration = 60.0;
    // When set, play() of a stopped or ended medium reads 9 until the next advance(), and the
    // duration reads 0 until then, as on the real player while it prerolls.
    bool startsPending = false;
    QStringList calls;
    QStringList cues;
    // Called at every play(), before it acts: what the caller had done by then.
    std::function<void()> onPlay;
    // True when the medium set last came from a cue.
    bool startedFromCue() const { return fromCue_; }

    // Moves time on. A pending start completes first (taking no medium time); a playing medium
    // moves on and ends after its duration, leaving the state at 1 and the position at its end.
    void advance(double seconds) {
        if (state_ == kPlayTransitioning) {
            state_ = kPlayPlaying;
            durationKnown_ = true;
            return;
        }
        if (state_ != kPlayPlaying) {
            return;
        }
        position_ += seconds;
        if (position_ >= mediumDuration()) {
            position_ = mediumDuration();
            state_ = kPlayStopped;
            ended_ = true;
        }
    }

    void setURL(const QString& path) override {
        calls << QStringLiteral("setURL %1").arg(path);
        url_ = path;
        hasMedium_ = true;
        state_ = kPlayStopped;
        position_ = 0.0;
        ended_ = false;
        failed_ = false;
        // A cued medium is prepared already: it starts at once and its length is known.
        fromCue_ = !cued_.isEmpty() && path == cued_;
        if (fromCue_) {
            cued_.clear();
            cueRequested_.clear();
        }
        durationKnown_ = !startsPending || fromCue_;
    }
    QString URL() const override { return url_; }

    void play() override {
        calls << QStringLiteral("play");
        if (onPlay) {
            onPlay();
        }
        if (!hasMedium_) {
            return;
        }
        failed_ = failing_.contains(url_);
        outputFailed_ = false;
        if (failed_) {
            state_ = kPlayStopped;
            return;
        }
        if (noSoundOutput) {
            failOutput();
            return;
        }
        if (state_ == kPlayPlaying || state_ == kPlayTransitioning) {
            return;
        }
        if (ended_) {
            position_ = 0.0;
            ended_ = false;
        }
        if (state_ == kPlayStopped && startsPending && !fromCue_) {
            state_ = kPlayTransitioning;
        } else {
            state_ = kPlayPlaying;
            durationKnown_ = true;
        }
    }
    void pause() override {
        calls << QStringLiteral("pause");
        if (state_ == kPlayPlaying || state_ == kPlayTransitioning) {
            state_ = kPlayPaused;
            durationKnown_ = true;
        }
    }
    void stop() override {
        calls << QStringLiteral("stop");
        if (!hasMedium_) {
            return;
        }
        state_ = kPlayStopped;
        position_ = 0.0;
        ended_ = false;
    }
    void close() override {
        calls << QStringLiteral("close");
        url_.clear();
        hasMedium_ = false;
        failed_ = false;
        fromCue_ = false;
        state_ = kPlayReady;
        position_ = 0.0;
        ended_ = false;
    }

    int playState() override { return state_; }

    double currentPosition() override { return position_; }
    void setCurrentPosition(double seconds) override {
        calls << QStringLiteral("seek %1").arg(seconds);
        if (hasMedium_) {
            position_ = std::clamp(seconds, 0.0, mediumDuration());
            ended_ = false;
        }
    }
    double duration() override { return hasMedium_ && durationKnown_ ? mediumDuration() : 0.0; }
    int imageSourceHeight() override { return hasMedium_ ? heights_.value(url_, 0) : 0; }

    int volume() const override { return volume_; }
    void setVolume(int volume) override {
        calls << QStringLiteral("volume %1").arg(volume);
        volume_ = std::clamp(volume, 0, 100);
    }
    int balance() const override { return balance_; }
    void setBalance(int balance) override {
        calls << QStringLiteral("balance %1").arg(balance);
        balance_ = std::clamp(balance, -100, 100);
    }

    void cue(const QString& path) override {
        // As on the real player, asking again for the same file prepares nothing new, unless the cue
        // found no sound output and there is one now.
        if (path == cueRequested_ && !(cueLackedOutput_ && !noSoundOutput)) {
            return;
        }
        cueRequested_ = path;
        cueLackedOutput_ = noSoundOutput;
        cues << path;
        cued_ = failing_.contains(path) || noSoundOutput ? QString() : path;
    }
    bool mediumFailed() override { return hasMedium_ && failed_; }
    bool soundOutputFailed() override { return hasMedium_ && failed_ && outputFailed_; }
    QString lastError() const override {
        if (!failed_) {
            return {};
        }
        return outputFailed_ ? QStringLiteral("no sound output")
                             : QStringLiteral("the medium cannot be played");
    }
    bool canPlay(const QString& path) override { return !failing_.contains(path); }

private:
    void failOutput() {
        failed_ = true;
        outputFailed_ = true;
        state_ = kPlayStopped;
        position_ = 0.0;
    }
    double mediumDuration() const { return durations_.value(url_, defaultDuration); }

    QHash<QString, double> durations_;
    QHash<QString, int> heights_;
    QSet<QString> failing_;
    QString url_;
    bool hasMedium_ = false;
    bool ended_ = false;
    bool durationKnown_ = false;
    bool failed_ = false;
    bool outputFailed_ = false;
    bool fromCue_ = false;
    QString cued_;         // prepared and not yet used
    QString cueRequested_; // the last cue asked for, prepared or not
    bool cueLackedOutput_ = false;
    int state_ = kPlayUndefined;
    double position_ = 0.0;
    int volume_ = 100;
    int balance_ = 0;
};
