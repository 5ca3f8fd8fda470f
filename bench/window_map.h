#pragma once

#include <QString>

struct xcb_connection_t;

// Watches an X server for the first top-level window that appears: how a start is timed from the
// outside, the way a user sees the window come up.
class WindowMapWatcher {
public:
    explicit WindowMapWatcher(const QString& display);
    ~WindowMapWatcher();
    WindowMapWatcher(const WindowMapWatcher&) = delete;
    WindowMapWatcher& operator=(const WindowMapWatcher&) = delete;

    bool connected() const { return connection_ != nullptr; }
    // Forgets what was seen so far.
    void reset();
    // Wall-clock second at which the next top-level window was mapped, or a negative number when
    // none was within the time given.
    double waitForMap(int timeoutMs);

private:
    xcb_connection_t* connection_ = nullptr;
};
