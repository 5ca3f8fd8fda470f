#include "tests/e2e/drawn_title.h"

#include "tests/e2e/x_desktop.h"

#include <QElapsedTimer>
#include <QThread>
#include <cstdlib>

namespace {

// Colours within this of each other, in each of red, green and blue, count as the same; text differs from
// the bar behind it by more than the other.
constexpr int kSame = 8;
constexpr int kInk = 40;

bool alike(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The title bar above the window, on the screen: the top of the frame that the window manager put
// around it.
QRect titleBar(XDesktop& desk, unsigned long window) {
    const QMargins frame = desk.frameExtents(window);
    const QRect client = desk.geometry(window);
    if (frame.top() <= 0 || client.isEmpty()) {
        return {};
    }
    return {client.left() - frame.left(), client.top() - frame.top(),
            client.width() + frame.left() + frame.right(), frame.top()};
}

// Makes the window the active one and reads its title bar once the window manager has drawn it so.
QImage activeTitleBar(XDesktop& desk, unsigned long window) {
    if (desk.activeWindow() != window) {
        desk.activate(window);
        QElapsedTimer t;
        t.start();
        while (desk.activeWindow() != window && t.elapsed() < 2000) {
            QThread::msleep(50);
        }
        if (desk.activeWindow() != window) {
            return {};
        }
    }
    // Two grabs a moment apart that are alike: the window manager has finished drawing the bar.
    QImage before = desk.grabScreen(titleBar(desk, window));
    for (int i = 0; i < 20; ++i) {
        QThread::msleep(100);
        const QImage now = desk.grabScreen(titleBar(desk, window));
        if (!now.isNull() && now == before) {
            return now;
        }
        before = now;
    }
    return {};
}

bool holds(const QImage& bar, const QImage& label) {
    if (bar.height() != label.height() || bar.width() < label.width()) {
        return false;
    }
    for (int left = 0; left + label.width() <= bar.width(); ++left) {
        bool match = true;
        for (int y = 0; y < label.height() && match; ++y) {
            for (int x = 0; x < label.width() && match; ++x) {
                match = alike(bar.pixel(left + x, y), label.pixel(x, y), kSame);
            }
        }
        if (match) {
            return true;
        }
    }
    return false;
}

} // namespace

DrawnTitle::DrawnTitle(XDesktop& desk, const QString& title) {
    // Far wider than any title of the program, and within the smallest screen.
    const unsigned long window = desk.createTitledWindow(title, QRect(10, 60, 800, 40));
    if (window == 0) {
        error_ = QStringLiteral("the window for the title could not be made");
        return;
    }
    QElapsedTimer t;
    t.start();
    while (desk.frameExtents(window).top() <= 0 && t.elapsed() < 3000) {
        QThread::msleep(50);
    }
    const QImage bar = activeTitleBar(desk, window);
    desk.destroyWindow(window);
    if (bar.isNull()) {
        error_ = QStringLiteral("the window manager did not frame and activate the window for the title");
        return;
    }
    // The label lies across the middle of the bar, the icon and the buttons at its ends; behind it the bar
    // is plain along each line.
    const int from = bar.width() / 4;
    const int to = bar.width() * 3 / 4;
    int first = -1;
    int last = -1;
    for (int y = 0; y < bar.height(); ++y) {
        if (!alike(bar.pixel(from, y), bar.pixel(to, y), kSame)) {
            error_ = QStringLiteral("the title bar is not plain behind its label");
            return;
        }
        for (int x = from; x <= to; ++x) {
            if (!alike(bar.pixel(x, y), bar.pixel(from, y), kInk)) {
                first = first < 0 ? x : std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    if (first < 0) {
        error_ = QStringLiteral("no title was drawn in the bar");
        return;
    }
    label_ = bar.copy(first, 0, last - first + 1, bar.height());
}

bool DrawnTitle::shownWholeIn(XDesktop& desk, unsigned long window, int ms) const {
    QElapsedTimer t;
    t.start();
    do {
        const QImage bar = activeTitleBar(desk, window);
        if (holds(bar, label_)) {
            return true;
        }
        lastLook_ = bar.isNull()
                        ? QStringLiteral("the window did not become the active one")
                        : QStringLiteral("a title bar %1 wide and %2 high lacks the title's label, %3 x %4")
                              .arg(bar.width())
                              .arg(bar.height())
                              .arg(label_.width())
                              .arg(label_.height());
        QThread::msleep(100);
    } while (t.elapsed() < ms);
    return false;
}
