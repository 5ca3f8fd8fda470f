#pragma once

#include "installer/install_input.h"

#include <QString>
#include <QStringList>
#include <functional>

class FolderPicker;
class Messages;

namespace setup {

class ShellLinks;

// What the installer window needs from outside; the program passes the real services, tests fakes.
struct SetupServices {
    Messages& messages;
    FolderPicker& folderPicker;
    ShellLinks& links;
    // The installer's own folder, with the install package beside the program.
    QString packageFolder;
    // The default install folder lies in it.
    QString homeFolder;
    // The main program's configuration folder, where its password file lies.
    QString winDir;
    // The start-up probe; false sends the installer's folder name through its check.
    std::function<bool()> probeStartupOptions;
    // Whether the main program runs (holds its instance lock).
    std::function<bool()> mainProgramRunning;
    // The media components the player needs that this machine lacks.
    std::function<QStringList()> missingComponents;
    FolderMaker makeFolder;
    // Ends the process; tests record the call instead.
    std::function<void()> endProgram;
};

// The real answers of this machine and session. The main program's configuration folder is
// $XDG_CONFIG_HOME/belvora.
QString systemConfigFolder();
bool systemMainProgramRunning();
// Linux has nothing to probe at start-up, so the probe always succeeds.
bool systemStartupProbe();

} // namespace setup
