/*
 * Drives an X server through the one Xlib connection held in display_. Queries read window
 * properties and the window tree. Actions send requests or client messages to the window manager,
 * or fake input through the XTest extension. Most actions end in sync(), which flushes the
 * requests, waits for the server to handle them and then pauses so the program under test can
 * react. The wait methods poll the queries every 50 ms until a deadline. Errors about windows that
 * have vanished are swallowed by a process-wide handler, so a failed query shows up as an empty or
 * zero result.
 */
#include "tests/e2e/x_desktop.h"

#include <QElapsedTimer>
#include <QThread>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

// Reads a text property of the given type. The 4096 is a length in 32-bit units, so at most 16384
// bytes are read and a longer text is cut. A property of another type, or one not made of 8-bit
// items, gives an empty text.
QString textProperty(Display* d, Window w, Atom property, Atom type) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, property, 0, 4096, False, type, &actualType, &format, &count, &after,
                           &data) != Success ||
        data == nullptr) {
        return {};
    }
    const QString text =
        actualType == type && format == 8
            ? QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count))
            : QString();
    XFree(data);
    return text;
}

// Windows come and go while the tests look at them; asking about one that has just gone is no failure.
int ignoreError(Display*, XErrorEvent*) {
    // Xlib's default handler ends the process; returning here instead lets the failing call report
    // failure, which the callers turn into empty or zero results.
    return 0;
}

} // namespace

XDesktop::XDesktop(const QString& display) {
    // The handler applies to the whole process, not only this connection, and is set before
    // opening so that it already covers the first requests.
    XSetErrorHandler(ignoreError);
    // XOpenDisplay returns null when the server cannot be reached; connected() reports that.
    display_ = XOpenDisplay(display.toLocal8Bit().constData());
}

XDesktop::~XDesktop() {
    if (display_ != nullptr) {
        XCloseDisplay(display_);
    }
}

void XDesktop::sync() {
    // XSync flushes the queued requests and waits until the server has handled them all; events it
    // sent to other clients may still be unread there, hence the pause.
    XSync(display_, False);
    // Gives the program a moment to take the events in.
    QThread::msleep(30);
}

QString XDesktop::title(unsigned long window) {
    // The name a window manager shows: the UTF-8 name, else the old one.
    const QString name = textProperty(display_, window, XInternAtom(display_, "_NET_WM_NAME", False),
                                      XInternAtom(display_, "UTF8_STRING", False));
    // An empty UTF-8 name counts as missing, so a window with an empty _NET_WM_NAME falls back to
    // WM_NAME.
    return !name.isEmpty() ? name : textProperty(display_, window, XA_WM_NAME, XA_STRING);
}

bool XDesktop::isShown(unsigned long window) {
    XWindowAttributes attributes{};
    // IsViewable needs the window and all its ancestors mapped, so a program window inside an
    // unmapped frame counts as not shown; a vanished window fails the attribute request and also
    // gives false.
    return XGetWindowAttributes(display_, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

namespace {

// A shown window whose title starts with the text, below window; a window manager puts the program's
// windows into frames of its own, a level or two below the root.
Window findBelow(XDesktop& desk, Display* d, Window window, const QString& titleStart, int levels) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // XQueryTree fails for a window that has gone, and that branch is then treated as empty.
    if (XQueryTree(d, window, &root, &parent, &children, &count) == 0) {
        return 0;
    }
    Window found = 0;
    // Depth-first in the server's stacking order, bottom first, stopping at the first hit; a
    // matching window's own children are not searched.
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        if (desk.isShown(children[i]) && desk.title(children[i]).startsWith(titleStart)) {
            found = children[i];
        } else if (levels > 1) {
            found = findBelow(desk, d, children[i], titleStart, levels - 1);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

} // namespace

unsigned long XDesktop::findWindow(const QString& titleStart) {
    // With three levels from the root, the search reaches the root's children, their children and
    // their grandchildren, enough for a window on the root with up to two levels of frames around
    // it.
    return findBelow(*this, display_, DefaultRootWindow(display_), titleStart, 3);
}

QList<unsigned long> XDesktop::windowList(unsigned long window, const char* property) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    QList<unsigned long> list;
    // AnyPropertyType takes the property whatever its type; only 32-bit items are returned, so a
    // property in 8- or 16-bit items gives an empty list, like a missing one.
    if (XGetWindowProperty(display_, window, XInternAtom(display_, property, False), 0, 4096, False,
                           AnyPropertyType, &actualType, &format, &count, &after, &data) != Success ||
        data == nullptr) {
        return list;
    }
    if (format == 32) {
        // Xlib hands 32-bit items over as longs.
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            list << items[i];
        }
    }
    XFree(data);
    return list;
}

bool XDesktop::waitForWindowManager(int ms) {
    QElapsedTimer t;
    t.start();
    while (windowList(DefaultRootWindow(display_), "_NET_SUPPORTING_WM_CHECK").isEmpty() &&
           t.elapsed() < ms) {
        QThread::msleep(50);
    }
    // The check after the loop means a window manager that turns up just at the deadline still
    // counts.
    return !windowList(DefaultRootWindow(display_), "_NET_SUPPORTING_WM_CHECK").isEmpty();
}

QList<unsigned long> XDesktop::stackingOrder() {
    return windowList(DefaultRootWindow(display_), "_NET_CLIENT_LIST_STACKING");
}

unsigned long XDesktop::transientFor(unsigned long window) {
    Window owner = 0;
    // XGetTransientForHint returns nonzero only when the window has the hint.
    return XGetTransientForHint(display_, window, &owner) != 0 ? owner : 0;
}

QStringList XDesktop::allowedActions(unsigned long window) {
    QStringList names;
    for (const unsigned long atom : windowList(window, "_NET_WM_ALLOWED_ACTIONS")) {
        // XGetAtomName gives null for an atom the server does not know; such entries are skipped,
        // and each name is freed after it is copied.
        char* name = XGetAtomName(display_, atom);
        if (name != nullptr) {
            names << QString::fromLatin1(name);
            XFree(name);
        }
    }
    return names;
}

QList<unsigned long> XDesktop::motifHints(unsigned long window) {
    return windowList(window, "_MOTIF_WM_HINTS");
}

void XDesktop::iconify(unsigned long window) {
    XIconifyWindow(display_, window, DefaultScreen(display_));
    sync();
}

void XDesktop::unmap(unsigned long window) {
    XUnmapWindow(display_, window);
    sync();
}

void XDesktop::hideThroughWindowState(unsigned long window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    // Add the state, asked for by a pager or taskbar.
    event.xclient.data.l[0] = 1;
    // The atom goes in as a long because Xlib holds 32-bit client message data as longs.
    event.xclient.data.l[1] = static_cast<long>(XInternAtom(display_, "_NET_WM_STATE_HIDDEN", False));
    event.xclient.data.l[2] = 0;
    event.xclient.data.l[3] = 2;
    // Sent to the root with these masks, the message reaches the window manager, which redirects
    // the root's substructure, rather than the program.
    XSendEvent(display_, DefaultRootWindow(display_), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    sync();
}

int XDesktop::titleBarHeight(unsigned long window) {
    // Left, right, top and bottom.
    const QList<unsigned long> extents = windowList(window, "_NET_FRAME_EXTENTS");
    // The third item is the top extent; without exactly four items, as with no window manager, the
    // result is 0. Extents 1, 1, 24, 1 give 24.
    return extents.size() == 4 ? static_cast<int>(extents[2]) : 0;
}

QMargins XDesktop::frameExtents(unsigned long window) {
    // Left, right, top and bottom.
    const QList<unsigned long> extents = windowList(window, "_NET_FRAME_EXTENTS");
    if (extents.size() != 4) {
        return {};
    }
    // QMargins takes left, top, right and bottom, so the items are reordered: extents 2, 3, 20, 4
    // give left 2, top 20, right 3 and bottom 4.
    return {static_cast<int>(extents[0]), static_cast<int>(extents[2]), static_cast<int>(extents[1]),
            static_cast<int>(extents[3])};
}

bool XDesktop::isMinimised(unsigned long window) {
    const QList<unsigned long> state = windowList(window, "WM_STATE");
    // WM_STATE's first item is the window's ICCCM state; IconicState there settles it without
    // reading _NET_WM_STATE.
    if (!state.isEmpty() && state[0] == IconicState) {
        return true;
    }
    // Otherwise the EWMH state list is searched for the hidden atom, compared as a plain number.
    return windowList(window, "_NET_WM_STATE").contains(XInternAtom(display_, "_NET_WM_STATE_HIDDEN", False));
}

void XDesktop::activate(unsigned long window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    // Asked for by a pager or taskbar, on the user's behalf.
    event.xclient.data.l[0] = 2;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, DefaultRootWindow(display_), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    sync();
}

unsigned long XDesktop::activeWindow() {
    const QList<unsigned long> active = windowList(DefaultRootWindow(display_), "_NET_ACTIVE_WINDOW");
    // The property holds one window id; with no window manager or no active window set, the empty
    // list gives 0.
    return active.isEmpty() ? 0 : active[0];
}

bool XDesktop::isWithin(unsigned long inner, unsigned long window) {
    // From the inner window up to the root.
    while (inner != 0 && inner != PointerRoot && inner != DefaultRootWindow(display_)) {
        if (inner == window) {
            return true;
        }
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        // Only the parent is wanted; the child list that XQueryTree hands back is freed straight
        // away.
        if (XQueryTree(display_, inner, &root, &parent, &children, &count) == 0) {
            return false;
        }
        if (children != nullptr) {
            XFree(children);
        }
        inner = parent;
    }
    return false;
}

bool XDesktop::hasInputFocus(unsigned long window) {
    Window focus = 0;
    int revert = 0;
    // The focus may sit on a child of the program's window, which is why isWithin walks up from
    // it.
    XGetInputFocus(display_, &focus, &revert);
    return isWithin(focus, window);
}

bool XDesktop::showsWindowAt(unsigned long window, const QPoint& screenPos) {
    // The deepest shown window at the point, as the pointer would find it.
    Window at = DefaultRootWindow(display_);
    for (;;) {
        int x = 0;
        int y = 0;
        Window child = 0;
        if (XTranslateCoordinates(display_, DefaultRootWindow(display_), at, screenPos.x(), screenPos.y(), &x,
                                  &y, &child) == 0 ||
            child == 0) {
            break;
        }
        at = child;
    }
    return isWithin(at, window);
}

QImage XDesktop::grabScreen(const QRect& rect) {
    if (rect.isEmpty()) {
        return {};
    }
    // The flush lets drawing requested so far reach the screen before it is read.
    XSync(display_, False);
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), rect.x(), rect.y(),
                              static_cast<unsigned int>(rect.width()),
                              static_cast<unsigned int>(rect.height()), AllPlanes, ZPixmap);
    // XGetImage gives null when the read fails, for example when the rectangle reaches past the
    // screen.
    if (image == nullptr) {
        return {};
    }
    QImage grabbed(rect.size(), QImage::Format_RGB32);
    for (int y = 0; y < rect.height(); ++y) {
        for (int x = 0; x < rect.width(); ++x) {
            // A 24-bit true colour screen: red, green and blue bytes from high to low.
            const unsigned long pixel = XGetPixel(image, x, y);
            // A pixel of 0x336699 becomes red 0x33, green 0x66 and blue 0x99.
            grabbed.setPixel(x, y,
                             qRgb(static_cast<int>((pixel >> 16) & 0xff),
                                  static_cast<int>((pixel >> 8) & 0xff), static_cast<int>(pixel & 0xff)));
        }
    }
    XDestroyImage(image);
    return grabbed;
}

unsigned long XDesktop::createTitledWindow(const QString& title, const QRect& geometry) {
    // Border width 0 and a white background; the window belongs to this connection, so it also
    // goes when the connection closes.
    const Window window = XCreateSimpleWindow(display_, DefaultRootWindow(display_), geometry.x(),
                                              geometry.y(), static_cast<unsigned int>(geometry.width()),
                                              static_cast<unsigned int>(geometry.height()), 0, 0,
                                              WhitePixel(display_, DefaultScreen(display_)));
    if (window == 0) {
        return 0;
    }
    const QByteArray name = title.toUtf8();
    // Only the UTF-8 name is set, which title() reads first, so findWindow and waitForWindow can
    // find the window by it.
    XChangeProperty(display_, window, XInternAtom(display_, "_NET_WM_NAME", False),
                    XInternAtom(display_, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(name.constData()), static_cast<int>(name.size()));
    // The place and size are the user's choice, so that the window manager keeps them.
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = geometry.x();
    hints.y = geometry.y();
    hints.width = geometry.width();
    hints.height = geometry.height();
    XSetWMNormalHints(display_, window, &hints);
    // Mapped only after the name and hints are set, so the window manager sees them when it
    // handles the map.
    XMapWindow(display_, window);
    sync();
    return window;
}

void XDesktop::destroyWindow(unsigned long window) {
    XDestroyWindow(display_, window);
    sync();
}

unsigned long XDesktop::waitForWindow(const QString& titleStart, int ms) {
    QElapsedTimer t;
    t.start();
    // Checked once before the loop, so a window that is already there returns without a sleep.
    unsigned long w = findWindow(titleStart);
    while (w == 0 && t.elapsed() < ms) {
        QThread::msleep(50);
        w = findWindow(titleStart);
    }
    return w;
}

bool XDesktop::waitForNoWindow(const QString& titleStart, int ms) {
    QElapsedTimer t;
    t.start();
    while (findWindow(titleStart) != 0 && t.elapsed() < ms) {
        QThread::msleep(50);
    }
    // As in waitForWindowManager, the check after the loop decides, so a window that goes just at
    // the deadline counts as gone.
    return findWindow(titleStart) == 0;
}

bool XDesktop::waitUntilGone(unsigned long window, int ms) {
    QElapsedTimer t;
    t.start();
    while (isShown(window) && t.elapsed() < ms) {
        QThread::msleep(50);
    }
    return !isShown(window);
}

QRect XDesktop::geometry(unsigned long window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, window, &attributes) == 0) {
        return {};
    }
    int x = 0;
    int y = 0;
    Window child = 0;
    // The attributes' x and y are relative to the parent, which is a frame under a window manager,
    // so the corner is translated to root coordinates instead; width and height leave out the
    // border.
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

QImage XDesktop::grab(unsigned long window) {
    if (!isShown(window)) {
        return {};
    }
    // Taken from the screen, not from the window: what lies above the window hides it here too.
    return grabScreen(geometry(window));
}

void XDesktop::focus(unsigned long window) {
    // Raised first so that the window is on top when it takes the keyboard; RevertToPointerRoot
    // sends the focus to the pointer root if the window later stops being viewable.
    XRaiseWindow(display_, window);
    XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
    sync();
}

void XDesktop::click(const QPoint& screenPos) {
    // The pointer moves first so the press lands at the point; every event carries CurrentTime, so
    // the server plays them at once.
    XTestFakeMotionEvent(display_, DefaultScreen(display_), screenPos.x(), screenPos.y(), CurrentTime);
    XTestFakeButtonEvent(display_, Button1, True, CurrentTime);
    XTestFakeButtonEvent(display_, Button1, False, CurrentTime);
    sync();
}

void XDesktop::doubleClick(const QPoint& screenPos) {
    XTestFakeMotionEvent(display_, DefaultScreen(display_), screenPos.x(), screenPos.y(), CurrentTime);
    // Two press and release pairs follow each other with no pause between them.
    for (int i = 0; i < 2; ++i) {
        XTestFakeButtonEvent(display_, Button1, True, CurrentTime);
        XTestFakeButtonEvent(display_, Button1, False, CurrentTime);
    }
    sync();
}

void XDesktop::pressKey(unsigned long keysym, bool shift) {
    // A keysym with no key in the keyboard map gives keycode 0.
    const KeyCode code = XKeysymToKeycode(display_, keysym);
    const KeyCode shiftCode = XKeysymToKeycode(display_, XK_Shift_L);
    if (shift) {
        XTestFakeKeyEvent(display_, shiftCode, True, CurrentTime);
    }
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    if (shift) {
        XTestFakeKeyEvent(display_, shiftCode, False, CurrentTime);
    }
    // Only flushes; the pause is left to the caller's sync(), taken once after all the keys of a
    // text.
    XSync(display_, False);
}

void XDesktop::type(const QString& text) {
    for (const QChar c : text) {
        const char ch = c.toLatin1();
        // Latin-1 key names are the characters themselves; capitals are their small letters with Shift.
        if (ch >= 'A' && ch <= 'Z') {
            // An 'B' is sent as the keysym of 'b' with Shift held around it.
            pressKey(static_cast<unsigned long>(ch - 'A' + 'a'), true);
        } else {
            // A character outside Latin-1 becomes 0 through toLatin1.
            pressKey(static_cast<unsigned long>(static_cast<unsigned char>(ch)), false);
        }
    }
    sync();
}

void XDesktop::key(const char* keyName) {
    // XStringToKeysym gives NoSymbol for a name it does not know.
    pressKey(XStringToKeysym(keyName), false);
    sync();
}

void XDesktop::requestClose(unsigned long window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the message goes to the client that created the window, that is the
    // program itself, as a window manager's close request does.
    XSendEvent(display_, window, False, NoEventMask, &event);
    sync();
}

void XDesktop::restoreFromMinimised(unsigned long window) {
    const Atom wmState = XInternAtom(display_, "WM_STATE", False);
    // The second item is the icon window, none here; the items are longs because Xlib takes 32-bit
    // property data as longs.
    const long state[2] = {NormalState, None};
    XChangeProperty(display_, window, wmState, wmState, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(state), 2);
    sync();
}

bool XDesktop::asksToMapMinimised(unsigned long window) {
    XWMHints* hints = XGetWMHints(display_, window);
    if (hints == nullptr) {
        return false;
    }
    // Only an initial state that the program actually set counts; the hints are freed either way.
    const bool iconic = (hints->flags & StateHint) != 0 && hints->initial_state == IconicState;
    XFree(hints);
    return iconic;
}
