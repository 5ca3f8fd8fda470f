/*
 * Finds, in GStreamer's registry, the audio sink factories that automatic output would try,
 * leaving out the PulseAudio sink. These are ranked out in one of two ways: for a child process
 * through the GST_PLUGIN_FEATURE_RANK variable, or for this process by setting their registry
 * ranks to none while an OnlySoundServerOutput lives, with the saved ranks put back when it is
 * destroyed. GStreamer is initialised here on first use if nothing has initialised it yet.
 */
#include "tests/e2e/sound_outputs.h"

#include <cstring>
#include <gst/gst.h>

namespace {

constexpr const char* kSoundServerSink = "pulsesink";

// Audio sinks ranked high enough for the automatic output to try them, as it chooses them.
gboolean triedByAutomaticOutput(GstPluginFeature* feature, gpointer) {
    // Only element factories ranked at least marginal qualify, and their class string must contain
    // both Sink and Audio.
    if (!GST_IS_ELEMENT_FACTORY(feature) || gst_plugin_feature_get_rank(feature) < GST_RANK_MARGINAL) {
        return FALSE;
    }
    const gchar* klass =
        gst_element_factory_get_metadata(GST_ELEMENT_FACTORY(feature), GST_ELEMENT_METADATA_KLASS);
    return klass != nullptr && std::strstr(klass, "Sink") != nullptr &&
           std::strstr(klass, "Audio") != nullptr;
}

} // namespace

QStringList otherAutomaticAudioOutputs() {
    if (!gst_is_initialized()) {
        gst_init(nullptr, nullptr);
    }
    QStringList names;
    // FALSE asks for every match rather than only the first. The returned list is freed with its
    // features below.
    GList* features = gst_registry_feature_filter(gst_registry_get(), triedByAutomaticOutput, FALSE, nullptr);
    for (GList* f = features; f != nullptr; f = f->next) {
        const QString name = QString::fromUtf8(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(f->data)));
        if (name != QLatin1String(kSoundServerSink)) {
            names << name;
        }
    }
    gst_plugin_feature_list_free(features);
    // Sorted so that the same registry always gives the same rank string.
    names.sort();
    return names;
}

void addNoSoundCardEnvironment(QProcessEnvironment& env) {
    QStringList ranks;
    for (const QString& name : otherAutomaticAudioOutputs()) {
        // Each name gets rank 0, which takes it out of automatic selection.
        ranks << name + QStringLiteral(":0");
    }
    const QString before = env.value(QStringLiteral("GST_PLUGIN_FEATURE_RANK"));
    // A rank setting already in the environment is kept at the front of the list.
    if (!before.isEmpty()) {
        ranks.prepend(before);
    }
    env.insert(QStringLiteral("GST_PLUGIN_FEATURE_RANK"), ranks.join(QLatin1Char(',')));
}

OnlySoundServerOutput::OnlySoundServerOutput() {
    for (const QString& name : otherAutomaticAudioOutputs()) {
        GstPluginFeature* feature =
            gst_registry_lookup_feature(gst_registry_get(), name.toUtf8().constData());
        if (feature == nullptr) {
            continue;
        }
        // The rank is saved before it is lowered, so the destructor can give it back. The
        // looked-up feature is a new reference and is released here.
        ranks_.emplace_back(name, gst_plugin_feature_get_rank(feature));
        gst_plugin_feature_set_rank(feature, GST_RANK_NONE);
        gst_object_unref(feature);
    }
}

OnlySoundServerOutput::~OnlySoundServerOutput() {
    for (const auto& [name, rank] : ranks_) {
        // Features no longer in the registry are skipped; each one found is given its saved rank
        // and released.
        if (GstPluginFeature* feature =
                gst_registry_lookup_feature(gst_registry_get(), name.toUtf8().constData())) {
            gst_plugin_feature_set_rank(feature, rank);
            gst_object_unref(feature);
        }
    }
}
