#pragma once

#include <QString>

// False for a file that certainly holds no medium: not a readable plain file, empty, or of a kind
// that no player plays (text of any sort, say, whatever its name). The kind is told by GStreamer's
// type finders from the file's beginning; a medium that is damaged further on is not seen here.
bool holdsMedium(const QString& path);
