#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A window manager on a private X server, as a school's desktop has one: it frames, stacks and focuses
// the windows by what they tell it. openbox, the default, or metacity, which minimises and restores a
// program's owned windows by rules of its own. It runs with a configuration folder of its own and ends
// with the object.
class WindowManager {
public:
    explicit WindowManager(QString program = QStringLiteral("openbox"));
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    static bool available(const QString& program = QStringLiteral("openbox"));
    // Starts it on the display; false (with the reason in error()) when it did not take the screen.
    bool start(const QString& display);
    QString error() const { return error_; }
    QString program() const { return program_; }

private:
    QString program_;
    QTemporaryDir home_;
    QProcess process_;
    QString error_;
};
