// A press on a window, or the keyboard given to it, is told on a real X server also while a modal box
// blocks the window, when the toolkit passes neither on.
#include "platform/window_touches.h"
#include "tests/e2e/private_x_main.h"
#include "tests/e2e/x_desktop.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Lets the program take in what the X server sent.
void settle() {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 200) {
        QTest::qWait(20);
    }
}

TEST(WindowTouches, APressOrTheKeyboardIsToldForTheWindowAloneAlsoWhileABoxBlocksIt) {
    ASSERT_TRUE(xError.isEmpty()) << xError.toStdString();
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    XDesktop desk(qEnvironmentVariable("DISPLAY"));
    ASSERT_TRUE(desk.connected());

    QWidget main;
    main.setGeometry(50, 50, 300, 200);
    main.show();
    QWidget other;
    other.setGeometry(400, 50, 300, 200);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    int touches = 0;
    int pressesPassedOn = 0;
    const WindowTouches watcher(main, [&] { ++touches; });
    struct PressCounter : QObject {
        std::function<void()> pressed;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::MouseButtonPress) {
                pressed();
            }
            return false;
        }
    } counter;
    counter.pressed = [&] { ++pressesPassedOn; };
    main.windowHandle()->installEventFilter(&counter);

    // A box that blocks the window, minimised: off the screen, it cannot take the keyboard from the window.
    QMessageBox box(&main);
    box.setWindowModality(Qt::ApplicationModal);
    box.setGeometry(50, 400, 200, 100);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    desk.unmap(box.winId());

    struct Step {
        const char* what;
        std::function<void()> act;
        bool told;
    };
    const auto middleOf = [&](QWidget& w) { return desk.geometry(w.winId()).center(); };
    const Step steps[] = {
        {"the keyboard given to the window", [&] { desk.focus(main.winId()); }, true},
        {"a press on the window, which has the keyboard", [&] { desk.click(middleOf(main)); }, true},
        {"a press on another window", [&] { desk.click(middleOf(other)); }, false},
        {"the keyboard given to another window", [&] { desk.focus(other.winId()); }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        touches = 0;
        step.act();
        settle();
        EXPECT_EQ(touches > 0, step.told) << touches;
    }
    EXPECT_TRUE(desk.hasInputFocus(other.winId()));
    // The toolkit itself passed no press on to the blocked window.
    EXPECT_EQ(pressesPassedOn, 0);
}

} // namespace
