/*
 * Moves a file to the desktop's trash through GIO and turns a failure into a FileResult.
 * Permission, space, read-only and not-found errors get their text from fileProblem; every other
 * error keeps GIO's own message.
 */
#include "platform/trash.h"

#include "common/file_problem.h"

#include <cerrno>
#include <gio/gio.h>

namespace {

// The common causes in the program's own short words, GIO's text for the rest.
QString trashProblem(const GError* error) {
    if (error == nullptr) {
        return {};
    }
    if (error->domain == G_IO_ERROR) {
        switch (error->code) {
        case G_IO_ERROR_PERMISSION_DENIED:
            return fileProblem(EACCES);
        case G_IO_ERROR_NO_SPACE:
            return fileProblem(ENOSPC);
        case G_IO_ERROR_READ_ONLY:
            return fileProblem(EROFS);
        case G_IO_ERROR_NOT_FOUND:
            return fileProblem(ENOENT);
        default:
            break;
        }
    }
    return QString::fromUtf8(error->message);
}

} // namespace

FileResult GioTrash::moveToTrash(const QByteArray& path) {
    GFile* file = g_file_new_for_path(path.constData());
    GError* error = nullptr;
    const bool moved = g_file_trash(file, nullptr, &error);
    FileResult result;
    if (!moved) {
        result = FileResult::failure(trashProblem(error));
    }
    // The error and the GFile are released on both paths, success or failure, before the result is
    // returned.
    if (error) {
        g_error_free(error);
    }
    g_object_unref(file);
    return result;
}
