#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <cstdint>
#include <functional>

class QWidget;

// Tells when the user reaches for a window: a press of the pointer on it, or the window system giving it
// the keyboard. The toolkit passes neither on to a window that a modal window blocks, and so a window
// waiting for a box that a window manager has minimised would never know that it was clicked; the window
// system's own events still say so. Off the X window system nothing is told.
class WindowTouches : public QObject, public QAbstractNativeEventFilter {
public:
    // touched runs from within the toolkit's reading of the window system's events: it should only
    // schedule what is to be done.
    WindowTouches(QWidget& window, std::function<void()> touched);
    ~WindowTouches() override;
    WindowTouches(const WindowTouches&) = delete;
    WindowTouches& operator=(const WindowTouches&) = delete;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

private:
    // Whether the X window is the window's own or one inside it; the window's native window is made anew
    // after a stay in the notification area, so it is looked up at each event.
    bool isTheWindow(std::uint32_t xWindow) const;

    QWidget& window_;
    std::function<void()> touched_;
    // The input extension's code, by which its pointer presses come; 0 without the extension.
    std::uint8_t inputExtension_ = 0;
    bool installed_ = false;
};
