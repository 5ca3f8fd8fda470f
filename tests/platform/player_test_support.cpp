/*
 * Builds the fixtures for the real player's tests. It writes 440 Hz stereo WAV tones and reads
 * back the WAV files an output recorded. It also runs GStreamer pipeline descriptions to their end
 * and polls a GstMediaPlayer's state codes, position and cue until a condition holds or a timeout
 * passes. The polls fill Trace records that fold repeated states. playRecorded and expectHeardFrom
 * pair a sound server recorder with wall-clock seconds to check when a sound became audible.
 * runPipeline renumbers the frames of an element named restamp through a pad probe that shares a
 * counter with the call.
 */
#include "tests/platform/player_test_support.h"

#include "tests/e2e/sound_servers.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <gst/gst.h>
#include <iostream>
#include <thread>

namespace {

// The libav video encoders of this GStreamer release stamp their output 1000 hours late, and the
// ASF muxer copies that into the file. An encoder named "restamp" gets its frames numbered anew.
GstPadProbeReturn restampFrames(GstPad*, GstPadProbeInfo* info, gpointer counter) {
    auto* frame = static_cast<guint64*>(counter);
    // The buffer is made writable before its stamps are set, and the possibly new buffer is put
    // back into the probe info.
    GstBuffer* buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
    if (GST_BUFFER_DURATION_IS_VALID(buffer)) {
        // Each frame's time becomes its index times its duration. With 40 ms frames, the frame at
        // index 2 gets 80 ms. A frame with no duration keeps its stamps but still advances the
        // count.
        GST_BUFFER_PTS(buffer) = GST_BUFFER_DTS(buffer) = *frame * GST_BUFFER_DURATION(buffer);
    }
    ++*frame;
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    return GST_PAD_PROBE_OK;
}

} // namespace

void writeTone(const QString& path, double seconds, double silenceBefore) {
    // Frame counts of the leading silence and of the whole file. At 44100 Hz, 0.5 s of silence and
    // 1 s of tone give 22050 + 44100 = 66150 frames.
    const int silent = static_cast<int>(silenceBefore * kRate);
    const int frames = silent + static_cast<int>(seconds * kRate);
    QByteArray data;
    // Four bytes a frame: two channels of 16 bits.
    data.reserve(frames * 4);
    for (int i = 0; i < frames; ++i) {
        // Time is counted from the end of the silence, so the sine starts at phase zero.
        const double t = static_cast<double>(i - silent) / kRate;
        const auto v = static_cast<int16_t>(
            i < silent ? 0 : std::lround(kToneLevel * 32767 * std::sin(2 * M_PI * 440 * t)));
        for (int channel = 0; channel < 2; ++channel) {
            // Low byte first, as little-endian PCM needs, with the same sample in both channels.
            data.append(static_cast<char>(v & 0xff)).append(static_cast<char>((v >> 8) & 0xff));
        }
    }
    // These write an integer's bytes in host order, which the header relies on being
    // little-endian.
    auto u32 = [](uint32_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](uint16_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); };
    // A 44-byte header: the RIFF size is 36 plus the data, then a 16-byte fmt chunk with PCM
    // format 1, 2 channels, the rate, a byte rate of rate times 4, a block align of 4 and 16 bits.
    QByteArray wav = "RIFF" + u32(36 + data.size()) + "WAVEfmt " + u32(16) + u16(1) + u16(2) + u32(kRate) +
                     u32(kRate * 4) + u16(4) + u16(16) + "data" + u32(data.size()) + data;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(wav);
}

double Recording::peak(int channel, double from, double to) const {
    // Times become frame indices. A negative time clamps to 0, and the end clamps to the frames
    // present. For 0.5 to 1.0 s at 44100 Hz, frames 22050 up to 44099 are scanned.
    const auto first = static_cast<size_t>(std::max(0.0, from) * rate);
    const auto last = std::min(samples.size() / 2, static_cast<size_t>(std::max(0.0, to) * rate));
    int best = 0;
    for (size_t i = first; i < last; ++i) {
        // Left and right samples alternate, so frame i of a channel sits at i*2+channel.
        best = std::max(best, std::abs(static_cast<int>(samples[i * 2 + channel])));
    }
    // An empty range gives 0.
    return best / 32767.0;
}

Recording readRecording(const QString& path) {
    Recording r;
    QFile f(path);
    // A file that cannot be opened gives an empty recording with rate 0, whose seconds() is 0.
    if (!f.open(QIODevice::ReadOnly)) {
        return r;
    }
    const QByteArray bytes = f.readAll();
    auto u32At = [&](qsizetype at) {
        uint32_t v = 0;
        std::memcpy(&v, bytes.constData() + at, 4);
        return v;
    };
    // Skips the 12-byte RIFF header (tag, size and WAVE) to reach the first chunk.
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype size = u32At(at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt ") {
            // The sample rate sits 4 bytes into the fmt body, after the format and the channel
            // count.
            r.rate = static_cast<int>(u32At(body + 4));
        } else if (id == "data") {
            qsizetype length = bytes.size() - body;
            // A declared size of 0, or one that reaches past the file, is replaced by what the
            // file actually holds.
            if (size > 0 && size < length) {
                length = size;
            }
            // Halving drops an odd trailing byte.
            r.samples.resize(static_cast<size_t>(length / 2));
            std::memcpy(r.samples.data(), bytes.constData() + body, r.samples.size() * 2);
            // Chunks after data are never read.
            break;
        }
        // Chunks are padded to even length, so an odd size skips one byte more. A chunk of size 5
        // at offset 36 moves on to 36 + 8 + 5 + 1 = 50.
        at = body + size + (size & 1);
    }
    return r;
}

QString runPipeline(const QString& description) {
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
    // Any error counts as failure, even when a pipeline came back with it, and that pipeline is
    // released.
    if (error != nullptr) {
        const QString text = QString::fromUtf8(error->message);
        g_error_free(error);
        if (pipeline != nullptr) {
            gst_object_unref(pipeline);
        }
        return text;
    }
    // The counter lives on this stack frame. It outlasts the probe because the pipeline is stopped
    // and released before the function returns.
    guint64 frame = 0;
    if (GstElement* encoder = gst_bin_get_by_name(GST_BIN(pipeline), "restamp")) {
        GstPad* pad = gst_element_get_static_pad(encoder, "src");
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, restampFrames, &frame, nullptr);
        gst_object_unref(pad);
        gst_object_unref(encoder);
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    // Blocks for up to 20 s for end of stream or the first error. Other messages are dropped.
    GstMessage* message = gst_bus_timed_pop_filtered(
        bus, 20 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    // End of stream leaves the result empty, which callers read as success.
    QString result;
    if (message == nullptr) {
        result = QStringLiteral("timed out");
    } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        gst_message_parse_error(message, &error, nullptr);
        result = QString::fromUtf8(error->message);
        g_error_free(error);
    }
    if (message != nullptr) {
        gst_message_unref(message);
    }
    gst_object_unref(bus);
    // The pipeline goes to NULL before its last reference is dropped.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return result;
}

bool haveElements(const QStringList& names) {
    QList<QStringList> needs;
    for (const QString& name : names) {
        // Each name becomes a need with no alternative, so every name has to exist.
        needs << QStringList{name};
    }
    return missingElementsAmong(needs).isEmpty();
}

QString wavOutput(const QString& path, bool realTime) {
    // sync=false writes the file as fast as the pipeline runs. sync=true paces it by the clock, as
    // a sound card would.
    return QStringLiteral("audioconvert ! audio/x-raw,format=S16LE,channels=2 ! wavenc ! filesink sync=%1 "
                          "location=\"%2\"")
        .arg(realTime ? QStringLiteral("true") : QStringLiteral("false"), path);
}

Trace pollUntil(GstMediaPlayer& player, const std::function<bool(int)>& done, int timeoutMs) {
    Trace trace;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        const int state = player.playState();
        // Only changes are appended, so the states 3, 3, 3, 1 are stored as 3 1.
        if (trace.states.empty() || trace.states.back() != state) {
            trace.states.push_back(state);
        }
        // The state is stored before done is checked, so the state that ended the poll is the
        // trace's last entry.
        if (done(state)) {
            trace.reached = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The time spent, also when the timeout ran out.
    trace.ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    return trace;
}

Trace pollUntilState(GstMediaPlayer& player, int wanted, int timeoutMs) {
    return pollUntil(
        player, [wanted](int state) { return state == wanted; }, timeoutMs);
}

bool waitForPosition(GstMediaPlayer& player, double seconds, int timeoutMs) {
    // The position is compared on each poll. The state passed in is ignored.
    return pollUntil(
               player, [&](int) { return player.currentPosition() >= seconds; }, timeoutMs)
        .reached;
}

Trace playToEnd(GstMediaPlayer& player, int timeoutMs) {
    player.play();
    return pollUntilState(player, kPlayStopped, timeoutMs);
}

GstMediaPlayer::CueState settleCue(GstMediaPlayer& player) {
    QElapsedTimer t;
    t.start();
    GstMediaPlayer::CueState state = player.cueState();
    // Returns Preparing itself if the five seconds run out.
    while (state == GstMediaPlayer::CueState::Preparing && t.elapsed() < 5000) {
        QThread::msleep(2);
        state = player.cueState();
    }
    return state;
}

std::string show(const std::vector<int>& states) {
    std::string s;
    for (int state : states) {
        s += std::to_string(state) + " ";
    }
    return s;
}

GstMediaPlayer::CueState cueUntilReady(GstMediaPlayer& player, const QString& path) {
    QElapsedTimer asking;
    asking.start();
    while (player.cueState() != GstMediaPlayer::CueState::Ready && asking.elapsed() < 5000) {
        // The cue is asked for again each round instead of once and then waited on.
        player.cue(path);
        QThread::msleep(100);
    }
    return player.cueState();
}

double playRecorded(GstMediaPlayer& player, SinkRecorder& recorder) {
    const double started = wallSeconds();
    player.play();
    QElapsedTimer playing;
    playing.start();
    while (player.playState() != kPlayStopped && playing.elapsed() < 5000) {
        // The recorder is pumped between polls so the recording keeps up with the playing, for at
        // most five seconds.
        recorder.pump(10);
    }
    // Another 0.2 s is recorded after the stop, so the sound's tail is kept.
    recorder.recordUntil(wallSeconds() + 0.2);
    return started;
}

double expectHeardFrom(const SinkRecorder& recorder, double started) {
    // The search starts 0.2 s before the start, so a sound heard too early is found and fails the
    // next check.
    const double onset = recorder.firstAbove(started - 0.2, 0.1);
    // Prints the delay in milliseconds. An onset 0.1234 s after the start prints 123.
    std::cout << "[ measured ] onset " << std::lround((onset - started) * 1000) << " ms after the start\n";
    EXPECT_GT(onset, started + SinkRecorder::kEarliestOnset) << "nothing heard, or heard before the start";
    EXPECT_LT(onset, started + 0.5);
    return onset;
}
