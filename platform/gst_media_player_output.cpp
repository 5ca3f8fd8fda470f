// The player's sound output: an automatic output that found no device and discards the sound, an output
// that failed as a medium started, and how such a start is tried again with the output opened afresh.
#include "platform/gst_media_player.h"

#include <QtGlobal>
#include <gst/gst.h>

bool GstMediaPlayer::soundOutputFailed() {
    poll();
    return hasMedium_ && failed_ && outputFailed_;
}

bool GstMediaPlayer::failIfOutputFellBack() {
    // The automatic output falls back to discarding the sound when it finds nothing to play on, and
    // then the medium seems to play: only the output itself shows what happened.
    if (!hasMedium_ || failed_ || (target_ != Target::Playing && target_ != Target::Paused) ||
        !outputFellBack(active_)) {
        return false;
    }
    // Nothing has been heard through the stand-in, so the medium may start again from its beginning.
    if (startAfreshOnce(true)) {
        return true;
    }
    QString error = QStringLiteral("no sound device or sound server could be opened");
    if (!outputWarning_.isEmpty()) {
        error += QStringLiteral(" (") + outputWarning_ + QLatin1Char(')');
    }
    fail(error, true);
    return true;
}

void GstMediaPlayer::reopenFallenBackOutput() {
    // An output that fell back keeps its stand-in until it is taken down; from NULL it looks for a
    // device again, and one that has come back since is found.
    if (active_.usable() && outputFellBack(active_)) {
        gst_element_set_state(active_.playbin, GST_STATE_NULL);
        releaseEntry(active_);
        drainBus(active_.bus);
    }
}

void GstMediaPlayer::handleError(GstMessage* message) {
    const QString text = messageText(message);
    // A sound output that fails is the caller's to report, once; a file's error is logged here.
    const bool soundOutput = comesFromSoundOutput(GST_MESSAGE_SRC(message));
    if (soundOutput) {
        qDebug("media player: sound output: %s", qPrintable(text));
    } else {
        qWarning("media player: %s: %s", qPrintable(url_), qPrintable(text));
    }
    if (soundOutput && startAfreshOnce(false)) {
        return;
    }
    fail(text, soundOutput);
}

bool GstMediaPlayer::startAfreshOnce(bool fellBack) {
    // An output can fail as a medium starts, before anything is heard, for what is no longer so. A cued
    // medium's output was opened when the cue was made, and the sound server may have gone away since and
    // come back. And the outputs of the process share one connection to a server while any of them holds
    // it open: a new output joins the connection that a cue still holds to a server that went away, and
    // finds no server although one runs again. Opened afresh, once the cue has let go, the medium rings, if
    // a little late, instead of being lost.
    if (outputRetried_) {
        return false;
    }
    // An output that failed after it was set up is tried again only for a cued start, and only while
    // nothing has played: a medium that was heard is not started again from its beginning.
    if (!fellBack &&
        (!fromCue_ || target_ != Target::Playing || GST_STATE(active_.playbin) == GST_STATE_PLAYING)) {
        return false;
    }
    outputRetried_ = true;
    // Without a device the stand-in comes at every start: that is reported once, as the start's failure.
    if (!fellBack) {
        qDebug("media player: %s: the sound output opened for the cue failed; opening it afresh",
               qPrintable(url_));
    }
    if (cue_ && !cue_->failed) {
        failCue("the sound output failed", true);
    }
    gst_element_set_state(active_.playbin, GST_STATE_NULL);
    releaseEntry(active_);
    drainBus(active_.bus);
    gst_element_set_state(active_.playbin, target_ == Target::Playing ? GST_STATE_PLAYING : GST_STATE_PAUSED);
    return true;
}
