#pragma once

#include <QString>

// The program's Chinese texts are written in the sources as UTF-8 literals.
inline QString u8(const char* text) {
    return QString::fromUtf8(text);
}
