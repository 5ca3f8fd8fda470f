#include "platform/window_touches.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {

xcb_connection_t* xConnection() {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

// The head of an event of the X input extension, version 2, as the server sends it: the toolkit takes its
// pointer presses from these, not from the core protocol's. Every field named lies in the first 32 bytes,
// which the connection library leaves as they came.
struct InputDeviceEventHead {
    std::uint8_t responseType;
    std::uint8_t extension;
    std::uint16_t sequence;
    std::uint32_t length;
    std::uint16_t eventType;
    std::uint16_t device;
    std::uint32_t time;
    std::uint32_t detail;
    std::uint32_t root;
    std::uint32_t event;
    std::uint32_t child;
};
static_assert(sizeof(InputDeviceEventHead) == 32);
constexpr std::uint16_t kInputButtonPress = 4;

std::uint8_t inputExtensionCode(xcb_connection_t* connection) {
    static const char kName[] = "XInputExtension";
    xcb_query_extension_reply_t* reply = xcb_query_extension_reply(
        connection, xcb_query_extension(connection, sizeof(kName) - 1, kName), nullptr);
    if (reply == nullptr) {
        return 0;
    }
    const std::uint8_t code = reply->present != 0 ? reply->major_opcode : 0;
    std::free(reply);
    return code;
}

} // namespace

WindowTouches::WindowTouches(QWidget& window, std::function<void()> touched)
    : window_(window), touched_(std::move(touched)) {
    if (xcb_connection_t* connection = xConnection()) {
        inputExtension_ = inputExtensionCode(connection);
        qGuiApp->installNativeEventFilter(this);
        installed_ = true;
    }
}

WindowTouches::~WindowTouches() {
    if (installed_ && qGuiApp != nullptr) {
        qGuiApp->removeNativeEventFilter(this);
    }
}

bool WindowTouches::isTheWindow(std::uint32_t xWindow) const {
    const QWidget* widget = QWidget::find(static_cast<WId>(xWindow));
    return widget != nullptr && widget->window() == &window_;
}

bool WindowTouches::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    std::uint32_t window = XCB_WINDOW_NONE;
    switch (event->response_type & 0x7f) {
    case XCB_BUTTON_PRESS:
        window = reinterpret_cast<const xcb_button_press_event_t*>(event)->event;
        break;
    case XCB_FOCUS_IN: {
        const auto* focus = reinterpret_cast<const xcb_focus_in_event_t*>(event);
        // The keyboard lent for a moment to a grab, or a focus that only follows the pointer, is no
        // reaching for the window.
        if (focus->detail == XCB_NOTIFY_DETAIL_POINTER || focus->mode == XCB_NOTIFY_MODE_GRAB ||
            focus->mode == XCB_NOTIFY_MODE_UNGRAB) {
            return false;
        }
        window = focus->event;
        break;
    }
    case XCB_GE_GENERIC: {
        InputDeviceEventHead head{};
        std::memcpy(&head, event, sizeof head);
        if (inputExtension_ == 0 || head.extension != inputExtension_ ||
            head.eventType != kInputButtonPress) {
            return false;
        }
        window = head.event;
        break;
    }
    default:
        return false;
    }
    if (window != XCB_WINDOW_NONE && isTheWindow(window)) {
        touched_();
    }
    return false;
}
