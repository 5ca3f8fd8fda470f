#pragma once

#include <QImage>
#include <QList>
#include <QMargins>
#include <QRect>
#include <QString>
#include <QStringList>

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
    // What the screen shows of the window's client area, as a person sees it; null when it is not shown.
    QImage grab(unsigned long window);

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

    // What a window manager keeps on the root window and the windows; empty or 0 without one.
    // True once a window manager has taken the screen, within ms.
    bool waitForWindowManager(int ms);
    // The program's windows from bottom to top, as the window manager stacks them.
    QList<unsigned long> stackingOrder();
    // The window that the window has named as its owner (WM_TRANSIENT_FOR), or 0.
    unsigned long transientFor(unsigned long window);
    // The window manager's actions on offer for the window, by their atoms' names.
    QStringList allowedActions(unsigned long window);
    // The window's Motif window manager hints (flags, functions, decorations, input mode, status); empty
    // when it has none.
    QList<unsigned long> motifHints(unsigned long window);
    // Asks the window manager to minimise the window, as its minimise button would (WM_CHANGE_STATE).
    void iconify(unsigned long window);
    // Takes the window off the screen as a window manager does when it minimises it.
    void unmap(unsigned long window);
    // Asks the window manager to minimise the window by adding the hidden state to its window state
    // (_NET_WM_STATE), as some taskbars do.
    void hideThroughWindowState(unsigned long window);
    // The height of the title bar that the window manager put above the window.
    int titleBarHeight(unsigned long window);
    // The frame that the window manager put around the window (left, top, right, bottom); null without one.
    QMargins frameExtents(unsigned long window);
    // Whether the window is minimised: iconic for the window system, or hidden by the window manager.
    bool isMinimised(unsigned long window);
    // Asks the window manager to bring the window to the user, as a taskbar does when the window's entry
    // is clicked: a minimised window is restored, raised and given the keyboard.
    void activate(unsigned long window);
    // The window that the window manager has made the active one, or 0.
    unsigned long activeWindow();
    // Whether the keyboard goes to the window or to a window inside it.
    bool hasInputFocus(unsigned long window);
    // Whether a click at the point would land on the window or a window inside it: the screen shows it
    // there, with no other window above it and no window manager's frame still moving into place.
    bool showsWindowAt(unsigned long window, const QPoint& screenPos);

    // What the screen shows in the rectangle, as it is drawn now.
    QImage grabScreen(const QRect& rect);
    // A top-level window of the test's own with the title, at the place and size given, shown; 0 on failure.
    unsigned long createTitledWindow(const QString& title, const QRect& geometry);
    void destroyWindow(unsigned long window);

private:
    unsigned long findWindow(const QString& titleStart);
    // Whether inner is the window or lies inside it.
    bool isWithin(unsigned long inner, unsigned long window);
    QList<unsigned long> windowList(unsigned long window, const char* property);
    void pressKey(unsigned long keysym, bool shift);
    void sync();

    _XDisplay* display_ = nullptr;
};
