#pragma once

#include <QtGlobal>

// Writes all size bytes to the open descriptor, going on after a signal or a short write; false with errno
// set when the descriptor takes no more.
bool writeAll(int fd, const char* data, qint64 size);
