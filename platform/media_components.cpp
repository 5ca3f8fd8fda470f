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
    });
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
