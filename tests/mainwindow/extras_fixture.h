/*
 * Gives the main window test fixture fakes for the URL opener, tray icon, folder picker and drive
 * types, plus a second temporary folder for autostart and home paths. startWithFakes must be
 * called before anything else: it writes the help page, starts the window, and only then points
 * the window extras' services at the fakes. The accessors reach the started window's handlers, and
 * waitUntil polls for conditions that settle through the event loop.
 */
#pragma once

#include "dialogs/fake_folder_picker.h"
#include "platform/fake_drive_types.h"
#include "platform/fake_notification_icon.h"
#include "platform/fake_url_opener.h"
#include "tests/mainwindow/main_window_fixture.h"

#include <QElapsedTimer>

// The main window with fakes for the desktop services of its extras and a help page in its folder.
struct ExtrasFixture : MainWindowFixture {
    FakeUrlOpener urls;
    FakeNotificationIcon tray;
    FakeFolderPicker picker;
    FakeDriveTypes drives;
    TempFolder other;

    // The help page is written before start() so it is present when the window starts; the
    // services are swapped only after a successful start because they live in the started window's
    // handlers.
    bool startWithFakes() {
        folder.write("zvhelp.html", "<html></html>");
        if (!start()) {
            return false;
        }
        ExtrasServices& s = handlers->windowExtras.services;
        s.urls = &urls;
        s.tray = &tray;
        s.folderPicker = &picker;
        s.drives = &drives;
        s.dialogMessages = &messages;
        s.autostartFolder = other.file("autostart");
        s.homeFolder = other.path();
        // The fake tray's left click is wired to restoreWindow, so a test can click the tray to
        // bring the window back.
        tray.onLeftClick = [this] { handlers->windowExtras.restoreWindow(); };
        // Messages shown during start are dropped, so tests see only the ones their own actions
        // cause.
        messages.shown.clear();
        return true;
    }
    WindowExtras& extras() { return handlers->windowExtras; }
    BackgroundHotAreas& areas() { return handlers->hotAreas; }
    QString helpPage() const { return folder.file("zvhelp.html"); }

    // Polls every 10 ms while letting events run, until done() holds or ms elapse; done() is asked
    // once more at the end so a condition met right at the deadline still counts.
    static bool waitUntil(const std::function<bool()>& done, int ms = 5000) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) {
            QTest::qWait(10);
        }
        return done();
    }
};
