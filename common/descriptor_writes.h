#pragma once

#include <QtGlobal>

// Writes all size bytes to the open descriptor, going on after a signal or a short write; false with errno
// set when the descriptor takes no more.
bool writeAll(int fd, const char* data, qint64 size);

// Copies everything that can be read from in to out, in pieces: sound and video files can be large and never
// go through memory whole. False with errno set when a read or a write fails.
bool copyAll(int in, int out);
