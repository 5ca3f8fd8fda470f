#pragma once

#include "common/atomic_file.h"

#include <QString>

// The desktop's trash: a file moved there can be brought back by the user.
class Trash {
public:
    virtual ~Trash() = default;
    virtual FileResult moveToTrash(const QString& path) = 0;
};

// The freedesktop trash through GIO, as the desktop's file manager uses it.
class GioTrash : public Trash {
public:
    FileResult moveToTrash(const QString& path) override;
};
