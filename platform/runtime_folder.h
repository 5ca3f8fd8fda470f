#pragma once

#include <QString>
#include <sys/types.h>

// The per-user folder for the instance locks and the close-request socket. Whoever can write in it can
// stop the bells (take the lock first, or answer in place of the program), so it must be the user's own.
struct PrivateFolder {
    QString path;
    QString problem; // why the folder cannot be used, in words for the user; empty when it can
    bool usable() const { return problem.isEmpty(); }
};

// A real folder (no link) owned by owner that no one else may write in; nothing is changed.
PrivateFolder checkPrivateFolder(const QString& path, uid_t owner);
// Creates the folder with mode 0700 when it is missing, takes group and other rights away from a folder
// of owner's own, then checks it.
PrivateFolder preparePrivateFolder(const QString& path, uid_t owner);

// $XDG_RUNTIME_DIR/belvora when XDG_RUNTIME_DIR names a folder of the user's own; otherwise a folder of
// the user's own cache folder, never a shared temporary folder that another user could create first.
PrivateFolder runtimeFolder();

// The main program's instance lock; the installer looks at it too, to tell whether the program runs.
QString mainProgramLockPath();
QString setupLockPath();

// The main program's application title, which the installer addresses to ask it to close.
inline constexpr const char* kApplicationTitle = "Belvora Setup";
QString closeRequestServerPath();
