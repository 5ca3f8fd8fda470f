#include "platform/window_frame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <cstdint>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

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
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr || window->windowHandle() == nullptr) {
        return;
    }
    xcb_connection_t* connection = x11->connection();
    static const char kName[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof(kName) - 1, kName), nullptr);
    if (atom == nullptr) {
        return;
    }
    const MotifHints hints{kHintFunctions | kHintDecorations, kFunctionMove,
                           kDecorationBorder | kDecorationTitle, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()),
                        atom->atom, atom->atom, 32, 5, &hints);
    xcb_flush(connection);
    std::free(atom);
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

} // namespace

void offerOnlyMoving(QWidget* window) {
    window->installEventFilter(new OnlyMovingFrame(window));
}
