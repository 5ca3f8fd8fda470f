// The notification-area icon brings the window back on a real X server, after a link sent the window
// down and the window manager restored it: the window must not come back minimised.
#include "common/shared_settings.h"
#include "engine/form1.h"
#include "engine/layout_numbers.h"
#include "mainwindow/main_window_handlers.h"
#include "platform/clock.h"
#include "platform/fake_media_player.h"
#include "platform/fake_messages.h"
#include "platform/fake_notification_icon.h"
#include "platform/fake_process_launcher.h"
#include "tests/e2e/private_x_main.h"
#include "tests/e2e/x_desktop.h"
#include "tests/fixtures/temp_folder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

bool waitUntil(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QTest::qWait(20);
    }
    return done();
}

TEST(TrayRestore, OneClickOnTheIconShowsTheWindowNormalAfterTheWindowManagerRestoredIt) {
    ASSERT_TRUE(xError.isEmpty()) << xError.toStdString();
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    XDesktop desktop(qEnvironmentVariable("DISPLAY"));
    ASSERT_TRUE(desktop.connected());

    TempFolder folder;
    folder.makeProgramFolder();
    SharedSettings module;
    FakeMessages messages;
    SystemClock clock;
    FakeMediaPlayer player;
    FakeProcessLauncher launcher;
    Form1 w(module, Form1Services{messages, clock, player, launcher, folder.path(), [] {}});
    ASSERT_TRUE(w.Form_Load());
    MainWindowHandlers handlers(w);
    FakeNotificationIcon tray;
    handlers.windowExtras.services.tray = &tray;
    tray.onLeftClick = [&] { handlers.windowExtras.restoreWindow(); };
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const unsigned long window = w.winId();
    const QString title = w.windowTitle();

    // A marquee letter before the first status tick only sends the window down.
    QTest::mouseClick(w.ui.Label4[0], Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return w.isMinimized(); }));
    desktop.restoreFromMinimised(window);
    ASSERT_TRUE(waitUntil([&] { return !w.isMinimized(); }));

    QTest::mouseClick(w.ui.Label16, Qt::LeftButton);
    ASSERT_EQ(tray.shows, 1);
    ASSERT_TRUE(waitUntil([&] { return !w.isVisible(); }));

    tray.click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.isMinimized());
    EXPECT_FALSE(desktop.asksToMapMinimised(w.winId()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(desktop.isShown(w.winId()));
    EXPECT_EQ(desktop.title(w.winId()), title);
    EXPECT_EQ(w.size(), QSize(kClientPixelsWide, kClientPixelsHigh));

    // The window works as before: the loop label still answers a click.
    QTest::mouseClick(w.ui.Label13, Qt::LeftButton);
    EXPECT_TRUE(w.playback.loopPlay);
}

} // namespace
