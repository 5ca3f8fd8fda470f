#pragma once

#include "tests/fixtures/socket_folder.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// An installed-looking program folder with its own copy of zv, and a private runtime folder so that
// the copy under test never meets another running copy. The runtime folder's path is short whatever
// TMPDIR is, so that the program's socket fits in it as in a desktop's runtime folder.
class ProgramFolder {
public:
    ProgramFolder();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }
    QString runtimeDir() const { return runtime_.path(); }
    QProcessEnvironment environment() const;
    // What start() adds to show zv on the X display given, with its options file in the folder.
    QProcessEnvironment desktopEnvironment(const QString& display) const;
    // Starts zv from the folder (offscreen unless DISPLAY is given in extra); it ends with the test.
    void start(QProcess& process, const QProcessEnvironment& extra = {}) const;

private:
    QTemporaryDir dir_;
    SocketFolder runtime_;
};
