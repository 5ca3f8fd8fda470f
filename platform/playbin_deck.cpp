#include "platform/playbin_deck.h"

#include "common/file_name_bytes.h"

#include <algorithm>
#include <cstring>
#include <gst/gst.h>

namespace {

// playbin's GstPlayFlags; the enum itself is private to the plugin.
constexpr guint kPlayFlagVideo = 0x1;
constexpr guint kPlayFlagAudio = 0x2;
constexpr guint kPlayFlagNativeVideo = 0x40;

constexpr const char* kPanoramaName = "belvora-balance";
constexpr const char* kVolumeName = "belvora-volume";
const QString kDefaultAudioSink = QStringLiteral("autoaudiosink");

// Only these messages are read; dropping the rest as they are posted keeps the bus from filling
// up with tags, state changes and QoS reports while nobody asks the player anything. A dropped
// message is the handler's to release: each one holds its sender, and a state change holds an
// element of the pipeline, which would otherwise stay alive with its threads and files.
GstBusSyncReply keepWhatThePlayerReads(GstBus*, GstMessage* message, gpointer) {
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
    case GST_MESSAGE_ERROR:
    case GST_MESSAGE_ASYNC_DONE:
    case GST_MESSAGE_DURATION_CHANGED:
        return GST_BUS_PASS;
    case GST_MESSAGE_WARNING:
        // The automatic output says only in a warning why it found no device: the reason for the log.
        if (comesFromSoundOutput(GST_MESSAGE_SRC(message))) {
            return GST_BUS_PASS;
        }
        gst_message_unref(message);
        return GST_BUS_DROP;
    default:
        gst_message_unref(message);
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

// The sound server's sink answers a format question with a round trip to the server, and the
// first one also opens a trial stream there. At a cued start the held sound's formats travel down
// the audio chain, each element asks again, and these round trips came to 4 to 12 ms at the
// bell's second, more while another program was talking to the server. The sink takes every
// sample format the server knows and the server converts, so its own formats answer the same.
GstPadProbeReturn answerFormatsLocally(GstPad* pad, GstPadProbeInfo* info, gpointer) {
    GstQuery* query = GST_PAD_PROBE_INFO_QUERY(info);
    if (GST_QUERY_TYPE(query) != GST_QUERY_CAPS && GST_QUERY_TYPE(query) != GST_QUERY_ACCEPT_CAPS) {
        return GST_PAD_PROBE_OK;
    }
    GstCaps* formats = gst_pad_get_pad_template_caps(pad);
    GstCaps* asked = nullptr;
    if (GST_QUERY_TYPE(query) == GST_QUERY_CAPS) {
        gst_query_parse_caps(query, &asked); // a filter, or none
        GstCaps* result = asked != nullptr ? gst_caps_intersect_full(asked, formats, GST_CAPS_INTERSECT_FIRST)
                                           : gst_caps_ref(formats);
        gst_query_set_caps_result(query, result);
        gst_caps_unref(result);
    } else {
        gst_query_parse_accept_caps(query, &asked);
        gst_query_set_accept_caps_result(query, gst_caps_is_subset(asked, formats));
    }
    gst_caps_unref(formats);
    return GST_PAD_PROBE_HANDLED;
}

// Runs whenever an element joins the audio output's bin at any depth: the automatic output picks its
// real sink only when it starts, and before the bin is part of the pipeline. The pipeline's own signal
// would come only once playbin has put the bin in place, after it has asked the sink for its formats:
// that question opens a trial stream at the server, and a trial stream left on a server that went
// away makes the sink wait for ever when it starts.
void answerForSoundServerSink(GstBin*, GstBin*, GstElement* element, gpointer) {
    GstElementFactory* factory = gst_element_get_factory(element);
    if (factory == nullptr || std::strcmp(gst_plugin_feature_get_name(factory), "pulsesink") != 0) {
        return;
    }
    if (GstPad* pad = gst_element_get_static_pad(element, "sink")) {
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_QUERY_DOWNSTREAM, answerFormatsLocally, nullptr, nullptr);
        gst_object_unref(pad);
    }
}

GstElement* makeAudioSink(const QString& finalSink) {
    // Balance and volume sit inside the sink bin: as playbin's audio-filter the balance would act on
    // data that is already queued ahead of the sink, and a change would be heard about a second
    // late; and sound held at the bin's entry for a cued start gets them as they are at the start.
    const QString description = QStringLiteral("audioconvert ! audio/x-raw,channels=2 ! "
                                               "audiopanorama name=%1 method=simple ! volume name=%2 ! "
                                               "audioconvert ! %3")
                                    .arg(QLatin1String(kPanoramaName), QLatin1String(kVolumeName), finalSink);
    GError* error = nullptr;
    GstElement* sink = gst_parse_bin_from_description(description.toUtf8().constData(), TRUE, &error);
    if (error != nullptr) {
        qWarning("media player: audio output \"%s\": %s", qPrintable(finalSink), error->message);
        g_error_free(error);
    }
    return sink;
}

bool madeBy(GstElement* element, const char* factoryName) {
    GstElementFactory* factory = gst_element_get_factory(element);
    return factory != nullptr && std::strcmp(gst_plugin_feature_get_name(factory), factoryName) == 0;
}

// The automatic output inside a sink bin, with a reference of its own, or null.
GstElement* findAutomaticOutput(GstElement* sink) {
    if (!GST_IS_BIN(sink)) {
        return madeBy(sink, "autoaudiosink") ? GST_ELEMENT(gst_object_ref(sink)) : nullptr;
    }
    GstElement* found = nullptr;
    GstIterator* it = gst_bin_iterate_recurse(GST_BIN(sink));
    GValue item = G_VALUE_INIT;
    while (found == nullptr && gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        auto* element = GST_ELEMENT(g_value_get_object(&item));
        if (madeBy(element, "autoaudiosink")) {
            found = GST_ELEMENT(gst_object_ref(element));
        }
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    return found;
}

GstPadProbeReturn holdSound(GstPad*, GstPadProbeInfo*, gpointer held) {
    static_cast<std::atomic<bool>*>(held)->store(true);
    return GST_PAD_PROBE_OK;
}

} // namespace

PlaybinDeck makePlaybinDeck(const QString& audioSink, const std::string* soundFont, int volume) {
    PlaybinDeck deck;
    deck.playbin = gst_element_factory_make("playbin", nullptr);
    if (deck.playbin == nullptr) {
        qWarning("media player: GStreamer's playbin is not installed");
        return deck;
    }
    gst_object_ref_sink(deck.playbin);

    GstElement* sink = makeAudioSink(audioSink);
    if (sink == nullptr && audioSink != kDefaultAudioSink) {
        sink = makeAudioSink(kDefaultAudioSink);
    }
    if (sink != nullptr) {
        deck.panorama = gst_bin_get_by_name(GST_BIN(sink), kPanoramaName);
        deck.volume = gst_bin_get_by_name(GST_BIN(sink), kVolumeName);
        deck.entry = gst_element_get_static_pad(sink, "sink");
        deck.automatic = findAutomaticOutput(sink);
        g_object_set(deck.playbin, "audio-sink", sink, nullptr);
    }
    deck.held = new std::atomic<bool>(false);

    // The picture is never shown, but video streams still need a sink; a real one would want a
    // display and can hang or crash without one. sync keeps video-only media at their real pace.
    GstElement* videoSink = gst_element_factory_make("fakesink", nullptr);
    if (videoSink != nullptr) {
        g_object_set(videoSink, "sync", TRUE, "enable-last-sample", FALSE, "silent", TRUE, nullptr);
        g_object_set(deck.playbin, "video-sink", videoSink, nullptr);
    }
    // No subtitles, deinterlacing or colour balance: nothing is shown, so they would only cost time.
    // The volume is the sink bin's own.
    g_object_set(deck.playbin, "flags", kPlayFlagVideo | kPlayFlagAudio | kPlayFlagNativeVideo, nullptr);
    setDeckVolume(deck, volume);
    g_signal_connect(deck.playbin, "element-setup", G_CALLBACK(setUpElement),
                     const_cast<std::string*>(soundFont));

    g_signal_connect(sink != nullptr ? static_cast<gpointer>(sink) : deck.playbin, "deep-element-added",
                     G_CALLBACK(answerForSoundServerSink), nullptr);

    deck.bus = gst_element_get_bus(deck.playbin);
    gst_bus_set_sync_handler(deck.bus, keepWhatThePlayerReads, nullptr, nullptr);
    return deck;
}

void releasePlaybinDeck(PlaybinDeck& deck) {
    if (deck.playbin != nullptr) {
        gst_element_set_state(deck.playbin, GST_STATE_NULL);
    }
    releaseEntry(deck);
    for (GstElement* element : {deck.panorama, deck.volume, deck.automatic}) {
        if (element != nullptr) {
            gst_object_unref(element);
        }
    }
    if (deck.entry != nullptr) {
        gst_object_unref(deck.entry);
    }
    delete deck.held;
    if (deck.bus != nullptr) {
        drainBus(deck.bus);
        gst_bus_set_sync_handler(deck.bus, nullptr, nullptr, nullptr);
        gst_object_unref(deck.bus);
    }
    if (deck.playbin != nullptr) {
        gst_object_unref(deck.playbin);
    }
    deck = {};
}

void setDeckVolume(const PlaybinDeck& deck, int volume) {
    if (deck.volume != nullptr) {
        g_object_set(deck.volume, "volume", std::clamp(volume, 0, 100) / 100.0, nullptr);
    }
}

void holdAtEntry(PlaybinDeck& deck) {
    if (deck.entry == nullptr || deck.hold != 0) {
        return;
    }
    deck.held->store(false);
    deck.hold = gst_pad_add_probe(
        deck.entry,
        static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BLOCK | GST_PAD_PROBE_TYPE_DATA_DOWNSTREAM),
        holdSound, deck.held, nullptr);
}

void releaseEntry(PlaybinDeck& deck) {
    if (deck.entry != nullptr && deck.hold != 0) {
        gst_pad_remove_probe(deck.entry, deck.hold);
    }
    deck.hold = 0;
}

bool soundWaitsAtEntry(const PlaybinDeck& deck) {
    return deck.hold != 0 && deck.held->load();
}

void playSilenceThrough(const QString& audioSink) {
    // A first sound runs code that no later one does: the sample converters build their routines and
    // the sound server's client sets up its first stream. A few buffers of silence through the same
    // chain do that at start-up, not at the first bell's second.
    GstElement* pipeline = gst_pipeline_new(nullptr);
    GstElement* source = gst_element_factory_make("audiotestsrc", nullptr);
    GstElement* format = gst_element_factory_make("capsfilter", nullptr);
    GstElement* sink = makeAudioSink(audioSink);
    if (pipeline == nullptr || source == nullptr || format == nullptr || sink == nullptr) {
        for (GstElement* e : {pipeline, source, format, sink}) {
            if (e != nullptr) {
                gst_object_unref(gst_object_ref_sink(e));
            }
        }
        return;
    }
    g_object_set(source, "wave", 4 /* silence */, "num-buffers", 4, "samplesperbuffer", 1024, nullptr);
    // The format of a CD-quality bell, the usual kind.
    GstCaps* caps = gst_caps_from_string("audio/x-raw,format=S16LE,rate=44100,channels=2,layout=interleaved");
    g_object_set(format, "caps", caps, nullptr);
    gst_caps_unref(caps);
    gst_bin_add_many(GST_BIN(pipeline), source, format, sink, nullptr);
    if (gst_element_link_many(source, format, sink, nullptr)) {
        gst_element_set_state(pipeline, GST_STATE_PLAYING);
        GstBus* bus = gst_element_get_bus(pipeline);
        constexpr GstClockTime kLongest = 3 * GST_SECOND;
        if (GstMessage* m = gst_bus_timed_pop_filtered(
                bus, kLongest, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR))) {
            gst_message_unref(m);
        }
        drainBus(bus);
        gst_object_unref(bus);
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
}

bool outputFellBack(const PlaybinDeck& deck) {
    if (deck.automatic == nullptr) {
        return false;
    }
    // The automatic output chooses its device when it is set up (from NULL to READY) and keeps it
    // until it is taken down again; below READY its child is only a stand-in for linking.
    bool fellBack = false;
    GST_OBJECT_LOCK(deck.automatic);
    if (GST_STATE(deck.automatic) >= GST_STATE_READY) {
        for (GList* child = GST_BIN_CHILDREN(deck.automatic); child != nullptr; child = child->next) {
            fellBack = fellBack || madeBy(GST_ELEMENT(child->data), "fakesink");
        }
    }
    GST_OBJECT_UNLOCK(deck.automatic);
    return fellBack;
}

bool comesFromSoundOutput(GstObject* source) {
    if (source == nullptr || !GST_IS_ELEMENT(source)) {
        return false;
    }
    GstElementFactory* factory = gst_element_get_factory(GST_ELEMENT(source));
    if (factory == nullptr) {
        return false;
    }
    const gchar* klass = gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS);
    return klass != nullptr && std::strstr(klass, "Sink") != nullptr &&
           std::strstr(klass, "Audio") != nullptr;
}

void setDeckBalance(const PlaybinDeck& deck, int balance) {
    if (deck.panorama != nullptr) {
        // The property is a float; varargs pass it as a double.
        g_object_set(deck.panorama, "panorama", std::clamp(balance, -100, 100) / 100.0, nullptr);
    }
}

char* mediumUri(const QString& path, QString* error) {
    GError* e = nullptr;
    // The name's own bytes: a GBK name from a Windows archive is reached as it lies on disk.
    gchar* uri = gst_filename_to_uri(nameBytes::pathBytes(path).constData(), &e);
    if (uri == nullptr && error != nullptr) {
        *error = QString::fromUtf8(e != nullptr ? e->message : "invalid file name");
    }
    g_clear_error(&e);
    return uri;
}

QString messageText(GstMessage* message) {
    GError* error = nullptr;
    gchar* debug = nullptr;
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_WARNING) {
        gst_message_parse_warning(message, &error, &debug);
    } else {
        gst_message_parse_error(message, &error, &debug);
    }
    const QString text = QString::fromUtf8(error != nullptr ? error->message : "unknown error");
    if (debug != nullptr) {
        qDebug("media player: %s (%s)", qPrintable(text), debug);
    }
    g_clear_error(&error);
    g_free(debug);
    return text;
}

void drainBus(GstBus* bus) {
    if (bus == nullptr) {
        return;
    }
    while (GstMessage* message = gst_bus_pop(bus)) {
        gst_message_unref(message);
    }
}
