#pragma once

#include "platform/file_chooser.h"
#include "platform/trash.h"

#include <QString>
#include <functional>
#include <memory>

class Clock;
class MediaPlayer;
class Messages;
class ProcessLauncher;

// What the main window needs from outside; the program passes the real services, tests pass fakes.
struct Form1Services {
    Messages& messages;
    Clock& clock;
    MediaPlayer& player;
    ProcessLauncher& launcher;
    // The folder the program runs from: zv.log, music/ and table/ lie in it.
    QString programFolder;
    // Ends the process; tests record the call instead.
    std::function<void()> endProgram;
    // The music file list's open-file dialog and the desktop's trash; tests put fakes in their place.
    std::shared_ptr<FileChooser> fileChooser = std::make_shared<QtFileChooser>();
    std::shared_ptr<Trash> trash = std::make_shared<GioTrash>();
};
