#pragma once

#include "platform/media_player.h"
#include "platform/playbin_deck.h"

#include <QString>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

typedef struct _GstMessage GstMessage;

struct GstMediaPlayerOptions {
    // gst-launch description of the final audio sink; the balance stage is placed in front of it.
    QString audioSink = QStringLiteral("autoaudiosink");
    // General MIDI sound font for MIDI files; empty: the one the system provides.
    QString soundFont;
    // The output of the spare player that cues are prepared on; empty: the same as audioSink. Tests
    // that record into files give each player a file of its own.
    QString spareAudioSink;
};

// Two playbins for the life of the object: the one that plays, and a spare that a cue prepares with
// the next medium (opened, typed and decoded up to the audio output) while the other plays or idles;
// a start of the cued file swaps them. Everything runs on the caller's thread: end of medium and errors are
// picked up from the buses whenever the player is asked something (or poll() is called), since the
// program runs a Qt event loop and no GLib main loop would dispatch a watch.
class GstMediaPlayer : public MediaPlayer {
public:
    explicit GstMediaPlayer(GstMediaPlayerOptions options = {});
    ~GstMediaPlayer() override;
    GstMediaPlayer(const GstMediaPlayer&) = delete;
    GstMediaPlayer& operator=(const GstMediaPlayer&) = delete;

    void setURL(const QString& path) override;
    QString URL() const override { return url_; }

    void play() override;
    void pause() override;
    void stop() override;
    void close() override;

    int playState() override;

    double currentPosition() override;
    void setCurrentPosition(double seconds) override;
    double duration() override;
    int imageSourceHeight() override;

    int volume() const override { return volume_; }
    void setVolume(int volume) override;
    int balance() const override { return balance_; }
    void setBalance(int balance) override;

    void cue(const QString& path) override;
    bool mediumFailed() override;
    bool soundOutputFailed() override;
    bool canPlay(const QString& path) override;

    // Loads the elements a bell needs on a thread of its own, so that the first cue or start of the
    // process does not pay for loading them. Returns at once.
    void warmUp();
    // Handles what the pipelines reported since the last call: end of medium, errors, prerolls.
    void poll();
    QString lastError() const override { return lastError_; }

    // What became of the last cue, for tests and the log.
    enum class CueState { None, Preparing, Ready, Failed };
    CueState cueState();
    // True when the medium now set came from a cue.
    bool startedFromCue() const { return fromCue_; }

private:
    enum class Target { None, Stopped, Paused, Playing };

    // Identifies the content of a file, so that a file replaced after its cue is not played stale.
    struct FileStamp {
        qint64 size = 0;
        qint64 modifiedNs = 0;
        quint64 inode = 0;
        quint64 device = 0;
        bool operator==(const FileStamp&) const = default;
    };
    static std::optional<FileStamp> stampOf(const QString& path);

    struct Cue {
        QString path;
        FileStamp stamp;
        bool failed = false;
        bool prepared = false; // prepared all the way (a medium without sound)
        // Failed for want of a sound output, not for the file: worth another try once the output
        // may be back.
        bool noOutput = false;
        std::chrono::steady_clock::time_point failedAt;
        bool againForOutput = false; // made again after a cue of the same file found no output
    };

    void handle(GstMessage* message);
    void pollSpare();
    void fail(const QString& error, bool soundOutput = false);
    void failCue(const char* why, bool soundOutput = false);
    void releaseCue();
    bool takeCue(const QString& path);
    void forgetMedium(const QString& path);
    void setPipelineState(Target target);
    void seekNow(double seconds);
    void prerollThenSeek(double seconds, Target target);
    void rememberDuration();
    void joinFinishedWarmUp();

    // Errors, and what the sound output's failures need (gst_media_player_output.cpp).
    void handleError(GstMessage* message);
    // True when the output had fallen back: the start was then made again or failed.
    bool failIfOutputFellBack();
    // fellBack: the automatic output took its stand-in; otherwise the output posted an error.
    bool startAfreshOnce(bool fellBack);
    void reopenFallenBackOutput();

    PlaybinDeck active_;    // the medium the callers see
    PlaybinDeck spare_;     // the cued medium, or nothing
    std::string soundFont_; // read from streaming threads when fluiddec is plugged; never changes

    QString url_;
    bool hasMedium_ = false;  // a URI is set; false before the first setURL and after close
    bool uriValid_ = false;   // the path could be made a URI; playbin holds it
    bool everClosed_ = false; // tells "no medium yet" (0) from "closed" (10)
    bool fromCue_ = false;
    Target target_ = Target::None;
    bool ended_ = false;
    bool failed_ = false;
    bool outputFailed_ = false;         // the failure is the sound output's
    bool outputRetried_ = false;        // the start was made again with the output opened afresh
    QString outputWarning_;             // why the automatic output found no device, as it said
    std::optional<double> pendingSeek_; // a seek asked for before the pipeline could take it
    double knownDuration_ = 0.0;
    std::optional<int> pictureHeight_; // settled once the medium plays
    bool durationChanged_ = false;     // the pipeline said the length changed since it was asked
    QString lastError_;

    std::optional<Cue> cue_;

    int volume_ = 100;
    int balance_ = 0;

    QString audioSink_; // the output's description, for the warm-up
    std::thread warmer_;
    std::atomic<bool> warmed_{false};
};
