/*
 * Starts a private X server before the tests run and points Qt at it; when tests are only listed,
 * or the server fails to start with its reason kept in xError, Qt draws offscreen instead.
 */
#include "tests/e2e/private_x_main.h"

#include "tests/e2e/sound_servers.h"

#include <QApplication>
#include <gtest/gtest.h>

QString xError;

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display.
    PrivateXServer x;
    if (::testing::GTEST_FLAG(list_tests)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else if (x.start()) {
        qputenv("DISPLAY", x.display().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        xError = x.error();
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Built only after DISPLAY and QT_QPA_PLATFORM are set, since Qt reads them when the
    // application is created.
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
