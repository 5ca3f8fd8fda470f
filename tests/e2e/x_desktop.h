#pragma once

#include <QRect>
#include <QString>

struct _XDisplay;

// Works a private X server as a person at its screen would: finds windows by the title the window system
// shows, gives a window the keyboard, types and clicks through the server's test extension, and presses a
// window's close box (the message a window manager sends for it). For whole-program tests only.
class XDesktop {
public:
    explicit XDesktop(const QString& display);
    ~XDesktop();
    XDesktop(const XDesktop&) = delete;
    XDesktop& operator=(const XDesktop&) = delete;

    bool connected() const { return display_ != nullptr; }

    // A shown top-level window whose title starts with the text, or 0; waits up to ms for one.
    unsigned long waitForWindow(const QString& titleStart, int ms);
    // True once no shown top-level window's title starts with the text, within ms.
    bool waitForNoWindow(const QString& titleStart, int ms);
    // True once the window is no longer shown, within ms.
    bool waitUntilGone(unsigned long window, int ms);
    bool isShown(unsigned long window);
    QString title(unsigned long window);
    // The window's client area on the screen.
    QRect geometry(unsigned long window);

    // Gives the window the keyboard, as a click on its title bar would.
    void focus(unsigned long window);
    void click(const QPoint& screenPos);
    void doubleClick(const QPoint& screenPos);
    // Types printable ASCII text.
    void type(const QString& text);
    // Presses and releases one key by its X name, e.g. "Return".
    void key(const char* keyName);
    void requestClose(unsigned long window);
    // What a window manager does when the user brings a minimised window back: marks it normal.
    void restoreFromMinimised(unsigned long window);
    // Whether the window asks to be mapped minimised, which a window manager honours when it maps it.
    bool asksToMapMinimised(unsigned long window);

private:
    unsigned long findWindow(const QString& titleStart);
    void pressKey(unsigned long keysym, bool shift);
    void sync();

    _XDisplay* display_ = nullptr;
};
