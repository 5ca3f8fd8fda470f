#include "platform/trash.h"

#include <gio/gio.h>

FileResult GioTrash::moveToTrash(const QString& path) {
    GFile* file = g_file_new_for_path(path.toLocal8Bit().constData());
    GError* error = nullptr;
    const bool moved = g_file_trash(file, nullptr, &error);
    FileResult result;
    if (!moved) {
        result = FileResult::failure(error ? QString::fromUtf8(error->message) : QString());
    }
    if (error) {
        g_error_free(error);
    }
    g_object_unref(file);
    return result;
}
