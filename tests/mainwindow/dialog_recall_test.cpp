// Which window the disabled main window waits for, and bringing it back.
#include "mainwindow/dialog_recall.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Walks one main window, its dialog and the dialog's application-modal box through five states in
// order; each step acts on what the one before left open, so the table cannot be reordered or run
// from a later row alone.
TEST(DialogRecall, TheMainWindowWaitsForABoxBeforeItsDialog) {
    QWidget main;
    main.show();
    QWidget dialog(&main, Qt::Dialog);
    QMessageBox box(&dialog);
    box.setWindowModality(Qt::ApplicationModal);
    struct Step {
        const char* what;
        std::function<void()> make;
        QWidget* waitedFor;
    };
    const Step steps[] = {
        {"nothing open", [] {}, nullptr},
        {"a dialog open over the disabled window",
         [&] {
             // The main window is disabled before the dialog shows, as it would be while a dialog
             // waits; without that, nothing counts as waited for.
             main.setEnabled(false);
             dialog.show();
         },
         &dialog},
        {"a box of the dialog waiting for an answer", [&] { box.show(); }, &box},
        {"the box answered", [&] { box.hide(); }, &dialog},
        // A window disabled for another reason has nothing to bring back.
        {"the dialog gone, the window still disabled", [&] { dialog.hide(); }, nullptr},
    };
    // SCOPED_TRACE labels any failure with the step's text, so a mismatch names the state it was
    // found in.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.make();
        EXPECT_EQ(windowWaitedFor(main), step.waitedFor);
    }
}

TEST(DialogRecall, ABoxComesBackWithTheMinimisedDialogUnderIt) {
    QWidget main;
    main.show();
    main.setEnabled(false);
    QWidget dialog(&main, Qt::Dialog);
    dialog.show();
    QMessageBox box(&dialog);
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    dialog.showMinimized();
    box.showMinimized();
    // Minimising goes through the window system and may land later, so the test waits until both
    // report it before bringing anything back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isMinimized() && box.isMinimized(); }));

    // In this state the first test shows windowWaitedFor gives the box; bringing it back must also
    // restore the dialog under it and leave the main window unminimised.
    bringBack(windowWaitedFor(main), main);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &box; }));
    EXPECT_FALSE(dialog.isMinimized());
    EXPECT_FALSE(box.isMinimized());
    EXPECT_FALSE(main.isMinimized());
}

} // namespace
