#include "platform/window_frame.h"

#include <QAbstractNativeEventFilter>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <cstdint>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

xcb_connection_t* xConnection() {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t atomNamed(xcb_connection_t* connection, const QByteArray& name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.constData()),
        nullptr);
    if (reply == nullptr) {
        return XCB_ATOM_NONE;
    }
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

// The window manager hints of the Motif window manager, which X window managers still read: with the
// functions flag set, only the functions named are offered.
struct MotifHints {
    std::uint32_t flags;
    std::uint32_t functions;
    std::uint32_t decorations;
    std::int32_t inputMode;
    std::uint32_t status;
};
constexpr std::uint32_t kHintFunctions = 1;
constexpr std::uint32_t kHintDecorations = 2;
constexpr std::uint32_t kFunctionMove = 4;
constexpr std::uint32_t kDecorationBorder = 2;
constexpr std::uint32_t kDecorationTitle = 8;

void writeOnlyMoving(QWidget* window) {
    xcb_connection_t* connection = xConnection();
    if (connection == nullptr || window->windowHandle() == nullptr) {
        return;
    }
    const xcb_atom_t atom = atomNamed(connection, "_MOTIF_WM_HINTS");
    if (atom == XCB_ATOM_NONE) {
        return;
    }
    const MotifHints hints{kHintFunctions | kHintDecorations, kFunctionMove,
                           kDecorationBorder | kDecorationTitle, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()), atom,
                        atom, 32, 5, &hints);
    xcb_flush(connection);
}

// Qt writes its own hints, from the window's flags, whenever it makes or shows the window; ours follow
// each showing, and the window manager takes them up as they change.
class OnlyMovingFrame : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* window = static_cast<QWidget*>(watched);
            QTimer::singleShot(0, window, [window] { writeOnlyMoving(window); });
        }
        return false;
    }
};

// Watches a window for the frame that the window manager puts around it. The frame is known only once the
// window manager has taken the window up, a moment after it is shown, and it says so by the frame
// extents property on the window.
class WholeTitle : public QObject, public QAbstractNativeEventFilter {
public:
    WholeTitle(QWidget* window, std::function<void(int)> widen)
        : QObject(window), window_(window), widen_(std::move(widen)) {
        if (xcb_connection_t* connection = xConnection()) {
            extentsAtom_ = atomNamed(connection, "_NET_FRAME_EXTENTS");
            qGuiApp->installNativeEventFilter(this);
        }
    }
    ~WholeTitle() override {
        if (qGuiApp != nullptr) {
            qGuiApp->removeNativeEventFilter(this);
        }
    }

    void fitTo(const QMargins& frame) {
        if (frame.top() <= 0) {
            return;
        }
        const int width = titleFittingWidth(window_->windowTitle(), QGuiApplication::font(), frame.top());
        if (widen_) {
            widen_(width);
        } else if (window_->width() < width) {
            window_->setFixedWidth(width);
        }
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || extentsAtom_ == XCB_ATOM_NONE) {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) {
            return false;
        }
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (notify->atom == extentsAtom_ && window_->internalWinId() != 0 &&
            notify->window == static_cast<xcb_window_t>(window_->internalWinId())) {
            // Read after the event's turn, not from within Qt's event reading.
            QTimer::singleShot(0, this, [this] { fitTo(frameExtents(window_)); });
        }
        return false;
    }

private:
    QWidget* window_;
    std::function<void(int)> widen_;
    xcb_atom_t extentsAtom_ = XCB_ATOM_NONE;
};

} // namespace

void offerOnlyMoving(QWidget* window) {
    window->installEventFilter(new OnlyMovingFrame(window));
}

int titleFittingWidth(const QString& title, const QFont& programFont, int titleBarHeight) {
    QFont font = programFont;
    font.setBold(true);
    if (font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() * 1.2);
    } else if (font.pixelSize() > 0) {
        font.setPixelSize(font.pixelSize() * 6 / 5 + 1);
    }
    return QFontMetrics(font).horizontalAdvance(title) + 6 * titleBarHeight;
}

QMargins frameExtents(const QWidget* window) {
    xcb_connection_t* connection = xConnection();
    if (connection == nullptr || window == nullptr || window->internalWinId() == 0) {
        return {};
    }
    const xcb_atom_t atom = atomNamed(connection, "_NET_FRAME_EXTENTS");
    if (atom == XCB_ATOM_NONE) {
        return {};
    }
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, static_cast<xcb_window_t>(window->internalWinId()), atom,
                         XCB_ATOM_CARDINAL, 0, 4),
        nullptr);
    if (reply == nullptr) {
        return {};
    }
    QMargins extents;
    if (reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
        // Left, right, top and bottom.
        const auto* value = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        extents = QMargins(static_cast<int>(value[0]), static_cast<int>(value[2]), static_cast<int>(value[1]),
                           static_cast<int>(value[3]));
    }
    std::free(reply);
    return extents;
}

void keepTitleWhole(QWidget* window, std::function<void(int)> widen) {
    auto* watcher = new WholeTitle(window, std::move(widen));
    // Until the window manager has framed the window, the window it belongs to tells the frame's kind.
    // The width is set before the window is shown: a window resized after it is made but before it is
    // framed would lose the place it was given for its frame.
    QMargins frame = frameExtents(window);
    if (frame.top() <= 0 && window->parentWidget() != nullptr) {
        frame = frameExtents(window->parentWidget()->window());
    }
    watcher->fitTo(frame);
}
