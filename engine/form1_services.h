#pragma once

#include <QString>
#include <functional>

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
};
