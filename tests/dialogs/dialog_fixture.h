#pragma once

#include "tests/fixtures/form_fixture.h"

#include <QElapsedTimer>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

// Runs the event loop, deferred deletions included, until done() or the time is up.
inline bool waitUntil(const std::function<bool()>& done, int ms = 10000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QTest::qWait(10);
    }
    return done();
}

// A loaded and shown main window, disabled as it is while one of its dialogs is open.
struct DialogFixture : FormFixture {
    bool openMainWindow() {
        if (!load()) {
            return false;
        }
        form->show();
        form->setEnabled(false);
        messages.shown.clear();
        return true;
    }
    QStringList texts() const {
        QStringList out;
        for (const MessageBox& b : messages.shown) {
            out << b.text;
        }
        return out;
    }
};
