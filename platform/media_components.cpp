#include "platform/media_components.h"

#include <QFileInfo>
#include <gst/gst.h>
#include <mutex>

void initMediaBackend() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (!gst_is_initialized()) {
            gst_init(nullptr, nullptr);
        }
        // Both MP3 decoders here are ranked alike, and the other one brings in the whole of libav:
        // about 40 MiB more of memory and a quarter of a second more for the first bell.
        GstPluginFeature* mpg123 = gst_registry_lookup_feature(gst_registry_get(), "mpg123audiodec");
        if (mpg123 != nullptr) {
            gst_plugin_feature_set_rank(mpg123, GST_RANK_PRIMARY + 1);
            gst_object_unref(mpg123);
        }
    });
}

void warmMediaElements() {
    initMediaBackend();
    // What playbin plugs for a WAV or MP3 bell, and the fixed parts of the program's own chain.
    // Making one of each loads its plugin and sets up its type; both stay for the process.
    static const QStringList elements =
        QStringLiteral(
            "playbin uridecodebin decodebin playsink filesrc typefind queue queue2 multiqueue "
            "input-selector wavparse id3demux apedemux mpegaudioparse mpg123audiodec capsfilter "
            "audioconvert audioresample volume audiopanorama fakesink pulsesink streamsynchronizer "
            "autoaudiosink")
            .split(QLatin1Char(' '));
    for (const QString& name : elements) {
        if (GstElement* element = gst_element_factory_make(name.toLatin1().constData(), nullptr)) {
            gst_object_unref(gst_object_ref_sink(element));
        }
    }
    // The file's kind is found by the type finders of this plugin before anything is plugged.
    if (GstPlugin* plugin = gst_plugin_load_by_name("typefindfunctions")) {
        gst_object_unref(plugin);
    }
}

QStringList missingElementsAmong(const QList<QStringList>& needs) {
    initMediaBackend();
    QStringList missing;
    for (const QStringList& alternatives : needs) {
        if (alternatives.isEmpty()) {
            continue;
        }
        bool found = false;
        for (const QString& name : alternatives) {
            if (GstElementFactory* factory = gst_element_factory_find(name.toUtf8().constData())) {
                gst_object_unref(factory);
                found = true;
                break;
            }
        }
        if (!found) {
            missing << alternatives.first();
        }
    }
    return missing;
}

QStringList missingMediaElements() {
    // What playbin plugs for the formats the timetables use, plus the fixed parts of our own audio
    // chain. Alternatives are decoders from other plugin sets that serve the same streams.
    static const QList<QStringList> needs = {
        {QStringLiteral("playbin")},
        {QStringLiteral("uridecodebin")},
        {QStringLiteral("decodebin")},
        {QStringLiteral("filesrc")},
        {QStringLiteral("audioconvert")},
        {QStringLiteral("audioresample")},
        {QStringLiteral("volume")},
        {QStringLiteral("audiopanorama")},
        {QStringLiteral("fakesink")},
        {QStringLiteral("autoaudiosink")},
        // wav
        {QStringLiteral("wavparse")},
        // mp3, and the MPEG audio inside mpg files
        {QStringLiteral("mpegaudioparse")},
        {QStringLiteral("mpg123audiodec"), QStringLiteral("avdec_mp3")},
        // wma, asf, wmv
        {QStringLiteral("asfdemux")},
        {QStringLiteral("avdec_wmav2")},
        {QStringLiteral("avdec_wmav1")},
        {QStringLiteral("avdec_wmv2")},
        // avi
        {QStringLiteral("avidemux")},
        {QStringLiteral("avdec_mpeg4")},
        // mpg
        {QStringLiteral("mpegpsdemux")},
        {QStringLiteral("mpegvideoparse")},
        {QStringLiteral("avdec_mpeg2video"), QStringLiteral("mpeg2dec")},
        // mid
        {QStringLiteral("midiparse")},
        {QStringLiteral("fluiddec")},
    };
    return missingElementsAmong(needs);
}

QString generalMidiSoundFont() {
    // default-GM is the alternatives link that every Debian GM sound font package maintains, so it
    // follows the administrator's choice; the plain names cover systems without that link.
    static const char* const candidates[] = {
        "/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf3/default-GM.sf3",
        "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf3/MuseScore_General.sf3",
        "/usr/share/sounds/sf2/TimGM6mb.sf2",   "/usr/share/soundfonts/default.sf2",
        "/usr/share/soundfonts/FluidR3_GM.sf2",
    };
    for (const char* path : candidates) {
        const QFileInfo info(QString::fromLatin1(path));
        if (info.exists() && info.isReadable()) {
            return info.absoluteFilePath();
        }
    }
    return {};
}
