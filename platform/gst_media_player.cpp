#include "platform/gst_media_player.h"

#include "common/file_name_bytes.h"
#include "platform/media_components.h"
#include "platform/media_kind.h"

#include <QFile>
#include <QtGlobal>
#include <algorithm>
#include <gst/gst.h>
#include <sys/stat.h>

GstMediaPlayer::GstMediaPlayer(GstMediaPlayerOptions options) {
    initMediaBackend();
    const QString soundFont = options.soundFont.isEmpty() ? generalMidiSoundFont() : options.soundFont;
    soundFont_ = QFile::encodeName(soundFont).toStdString();
    audioSink_ = options.audioSink;
    active_ = makePlaybinDeck(options.audioSink, &soundFont_, volume_);
    if (active_.usable()) {
        const QString spareSink =
            options.spareAudioSink.isEmpty() ? options.audioSink : options.spareAudioSink;
        spare_ = makePlaybinDeck(spareSink, &soundFont_, volume_);
    }
}

GstMediaPlayer::~GstMediaPlayer() {
    if (warmer_.joinable()) {
        warmer_.join();
    }
    releasePlaybinDeck(spare_);
    releasePlaybinDeck(active_);
}

void GstMediaPlayer::warmUp() {
    if (warmer_.joinable() || warmed_) {
        return;
    }
    warmer_ = std::thread([this] {
        warmMediaElements();
        playSilenceThrough(audioSink_);
        warmed_ = true;
    });
}

void GstMediaPlayer::joinFinishedWarmUp() {
    // The thread ends by itself; joining it once it has releases what it still holds.
    if (warmed_ && warmer_.joinable()) {
        warmer_.join();
    }
}

std::optional<GstMediaPlayer::FileStamp> GstMediaPlayer::stampOf(const QString& path) {
    struct stat st {};
    if (::stat(nameBytes::pathBytes(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    return FileStamp{static_cast<qint64>(st.st_size),
                     static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                     static_cast<quint64>(st.st_ino), static_cast<quint64>(st.st_dev)};
}

void GstMediaPlayer::forgetMedium(const QString& path) {
    pictureHeight_.reset();
    url_ = path;
    hasMedium_ = true;
    ended_ = false;
    failed_ = false;
    outputFailed_ = false;
    outputRetried_ = false;
    outputWarning_.clear();
    pendingSeek_.reset();
    knownDuration_ = 0.0;
    lastError_.clear();
}

void GstMediaPlayer::setURL(const QString& path) {
    if (!active_.usable()) {
        return;
    }
    poll();
    if (takeCue(path)) {
        return;
    }
    // playbin takes a new URI only below PAUSED. READY is reached synchronously and keeps the
    // audio output open, which makes the next start quicker than from NULL.
    setPipelineState(Target::Stopped);
    drainBus(active_.bus);
    forgetMedium(path);
    fromCue_ = false;

    // Only a plain file (or a link to one) is given to playbin: its reader opens the name on this
    // thread, and a named pipe there would hold the window until somebody writes to it, a device
    // might never end. Anything else is a broken sound file.
    gchar* uri = nullptr;
    if (!stampOf(path)) {
        lastError_ = QStringLiteral("not a plain file");
    } else {
        uri = mediumUri(path, &lastError_);
    }
    uriValid_ = uri != nullptr;
    if (uri == nullptr) {
        // playbin still holds the previous medium's URI; play() must not start that one.
        failed_ = true;
        return;
    }
    g_object_set(active_.playbin, "uri", uri, nullptr);
    g_free(uri);
}

void GstMediaPlayer::play() {
    poll();
    if (!hasMedium_ || !uriValid_) {
        return;
    }
    failed_ = false;
    outputFailed_ = false;
    lastError_.clear();
    reopenFallenBackOutput();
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
    outputFailed_ = false;
    lastError_.clear();
    reopenFallenBackOutput();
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
    drainBus(active_.bus);
    ended_ = false;
    failed_ = false;
    outputFailed_ = false;
    pendingSeek_.reset();
}

void GstMediaPlayer::close() {
    if (!active_.usable()) {
        return;
    }
    // The cue on the spare stays: it belongs to the item that comes next, not to this one.
    gst_element_set_state(active_.playbin, GST_STATE_NULL);
    releaseEntry(active_);
    drainBus(active_.bus);
    url_.clear();
    pictureHeight_.reset();
    hasMedium_ = false;
    everClosed_ = true;
    fromCue_ = false;
    target_ = Target::None;
    ended_ = false;
    failed_ = false;
    outputFailed_ = false;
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
    const GstStateChangeReturn result = gst_element_get_state(active_.playbin, &current, &pending, 0);
    if (result == GST_STATE_CHANGE_FAILURE) {
        fail(QStringLiteral("the medium could not be started"));
        return kPlayStopped;
    }
    const GstState wanted = target_ == Target::Playing ? GST_STATE_PLAYING : GST_STATE_PAUSED;
    if (result == GST_STATE_CHANGE_ASYNC || current != wanted) {
        return kPlayTransitioning;
    }
    // The output may have been set up since the poll above; a sound that nobody hears never reads 3.
    if (failIfOutputFellBack()) {
        return failed_ ? kPlayStopped : kPlayTransitioning;
    }
    return target_ == Target::Playing ? kPlayPlaying : kPlayPaused;
}

bool GstMediaPlayer::mediumFailed() {
    poll();
    return hasMedium_ && failed_;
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
        if (gst_element_query_position(active_.playbin, GST_FORMAT_TIME, &position) && position >= 0) {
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
    const GstStateChangeReturn result = gst_element_get_state(active_.playbin, &current, nullptr, 0);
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
    if (pictureHeight_) {
        return *pictureHeight_;
    }
    int height = 0;
    GstPad* pad = nullptr;
    g_signal_emit_by_name(active_.playbin, "get-video-pad", 0, &pad);
    if (pad != nullptr) {
        if (GstCaps* caps = gst_pad_get_current_caps(pad)) {
            if (gst_caps_get_size(caps) > 0) {
                gst_structure_get_int(gst_caps_get_structure(caps, 0), "height", &height);
            }
            gst_caps_unref(caps);
        }
        gst_object_unref(pad);
    }
    // Once the medium plays, its streams and their formats are settled for as long as it is set.
    if (height > 0 || (GST_STATE(active_.playbin) == GST_STATE_PLAYING &&
                       GST_STATE_PENDING(active_.playbin) == GST_STATE_VOID_PENDING)) {
        pictureHeight_ = height;
    }
    return height;
}

void GstMediaPlayer::setVolume(int volume) {
    volume_ = std::clamp(volume, 0, 100);
    setDeckVolume(active_, volume_);
}

void GstMediaPlayer::setBalance(int balance) {
    balance_ = std::clamp(balance, -100, 100);
    setDeckBalance(active_, balance_);
}

bool GstMediaPlayer::canPlay(const QString& path) {
    return holdsMedium(path);
}

void GstMediaPlayer::poll() {
    joinFinishedWarmUp();
    if (active_.bus != nullptr) {
        while (GstMessage* message = gst_bus_pop(active_.bus)) {
            handle(message);
            gst_message_unref(message);
        }
    }
    failIfOutputFellBack();
    pollSpare();
}

void GstMediaPlayer::handle(GstMessage* message) {
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
        if (target_ == Target::Playing || target_ == Target::Paused) {
            rememberDuration();
            ended_ = true;
        }
        break;
    case GST_MESSAGE_ERROR:
        handleError(message);
        break;
    case GST_MESSAGE_WARNING:
        // Only the automatic output's warnings come through: why it found no device.
        outputWarning_ = messageText(message);
        break;
    case GST_MESSAGE_ASYNC_DONE: {
        rememberDuration();
        if (!pendingSeek_) {
            break;
        }
        GstState current = GST_STATE_VOID_PENDING;
        const GstStateChangeReturn result = gst_element_get_state(active_.playbin, &current, nullptr, 0);
        if (result != GST_STATE_CHANGE_ASYNC && current >= GST_STATE_PAUSED) {
            const double seconds = *pendingSeek_;
            pendingSeek_.reset();
            seekNow(seconds);
            setPipelineState(target_);
        }
        break;
    }
    case GST_MESSAGE_DURATION_CHANGED:
        durationChanged_ = true;
        rememberDuration();
        break;
    default:
        break;
    }
}

void GstMediaPlayer::fail(const QString& error, bool soundOutput) {
    rememberDuration();
    // A pipeline that failed only goes back to READY partly: its streaming threads may still post
    // errors after that, which would then end the next medium, and a second try of the same
    // medium fails at once. NULL takes it apart completely.
    gst_element_set_state(active_.playbin, GST_STATE_NULL);
    releaseEntry(active_);
    drainBus(active_.bus); // one failure often posts several errors
    target_ = Target::Stopped;
    const bool first = !failed_;
    // What failed first is what the failure is: the errors that follow come from the same cause.
    if (first) {
        outputFailed_ = soundOutput;
    }
    failed_ = true;
    pendingSeek_.reset();
    if (lastError_.isEmpty()) {
        lastError_ = error;
    }
    // The cue's output was opened on the same server (or device) and is as lost: it is got ready
    // again, afresh, on the next asking.
    if (first && soundOutput && cue_ && !cue_->failed) {
        failCue("the sound output failed", true);
    }
}

void GstMediaPlayer::setPipelineState(Target target) {
    target_ = target;
    if (!active_.usable()) {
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
    const GstStateChangeReturn result = gst_element_set_state(active_.playbin, state);
    // A cued medium waits at the audio output's entry until it is to be heard (or let go).
    releaseEntry(active_);
    if (result == GST_STATE_CHANGE_FAILURE && state >= GST_STATE_PAUSED) {
        poll(); // the error message, if there is one, says more
        // Unless the poll started the medium afresh, which then goes its own way.
        if (!failed_ &&
            gst_element_get_state(active_.playbin, nullptr, nullptr, 0) == GST_STATE_CHANGE_FAILURE) {
            fail(QStringLiteral("the medium could not be started"));
        }
    }
}

void GstMediaPlayer::seekNow(double seconds) {
    ended_ = false;
    const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    const auto position = static_cast<gint64>(seconds * GST_SECOND);
    if (!gst_element_seek_simple(active_.playbin, GST_FORMAT_TIME, flags, position) && seconds == 0.0) {
        // A medium that cannot seek still has to start over: run it again from READY.
        gst_element_set_state(active_.playbin, GST_STATE_READY);
        drainBus(active_.bus);
    }
}

void GstMediaPlayer::prerollThenSeek(double seconds, Target target) {
    // playbin refuses seeks until it has prerolled, and a seek made later from poll() would let the
    // beginning of the medium be heard first. So hold the pipeline at PAUSED and wait for the
    // preroll here: it takes tens of milliseconds, and the bound keeps a file that is slow to open
    // from freezing the UI; poll() completes the seek when the preroll finishes after the bound.
    target_ = target;
    gst_element_set_state(active_.playbin, GST_STATE_PAUSED);
    releaseEntry(active_);
    GstState current = GST_STATE_VOID_PENDING;
    const GstStateChangeReturn result =
        gst_element_get_state(active_.playbin, &current, nullptr, 300 * GST_MSECOND);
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
    if (!active_.usable() || target_ == Target::Stopped || target_ == Target::None) {
        return;
    }
    // Known once, it changes only with a message saying so (handled before this is asked).
    if (knownDuration_ > 0 && !durationChanged_) {
        return;
    }
    durationChanged_ = false;
    gint64 duration = 0;
    if (gst_element_query_duration(active_.playbin, GST_FORMAT_TIME, &duration) && duration > 0) {
        knownDuration_ = static_cast<double>(duration) / GST_SECOND;
    }
}
