#pragma once

#include "platform/media_player.h"

#include <QString>
#include <optional>
#include <string>

// Same declarations as GStreamer's own headers, so users of the player need not include them.
typedef struct _GstElement GstElement;
typedef struct _GstBus GstBus;
typedef struct _GstMessage GstMessage;

struct GstMediaPlayerOptions {
    // gst-launch description of the final audio sink; the balance stage is placed in front of it.
    QString audioSink = QStringLiteral("autoaudiosink");
    // General MIDI sound font for MIDI files; empty: the one the system provides.
    QString soundFont;
};

// One playbin for the life of the object. Everything runs on the caller's thread: end of medium
// and errors are picked up from the bus whenever the player is asked something (or poll() is
// called), since the program runs a Qt event loop and no GLib main loop would dispatch a watch.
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

    // Handles what the pipeline reported since the last call: end of medium, errors, prerolls.
    void poll();
    // The last error of the current medium, for the log; empty when it plays fine.
    QString lastError() const { return lastError_; }

private:
    enum class Target { None, Stopped, Paused, Playing };

    void handle(GstMessage* message);
    void fail(const QString& error);
    void dropStaleMessages();
    void setPipelineState(Target target);
    void seekNow(double seconds);
    void prerollThenSeek(double seconds, Target target);
    void rememberDuration();

    GstElement* playbin_ = nullptr;
    GstElement* panorama_ = nullptr;
    GstBus* bus_ = nullptr;
    std::string soundFont_; // read from streaming threads when fluiddec is plugged; never changes

    QString url_;
    bool hasMedium_ = false;  // a URI is set; false before the first setURL and after close
    bool uriValid_ = false;   // the path could be made a URI; playbin holds it
    bool everClosed_ = false; // tells "no medium yet" (0) from "closed" (10)
    Target target_ = Target::None;
    bool ended_ = false;
    bool failed_ = false;
    std::optional<double> pendingSeek_; // a seek asked for before the pipeline could take it
    double knownDuration_ = 0.0;
    QString lastError_;

    int volume_ = 100;
    int balance_ = 0;
};
