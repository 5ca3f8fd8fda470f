#pragma once

#include "platform/window_touches.h"

#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

// The window that the disabled main window waits for: a box waiting for an answer, else the dialog open
// over the main window; nothing when the main window waits for none.
QWidget* windowWaitedFor(const QWidget& mainWindow);

// Brings a window back to the user: the windows it belongs to up to the main window and then the window
// itself out of the minimised state and raised, and the keyboard to the window.
void bringBack(QWidget* window, const QWidget& mainWindow);

// A window manager may minimise a dialog or a box of it on its own, or restore the main window and give it
// the keyboard while the dialog stays behind: the main window, disabled, then answers nothing. A click on
// the main window, its restoring or its activation brings back the window it waits for, whatever the
// window manager minimised.
class DialogRecall : public QObject {
public:
    explicit DialogRecall(QWidget& mainWindow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The main window's native window takes the clicks, also while the window is disabled; the window is
    // made anew after a stay in the notification area.
    void watchNativeWindow();
    void recall();

    QWidget& main_;
    QPointer<QWindow> watched_;
    // While a box waits for an answer, the toolkit passes the main window neither its clicks nor its
    // activation; the window system's events still tell them.
    WindowTouches touches_;
    bool recalling_ = false;
};
