#pragma once

#include "common/atomic_file.h"

#include <QByteArray>

// The desktop's trash: a file moved there can be brought back by the user. The file is named by the bytes
// of its path, so a name that is no UTF-8 (a GBK name from a Windows archive) goes as it is.
class Trash {
public:
    virtual ~Trash() = default;
    virtual FileResult moveToTrash(const QByteArray& path) = 0;
};

// The freedesktop trash through GIO, as the desktop's file manager uses it.
class GioTrash : public Trash {
public:
    FileResult moveToTrash(const QByteArray& path) override;
};
