// The player's cue: the next medium got ready on the spare playbin ahead of its start, and taken up by
// the start of the same file.
#include "platform/gst_media_player.h"

#include <QtGlobal>
#include <gst/gst.h>

namespace {

// How long a cue that found no sound output waits before it tries the output again.
constexpr auto kOutputRetry = std::chrono::seconds(1);

} // namespace

void GstMediaPlayer::cue(const QString& path) {
    if (!spare_.usable()) {
        return;
    }
    pollSpare();
    // Asked again for the same file: nothing to do. A cue that failed is not tried again at every
    // call either; the start at the second tries the file once more anyway. Only one that found no
    // sound output is tried again now and then: the output may be back before the second.
    if (cue_ && cue_->path == path &&
        !(cue_->noOutput && std::chrono::steady_clock::now() - cue_->failedAt >= kOutputRetry)) {
        return;
    }
    const bool againForOutput = cue_ && cue_->path == path;
    releaseCue();
    // Taken right down, so that the output is chosen and opened afresh for this cue: the device or
    // sound server that the spare last played through may have gone away or come back since.
    gst_element_set_state(spare_.playbin, GST_STATE_NULL);
    cue_ = Cue{};
    cue_->path = path;
    cue_->againForOutput = againForOutput;
    const std::optional<FileStamp> stamp = stampOf(path);
    if (!stamp) {
        failCue("not a file");
        return;
    }
    cue_->stamp = *stamp;
    gchar* uri = mediumUri(path, nullptr);
    if (uri == nullptr) {
        failCue("no URI for the path");
        return;
    }
    g_object_set(spare_.playbin, "uri", uri, nullptr);
    g_free(uri);
    // Opened, typed and decoded up to the audio output, which is set up only at the start.
    holdAtEntry(spare_);
    if (gst_element_set_state(spare_.playbin, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
        pollSpare();
        if (cue_ && !cue_->failed) {
            failCue("the medium could not be opened");
        }
    }
}

GstMediaPlayer::CueState GstMediaPlayer::cueState() {
    pollSpare();
    if (!cue_) {
        return CueState::None;
    }
    if (cue_->failed) {
        return CueState::Failed;
    }
    return cue_->prepared || soundWaitsAtEntry(spare_) ? CueState::Ready : CueState::Preparing;
}

void GstMediaPlayer::releaseCue() {
    // Down to READY first: the held sound is then dropped instead of let into the output.
    if (cue_ && !cue_->failed) {
        gst_element_set_state(spare_.playbin, GST_STATE_READY);
    }
    releaseEntry(spare_);
    drainBus(spare_.bus);
    cue_.reset();
}

void GstMediaPlayer::failCue(const char* why, bool soundOutput) {
    // Said once, not at every try while the output stays away.
    if (!(cue_->againForOutput && soundOutput)) {
        qDebug("media player: cue of %s: %s", qPrintable(cue_->path), why);
    }
    cue_->failed = true;
    cue_->noOutput = soundOutput;
    cue_->failedAt = std::chrono::steady_clock::now();
    // As with a failed start, only NULL takes a failed pipeline apart completely.
    gst_element_set_state(spare_.playbin, GST_STATE_NULL);
    releaseEntry(spare_);
    drainBus(spare_.bus);
}

bool GstMediaPlayer::takeCue(const QString& path) {
    if (!cue_ || cue_->failed || cue_->path != path) {
        return false;
    }
    if (stampOf(path) != cue_->stamp) {
        // The file was replaced or changed since it was prepared: what the cue holds is stale.
        releaseCue();
        return false;
    }
    cue_.reset();
    // The deck that played gives up its medium and becomes the spare for the next cue.
    if (GST_STATE(active_.playbin) != GST_STATE_NULL) {
        gst_element_set_state(active_.playbin, GST_STATE_READY);
    }
    releaseEntry(active_);
    drainBus(active_.bus);
    std::swap(active_, spare_);

    forgetMedium(path);
    uriValid_ = true;
    fromCue_ = true;
    target_ = Target::Stopped; // prepared, but nothing plays before play()
    setDeckVolume(active_, volume_);
    setDeckBalance(active_, balance_);
    return true;
}

void GstMediaPlayer::pollSpare() {
    if (spare_.bus == nullptr) {
        return;
    }
    while (GstMessage* message = gst_bus_pop(spare_.bus)) {
        if (cue_ && !cue_->failed) {
            if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
                const bool soundOutput = comesFromSoundOutput(GST_MESSAGE_SRC(message));
                // The start at the second says what a missing output means; the file is not at fault.
                if (!soundOutput) {
                    qWarning("media player: %s cannot be prepared: %s", qPrintable(cue_->path),
                             qPrintable(messageText(message)));
                }
                gst_message_unref(message);
                failCue(soundOutput ? "no sound output" : "error", soundOutput);
                return;
            }
            if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ASYNC_DONE) {
                cue_->prepared = true; // a medium without sound prepares all the way
            }
        }
        gst_message_unref(message);
    }
    // A cue that would play into the automatic output's stand-in is of no use for the bell.
    if (cue_ && !cue_->failed && outputFellBack(spare_)) {
        failCue("no sound output", true);
    }
}
