/*
 * Makes a rename durable by reopening the folder for reading and syncing it.
 */
#include "common/folder_sync.h"

#include "common/file_descriptor.h"
#include "common/file_problem.h"

#include <cerrno>
#include <unistd.h>

FileResult syncFolder(int folder) {
    // Opening "." relative to folder reaches the folder itself.
    const Descriptor readable(openRetrying(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!readable.valid()) {
        return FileResult::failure(fileProblem(errno));
    }
    if (syncRetrying(readable.get())) {
        return FileResult::success();
    }
    return FileResult::failure(fileProblem(errno));
}
