#pragma once

#include "common/atomic_file.h"

// A rename lives in the entries of its folder: until those reach the disk, a power cut can bring the old
// file back, or leave none. Syncs the folder open as folder (an O_PATH descriptor serves; the folder is then
// opened again for reading, which a folder that may be written but not read refuses). A file system that
// cannot sync a folder has nothing to do.
FileResult syncFolder(int folder);
