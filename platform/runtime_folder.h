#pragma once

#include <QString>

// The per-user folder for the instance locks and the close-request socket ($XDG_RUNTIME_DIR/belvora),
// created with mode 0700 when missing.
QString runtimeFolder();

// The main program's instance lock; the installer looks at it too, to tell whether the program runs.
QString mainProgramLockPath();
QString setupLockPath();

// The main program's application title, which the installer addresses to ask it to close.
inline constexpr const char* kApplicationTitle = "Belvora Setup";
QString closeRequestServerPath();
