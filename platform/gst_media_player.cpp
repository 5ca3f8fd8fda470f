#include "platform/gst_media_player.h"

#include "platform/media_components.h"

#include <QFile>
#include <QtGlobal>
#include <algorithm>
#include <cstring>
#include <gst/gst.h>

namespace {

// playbin's GstPlayFlags; the enum itself is private to the plugin.
constexpr guint kPlayFlagVideo = 0x1;
constexpr guint kPlayFlagAudio = 0x2;
constexpr guint kPlayFlagSoftVolume = 0x10;
constexpr guint kPlayFlagNativeVideo = 0x40;

constexpr const char* kPanoramaName = "belvora-balance";
const QString kDefaultAudioSink = QStringLiteral("autoaudiosink");

// Only these messages are read; dropping the rest as they are posted keeps the bus from filling
// up with tags, state changes and QoS reports while nobody asks the player anything.
GstBusSyncReply keepWhatThePlayerReads(GstBus*, GstMessage* message, gpointer) {
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
    case GST_MESSAGE_ERROR:
    case GST_MESSAGE_ASYNC_DONE:
    case GST_MESSAGE_DURATION_CHANGED:
        return GST_BUS_PASS;
    default:
        return GST_BUS_DROP;
    }
}

// Runs on a streaming thread whenever playbin plugs an element.
void setUpElement(GstElement*, GstElement* element, gpointer soundFont) {
    const auto* path = static_cast<const std::string*>(soundFont);
    if (path->empty()) {
        return;
    }
    GstElementFactory* factory = gst_element_get_factory(element);
    if (factory != nullptr && std::strcmp(gst_plugin_feature_get_name(factory), "fluiddec") == 0) {
        // fluiddec's own search depends on XDG_DATA_DIRS, which desktop sessions and launchers
        // sometimes set without /usr/share; naming the file makes MIDI independent of that.
        g_object_set(element, "soundfont", path->c_str(), nullptr);
    }
}

GstElement* makeAudioSink(const QString& finalSink) {
    // The balance sits inside the sink bin: as playbin's audio-filter it would act on data that
    // is already queued ahead of the sink, and a change would be heard about a second late.
    const QString description = QStringLiteral("audioconvert ! audio/x-raw,channels=2 ! "
                                               "audiopanorama name=%1 method=simple ! audioconvert ! %2")
                                    .arg(QLatin1String(kPanoramaName), finalSink);
    GError* error = nullptr;
    GstElement* sink = gst_parse_bin_from_description(description.toUtf8().constData(), TRUE, &error);
    if (error != nullptr) {
        qWarning("media player: audio output \"%s\": %s", qPrintable(finalSink), error->message);
        g_error_free(error);
    }
    return sink;
}

} // namespace

GstMediaPlayer::GstMediaPlayer(GstMediaPlayerOptions options) {
    initMediaBackend();
    const QString soundFont = options.soundFont.isEmpty() ? generalMidiSoundFont() : options.soundFont;
    soundFont_ = QFile::encodeName(soundFont).toStdString();

    playbin_ = gst_element_factory_make("playbin", nullptr);
    if (playbin_ == nullptr) {
        qWarning("media player: GStreamer's playbin is not installed");
        return;
    }
    gst_object_ref_sink(playbin_);

    GstElement* audioSink = makeAudioSink(options.audioSink);
    if (audioSink == nullptr && options.audioSink != kDefaultAudioSink) {
        audioSink = makeAudioSink(kDefaultAudioSink);
    }
    if (audioSink != nullptr) {
        panorama_ = gst_bin_get_by_name(GST_BIN(audioSink), kPanoramaName);
        g_object_set(playbin_, "audio-sink", audioSink, nullptr);
    }

    // The picture is never shown, but video streams still need a sink; a real one would want a
    // display and can hang or crash without one. sync keeps video-only media at their real pace.
    GstElement* videoSink = gst_element_factory_make("fakesink", nullptr);
    if (videoSink != nullptr) {
        g_object_set(videoSink, "sync", TRUE, "enable-last-sample", FALSE, "silent", TRUE, nullptr);
        g_object_set(playbin_, "video-sink", videoSink, nullptr);
    }
    // No subtitles, deinterlacing or colour balance: nothing is shown, so they would only cost time.
    g_object_set(playbin_, "flags",
                 kPlayFlagVideo | kPlayFlagAudio | kPlayFlagSoftVolume | kPlayFlagNativeVideo, "volume",
                 volume_ / 100.0, nullptr);
    g_signal_connect(playbin_, "element-setup", G_CALLBACK(setUpElement), &soundFont_);

    bus_ = gst_element_get_bus(playbin_);
    gst_bus_set_sync_handler(bus_, keepWhatThePlayerReads, nullptr, nullptr);
}

GstMediaPlayer::~GstMediaPlayer() {
    if (playbin_ != nullptr) {
        gst_element_set_state(playbin_, GST_STATE_NULL);
    }
    if (panorama_ != nullptr) {
        gst_object_unref(panorama_);
    }
    if (bus_ != nullptr) {
        gst_bus_set_sync_handler(bus_, nullptr, nullptr, nullptr);
        gst_object_unref(bus_);
    }
    if (playbin_ != nullptr) {
        gst_object_unref(playbin_);
    }
}

void GstMediaPlayer::setURL(const QString& path) {
    if (playbin_ == nullptr) {
        return;
    }
    // playbin takes a new URI only below PAUSED. READY is reached synchronously and keeps the
    // audio output open, which makes the next start quicker than from NULL.
    setPipelineState(Target::Stopped);
    dropStaleMessages();
    url_ = path;
    hasMedium_ = true;
    ended_ = false;
    failed_ = false;
    pendingSeek_.reset();
    knownDuration_ = 0.0;
    lastError_.clear();

    GError* error = nullptr;
    gchar* uri = gst_filename_to_uri(QFile::encodeName(path).constData(), &error);
    uriValid_ = uri != nullptr;
    if (uri == nullptr) {
        // playbin still holds the previous medium's URI; play() must not start that one.
        failed_ = true;
        lastError_ = QString::fromUtf8(error != nullptr ? error->message : "invalid file name");
        g_clear_error(&error);
        return;
    }
    g_object_set(playbin_, "uri", uri, nullptr);
    g_free(uri);
}

void GstMediaPlayer::play() {
    poll();
    if (!hasMedium_ || !uriValid_) {
        return;
    }
    failed_ = false;
    lastError_.clear();
    if (ended_) {
        // The pipeline is still prerolled at the end, so the seek can be done straight away.
        seekNow(pendingSeek_.value_or(0.0));
        pendingSeek_.reset();
    }
    if (pendingSeek_) {
        if (target_ == Target::Stopped) {
            const double seconds = *pendingSeek_;
            pendingSeek_.reset();
            prerollThenSeek(seconds, Target::Playing);
        } else {
            // The pipeline is held at PAUSED until poll() has done the seek; it resumes to this.
            target_ = Target::Playing;
        }
        return;
    }
    setPipelineState(Target::Playing);
}

void GstMediaPlayer::pause() {
    poll();
    if (!hasMedium_ || !uriValid_) {
        return;
    }
    failed_ = false;
    lastError_.clear();
    if (pendingSeek_ && target_ == Target::Stopped) {
        const double seconds = *pendingSeek_;
        pendingSeek_.reset();
        prerollThenSeek(seconds, Target::Paused);
        return;
    }
    setPipelineState(Target::Paused);
}

void GstMediaPlayer::stop() {
    if (!hasMedium_) {
        return;
    }
    rememberDuration();
    setPipelineState(Target::Stopped);
    // The streaming threads are gone now, so whatever is still queued belongs to the old run;
    // an EOS from it would otherwise end the next play() the moment it starts.
    dropStaleMessages();
    ended_ = false;
    failed_ = false;
    pendingSeek_.reset();
}

void GstMediaPlayer::close() {
    if (playbin_ == nullptr) {
        return;
    }
    gst_element_set_state(playbin_, GST_STATE_NULL);
    dropStaleMessages();
    url_.clear();
    hasMedium_ = false;
    everClosed_ = true;
    target_ = Target::None;
    ended_ = false;
    failed_ = false;
    pendingSeek_.reset();
    knownDuration_ = 0.0;
}

int GstMediaPlayer::playState() {
    poll();
    if (!hasMedium_) {
        return everClosed_ ? kPlayReady : kPlayUndefined;
    }
    if (ended_ || failed_ || target_ == Target::Stopped) {
        return kPlayStopped;
    }
    GstState current = GST_STATE_VOID_PENDING;
    GstState pending = GST_STATE_VOID_PENDING;
    const GstStateChangeReturn result = gst_element_get_state(playbin_, &current, &pending, 0);
    if (result == GST_STATE_CHANGE_FAILURE) {
        fail(QStringLiteral("the medium could not be started"));
        return kPlayStopped;
    }
    const GstState wanted = target_ == Target::Playing ? GST_STATE_PLAYING : GST_STATE_PAUSED;
    if (result == GST_STATE_CHANGE_ASYNC || current != wanted) {
        return kPlayTransitioning;
    }
    return target_ == Target::Playing ? kPlayPlaying : kPlayPaused;
}

double GstMediaPlayer::currentPosition() {
    poll();
    if (!hasMedium_) {
        return 0.0;
    }
    if (pendingSeek_) {
        return *pendingSeek_;
    }
    if (target_ != Target::Stopped && !failed_) {
        gint64 position = 0;
        if (gst_element_query_position(playbin_, GST_FORMAT_TIME, &position) && position >= 0) {
            return static_cast<double>(position) / GST_SECOND;
        }
    }
    return 0.0;
}

void GstMediaPlayer::setCurrentPosition(double seconds) {
    poll();
    if (!hasMedium_) {
        return;
    }
    seconds = std::max(0.0, seconds);
    if (target_ == Target::Stopped || failed_ || ended_) {
        // Moving the place does not start a stopped or ended medium; the next play() starts there.
        pendingSeek_ = seconds;
        return;
    }
    GstState current = GST_STATE_VOID_PENDING;
    const GstStateChangeReturn result = gst_element_get_state(playbin_, &current, nullptr, 0);
    if (result != GST_STATE_CHANGE_ASYNC && current >= GST_STATE_PAUSED) {
        seekNow(seconds);
        return;
    }
    prerollThenSeek(seconds, target_);
}

double GstMediaPlayer::duration() {
    poll();
    if (!hasMedium_) {
        return 0.0;
    }
    rememberDuration();
    return knownDuration_;
}

int GstMediaPlayer::imageSourceHeight() {
    poll();
    if (!hasMedium_ || target_ == Target::Stopped) {
        return 0;
    }
    GstPad* pad = nullptr;
    g_signal_emit_by_name(playbin_, "get-video-pad", 0, &pad);
    if (pad == nullptr) {
        return 0;
    }
    int height = 0;
    if (GstCaps* caps = gst_pad_get_current_caps(pad)) {
        if (gst_caps_get_size(caps) > 0) {
            gst_structure_get_int(gst_caps_get_structure(caps, 0), "height", &height);
        }
        gst_caps_unref(caps);
    }
    gst_object_unref(pad);
    return height;
}

void GstMediaPlayer::setVolume(int volume) {
    volume_ = std::clamp(volume, 0, 100);
    if (playbin_ != nullptr) {
        g_object_set(playbin_, "volume", volume_ / 100.0, nullptr);
    }
}

void GstMediaPlayer::setBalance(int balance) {
    balance_ = std::clamp(balance, -100, 100);
    if (panorama_ != nullptr) {
        // The property is a float; varargs pass it as a double.
        g_object_set(panorama_, "panorama", balance_ / 100.0, nullptr);
    }
}

void GstMediaPlayer::poll() {
    if (bus_ == nullptr) {
        return;
    }
    while (GstMessage* message = gst_bus_pop(bus_)) {
        handle(message);
        gst_message_unref(message);
    }
}

void GstMediaPlayer::handle(GstMessage* message) {
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
        if (target_ == Target::Playing || target_ == Target::Paused) {
            rememberDuration();
            ended_ = true;
        }
        break;
    case GST_MESSAGE_ERROR: {
        GError* error = nullptr;
        gchar* debug = nullptr;
        gst_message_parse_error(message, &error, &debug);
        const QString text = QString::fromUtf8(error != nullptr ? error->message : "unknown error");
        qWarning("media player: %s: %s (%s)", qPrintable(url_), qPrintable(text),
                 debug != nullptr ? debug : "");
        g_clear_error(&error);
        g_free(debug);
        fail(text);
        break;
    }
    case GST_MESSAGE_ASYNC_DONE: {
        rememberDuration();
        if (!pendingSeek_) {
            break;
        }
        GstState current = GST_STATE_VOID_PENDING;
        const GstStateChangeReturn result = gst_element_get_state(playbin_, &current, nullptr, 0);
        if (result != GST_STATE_CHANGE_ASYNC && current >= GST_STATE_PAUSED) {
            const double seconds = *pendingSeek_;
            pendingSeek_.reset();
            seekNow(seconds);
            setPipelineState(target_);
        }
        break;
    }
    case GST_MESSAGE_DURATION_CHANGED:
        rememberDuration();
        break;
    default:
        break;
    }
}

void GstMediaPlayer::fail(const QString& error) {
    rememberDuration();
    // A pipeline that failed only goes back to READY partly: its streaming threads may still post
    // errors after that, which would then end the next medium, and a second try of the same
    // medium fails at once. NULL takes it apart completely.
    gst_element_set_state(playbin_, GST_STATE_NULL);
    dropStaleMessages(); // one failure often posts several errors
    target_ = Target::Stopped;
    failed_ = true;
    pendingSeek_.reset();
    if (lastError_.isEmpty()) {
        lastError_ = error;
    }
}

void GstMediaPlayer::dropStaleMessages() {
    if (bus_ == nullptr) {
        return;
    }
    while (GstMessage* message = gst_bus_pop(bus_)) {
        gst_message_unref(message);
    }
}

void GstMediaPlayer::setPipelineState(Target target) {
    target_ = target;
    if (playbin_ == nullptr) {
        return;
    }
    GstState state = GST_STATE_NULL;
    switch (target) {
    case Target::None:
        state = GST_STATE_NULL;
        break;
    case Target::Stopped:
        state = GST_STATE_READY;
        break;
    case Target::Paused:
        state = GST_STATE_PAUSED;
        break;
    case Target::Playing:
        state = GST_STATE_PLAYING;
        break;
    }
    if (gst_element_set_state(playbin_, state) == GST_STATE_CHANGE_FAILURE && state >= GST_STATE_PAUSED) {
        poll(); // the error message, if there is one, says more
        if (!failed_) {
            fail(QStringLiteral("the medium could not be started"));
        }
    }
}

void GstMediaPlayer::seekNow(double seconds) {
    ended_ = false;
    const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    const auto position = static_cast<gint64>(seconds * GST_SECOND);
    if (!gst_element_seek_simple(playbin_, GST_FORMAT_TIME, flags, position) && seconds == 0.0) {
        // A medium that cannot seek still has to start over: run it again from READY.
        gst_element_set_state(playbin_, GST_STATE_READY);
        dropStaleMessages();
    }
}

void GstMediaPlayer::prerollThenSeek(double seconds, Target target) {
    // playbin refuses seeks until it has prerolled, and a seek made later from poll() would let the
    // beginning of the medium be heard first. So hold the pipeline at PAUSED and wait for the
    // preroll here: it takes tens of milliseconds, and the bound keeps a file that is slow to open
    // from freezing the UI; poll() completes the seek when the preroll finishes after the bound.
    target_ = target;
    gst_element_set_state(playbin_, GST_STATE_PAUSED);
    GstState current = GST_STATE_VOID_PENDING;
    const GstStateChangeReturn result = gst_element_get_state(playbin_, &current, nullptr, 300 * GST_MSECOND);
    if (result == GST_STATE_CHANGE_FAILURE) {
        poll();
        if (!failed_) {
            fail(QStringLiteral("the medium could not be started"));
        }
        return;
    }
    if (result == GST_STATE_CHANGE_ASYNC || current < GST_STATE_PAUSED) {
        pendingSeek_ = seconds;
        return;
    }
    seekNow(seconds);
    setPipelineState(target);
}

void GstMediaPlayer::rememberDuration() {
    if (playbin_ == nullptr || target_ == Target::Stopped || target_ == Target::None) {
        return;
    }
    gint64 duration = 0;
    if (gst_element_query_duration(playbin_, GST_FORMAT_TIME, &duration) && duration > 0) {
        knownDuration_ = static_cast<double>(duration) / GST_SECOND;
    }
}
