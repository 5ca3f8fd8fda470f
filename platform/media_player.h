#pragma once

#include <QString>

// The one hidden player of the main window. State codes as the callers test them.
enum PlayStateCode {
    kPlayUndefined = 0,
    kPlayStopped = 1, // also after the end of the medium and after an error
    kPlayPaused = 2,
    kPlayPlaying = 3,
    kPlayMediaEnded = 8,
    kPlayTransitioning = 9, // a start or another state change is still pending
    kPlayReady = 10,        // after close: no medium
};

class MediaPlayer {
public:
    virtual ~MediaPlayer() = default;

    // The medium to play: a local file path. Always followed by play().
    virtual void setURL(const QString& path) = 0;
    virtual QString URL() const = 0;

    // Starts or continues; a stopped or ended medium starts again from its beginning.
    virtual void play() = 0;
    virtual void pause() = 0;
    // Back to the start; the last known duration stays readable.
    virtual void stop() = 0;
    // Releases the medium; the duration reads 0 afterwards.
    virtual void close() = 0;

    virtual int playState() = 0;

    // Seconds; 0 while unknown.
    virtual double currentPosition() = 0;
    virtual void setCurrentPosition(double seconds) = 0;
    virtual double duration() = 0;
    // Height of the medium's picture in pixels, 0 for sound only.
    virtual int imageSourceHeight() = 0;

    // 0..100, read back exactly as written; kept from one medium to the next.
    virtual int volume() const = 0;
    virtual void setVolume(int volume) = 0;
    // -100 (left) .. 100 (right), heard at once.
    virtual int balance() const = 0;
    virtual void setBalance(int balance) = 0;

    // Gets a file ready ahead of its start, without disturbing what plays now, so that a later
    // setURL() of the same path and play() start it at once, with the volume and balance set then.
    // The members above keep their meaning: a cue is used only when the URL set is the cued file,
    // unchanged since, and a cue that fails leaves the start to go as it would without one.
    virtual void cue(const QString& path) = 0;
    // True when the medium set could not be played: missing, unreadable, of no medium kind, or an
    // error while it played. setURL() and play() try afresh.
    virtual bool mediumFailed() = 0;
    // True when the failure that mediumFailed() reports lies with the sound output and not with the
    // file: no sound device or sound server could be opened, or it went away while the medium played.
    // Every start tries the output afresh.
    virtual bool soundOutputFailed() = 0;
    // What went wrong with the medium set, for the log; empty while nothing did.
    virtual QString lastError() const = 0;
    // False for a file that certainly cannot be played: no readable plain file, empty, or of no
    // kind of medium (text, for instance).
    virtual bool canPlay(const QString& path) = 0;
};
