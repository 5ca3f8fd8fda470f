#include "platform/media_kind.h"

#include "common/plain_file.h"
#include "platform/media_components.h"

#include <QFile>
#include <QFileInfo>
#include <gst/base/gsttypefindhelper.h>
#include <gst/gst.h>

namespace {

// Enough of a file's beginning to tell its kind: an MP3's ID3 tag with a picture in it is already a
// medium, and every other kind the timetables name shows itself in the first few kilobytes.
constexpr qint64 kKindProbeBytes = 64 * 1024;

} // namespace

bool holdsMedium(const QString& path) {
    initMediaBackend();
    // Only a plain file is opened, without waiting: a pipe or a device would block or never end. The path
    // reaches a GBK name too.
    QFile file;
    if (openPlainFile(path, file) != PlainFileStatus::Ok || file.size() == 0) {
        return false;
    }
    const QByteArray head = file.read(kKindProbeBytes);
    if (head.isEmpty()) {
        return false;
    }
    const QFileInfo info(path);
    const QByteArray extension = QFile::encodeName(info.suffix());
    GstTypeFindProbability probability = GST_TYPE_FIND_NONE;
    GstCaps* caps = gst_type_find_helper_for_data_with_extension(
        nullptr, reinterpret_cast<const guint8*>(head.constData()), static_cast<gsize>(head.size()),
        extension.isEmpty() ? nullptr : extension.constData(), &probability);
    if (caps == nullptr) {
        return false;
    }
    const QString kind = QString::fromUtf8(gst_structure_get_name(gst_caps_get_structure(caps, 0)));
    gst_caps_unref(caps);
    // Text of any sort (plain, XML, subtitles) holds no sound, whatever its name says.
    return !kind.startsWith(QLatin1String("text/")) && kind != QLatin1String("application/xml") &&
           !kind.startsWith(QLatin1String("application/x-subtitle"));
}
