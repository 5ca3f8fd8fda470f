// The player's sound output: an automatic output that found no device and discards the sound, an output
// that failed as a medium started, and how such a start is tried again with the output opened afresh.
#include "platform/gst_media_player.h"

#include <QtGlobal>
#include <gst/gst.h>

bool GstMediaPlayer::soundOutputFailed() {
    poll();
    return hasMedium_ && failed_ && outputFailed_;
}

void GstMediaPlayer::failIfOutputFellBack() {
    // The automatic output falls back to discarding the sound when it finds nothing to play on, and
    // then the medium seems to play: only the output itself shows what happened.
    if (!hasMedium_ || failed_ || (target_ != Target::Playing && target_ != Target::Paused) ||
        !outputFellBack(active_)) {
        return;
    }
    QString error = QStringLiteral("no sound device or sound server could be opened");
    if (!outputWarning_.isEmpty()) {
        error += QStringLiteral(" (") + outputWarning_ + QLatin1Char(')');
    }
    fail(error, true);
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
    if (soundOutput && startAfreshOnce()) {
        return;
    }
    fail(text, soundOutput);
}

bool GstMediaPlayer::startAfreshOnce() {
    // A cued medium's output was opened when the cue was made. When the sound server went away since,
    // and perhaps came back, that output fails as the medium starts, before anything is heard; opened
    // afresh it rings, if a little late, instead of being lost.
    if (!fromCue_ || outputRetried_ || target_ != Target::Playing ||
        GST_STATE(active_.playbin) == GST_STATE_PLAYING) {
        return false;
    }
    outputRetried_ = true;
    qDebug("media player: %s: the sound output opened for the cue failed; opening it afresh",
           qPrintable(url_));
    gst_element_set_state(active_.playbin, GST_STATE_NULL);
    releaseEntry(active_);
    drainBus(active_.bus);
    gst_element_set_state(active_.playbin, GST_STATE_PLAYING);
    return true;
}
