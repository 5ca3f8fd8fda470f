#pragma once

#include "common/atomic_file.h"

#include <QString>

// A rename lives in the entries of its folder: until those reach the disk, a power cut can bring the old
// file back, or leave none. Syncs the folder that holds path; a file system that cannot sync a folder has
// nothing to do.
FileResult syncFolderOf(const QString& path);
