/*
 * Connects to an X server and asks the root window for substructure notices, so that waitForMap
 * can stamp the wall-clock second of the next map notice after reset has drained older ones. When
 * the connection fails, connection_ stays null, and both calls then do nothing or return -1.
 */
#include "bench/window_map.h"

#include "tests/e2e/sound_servers.h"

#include <cstdlib>
#include <poll.h>
#include <xcb/xcb.h>

WindowMapWatcher::WindowMapWatcher(const QString& display) {
    xcb_connection_t* c = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    // xcb_connect returns a connection object even on failure, and that object still has to be
    // disconnected.
    if (xcb_connection_has_error(c) != 0) {
        xcb_disconnect(c);
        return;
    }
    connection_ = c;
    // Without a window manager, every top-level window is a child of the root: its map shows there.
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
}

WindowMapWatcher::~WindowMapWatcher() {
    if (connection_ != nullptr) {
        xcb_disconnect(connection_);
    }
}

void WindowMapWatcher::reset() {
    if (connection_ == nullptr) {
        return;
    }
    while (xcb_generic_event_t* e = xcb_poll_for_event(connection_)) {
        std::free(e);
    }
}

double WindowMapWatcher::waitForMap(int timeoutMs) {
    if (connection_ == nullptr) {
        return -1;
    }
    const double until = wallSeconds() + timeoutMs / 1000.0;
    pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
    while (wallSeconds() < until) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(connection_)) {
            // The high bit of response_type marks an event sent by another client, so masking it
            // off lets those count too.
            const bool mapped = (e->response_type & 0x7f) == XCB_MAP_NOTIFY;
            std::free(e);
            if (mapped) {
                return wallSeconds();
            }
        }
        // Returns as soon as the socket has data, so a deadline is overrun by at most about 5 ms.
        poll(&fd, 1, 5);
    }
    return -1;
}
