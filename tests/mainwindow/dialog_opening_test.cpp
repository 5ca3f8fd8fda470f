// The main window opens its settings dialogs over itself.
#include "dialogs/form2.h"
#include "dialogs/form4.h"
#include "dialogs/form5.h"
#include "dialogs/form6.h"
#include "platform/picture_box.h"
#include "tests/mainwindow/extras_fixture.h"
#include "tests/mainwindow/main_window_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QWindow>
#include <functional>

namespace {

// Returns the dialog only when exactly one child of that type exists and is visible, so a second
// copy also yields null.
template <typename Dialog> Dialog* openDialog(Form1& w) {
    const auto found = w.findChildren<Dialog*>();
    return found.size() == 1 && found[0]->isVisible() ? found[0] : nullptr;
}

// Carries out pending deferred deletions, so a QPointer to a dialog deleted that way reads null.
void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Opening the mute dialog disables the main window, and leaving through its third button
// re-enables it.
TEST(DialogOpening, TheMuteSettingsButtonOpensTheMuteDialog) {
    MainWindowFixture f;
    ASSERT_TRUE(f.start());
    f.click(4);
    QPointer<Form4> dialog = openDialog<Form4>(f.w());
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(f.w().isEnabled());
    QTest::mouseClick(dialog->Command2[2], Qt::LeftButton);
    settle();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(f.w().isEnabled());
}

// With a password lock, a double-click on the background opens the password check. Once
// passwordLockedOut is set, nothing opens and the window stays enabled.
TEST(DialogOpening, ADoubleClickOnTheBackgroundOpensThePasswordDialogUntilItIsLockedOut) {
    MainWindowFixture f;
    f.lockWithPassword();
    ASSERT_TRUE(f.start());
    QWidget* background = f.w().ui.Picture4;
    // Horizontally centred, one fifth of the way down the background.
    const QPoint middle(background->width() / 2, background->height() / 5);
    QTest::mouseDClick(background, Qt::LeftButton, Qt::NoModifier, middle);
    QPointer<Form2> dialog = openDialog<Form2>(f.w());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("密码校验"));
    EXPECT_FALSE(f.w().isEnabled());
    dialog->Command1_Click(1);
    settle();
    ASSERT_TRUE(dialog.isNull());

    f.module.passwordLockedOut = true;
    QTest::mouseDClick(background, Qt::LeftButton, Qt::NoModifier, middle);
    EXPECT_EQ(openDialog<Form2>(f.w()), nullptr);
    EXPECT_TRUE(f.w().isEnabled());
}

// The one window shown besides the main window, wherever it hangs.
QWidget* shownDialog(const Form1& w) {
    // The last visible top-level widget other than the main window; dialogs count here even though
    // they are parented to it.
    QWidget* found = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != &w && window->isVisible()) {
            found = window;
        }
    }
    return found;
}

// Each dialog, how the main window opens it and how it is left.
struct DialogCase {
    const char* name;
    std::function<void(ExtrasFixture&)> open;
    std::function<void(QWidget*)> leave;
};

// Each case opens a dialog from the main window and leaves it through the button or slot that ends
// it.
std::vector<DialogCase> dialogCases() {
    return {
        {"mute", [](ExtrasFixture& f) { f.click(4); },
         [](QWidget* d) { QTest::mouseClick(static_cast<Form4*>(d)->Command2[2], Qt::LeftButton); }},
        {"password", [](ExtrasFixture& f) { f.areas().openPasswordDialog(f.w()); },
         [](QWidget* d) { static_cast<Form2*>(d)->Command1_Click(1); }},
        {"backup", [](ExtrasFixture& f) { QTest::mouseClick(f.w().ui.Label14[0], Qt::LeftButton); },
         [](QWidget* d) { QTest::mouseClick(static_cast<Form5*>(d)->Command2, Qt::LeftButton); }},
        {"login", [](ExtrasFixture& f) { QTest::mouseClick(f.w().ui.Label7, Qt::LeftButton); },
         [](QWidget* d) { QTest::mouseClick(static_cast<Form6*>(d)->Command1[2], Qt::LeftButton); }},
    };
}

// While a dialog is open, closing the main window fails: both windows stay, the end hook is not
// called, zv.log is unchanged and no box appears. After the dialog is left, close succeeds and the
// hook runs once.
TEST(DialogOpening, EveryDialogBelongsToTheMainWindowWhichStaysOpenUntilTheDialogIsLeft) {
    for (const DialogCase& c : dialogCases()) {
        SCOPED_TRACE(c.name);
        ExtrasFixture f;
        ASSERT_TRUE(f.startWithFakes());
        // A change that a close would store: nothing of it may happen while the dialog is open.
        f.module.skinIndex = 4;
        const QByteArray settings = f.folder.read("zv.log");
        c.open(f);
        QPointer<QWidget> dialog = shownDialog(f.w());
        ASSERT_NE(dialog, nullptr);

        // Owned by the main window, also as the window system is told.
        EXPECT_EQ(dialog->parentWidget(), &f.w());
        ASSERT_NE(dialog->windowHandle(), nullptr);
        EXPECT_EQ(dialog->windowHandle()->transientParent(), f.w().windowHandle());

        // The close box and the installer's request both come as the window's close.
        EXPECT_FALSE(f.w().close());
        EXPECT_TRUE(f.w().isVisible());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(f.endCalls, 0);
        EXPECT_EQ(f.folder.read("zv.log"), settings);
        EXPECT_TRUE(f.messages.shown.empty());

        c.leave(dialog);
        settle();
        // Waits for the dialog's deletion before closing the main window.
        ASSERT_TRUE(f.waitUntil([&] { return dialog.isNull(); }));
        EXPECT_TRUE(f.w().close());
        EXPECT_EQ(f.endCalls, 1);
    }
}

// For every dialog and both ways of recalling it, a minimised dialog must come back as the active
// window with focus inside it, while the main window stays disabled.
TEST(DialogOpening, AMinimisedDialogComesBackWithTheKeyboardOnAClickOrTheRestoringOfTheMainWindow) {
    struct Way {
        const char* name;
        std::function<void(Form1&)> recall;
    };
    const Way ways[] = {
        {"a click on the main window",
         [](Form1& w) {
             const QPoint middle(w.width() / 2, w.height() / 2);
             QTest::mousePress(w.windowHandle(), Qt::LeftButton, Qt::NoModifier, middle);
             QTest::mouseRelease(w.windowHandle(), Qt::LeftButton, Qt::NoModifier, middle);
         }},
        {"the main window restored from the taskbar",
         [](Form1& w) {
             w.showMinimized();
             // Lets the minimise be handled before the window is restored.
             QCoreApplication::processEvents();
             w.showNormal();
             w.activateWindow();
         }},
    };
    for (const DialogCase& c : dialogCases()) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(c.name) + ", " + way.name);
            ExtrasFixture f;
            ASSERT_TRUE(f.startWithFakes());
            c.open(f);
            QPointer<QWidget> dialog = shownDialog(f.w());
            ASSERT_NE(dialog, nullptr);
            dialog->showMinimized();
            // Waits until the dialog reports itself minimised before recalling it.
            ASSERT_TRUE(f.waitUntil([&] { return dialog->isMinimized(); }));

            way.recall(f.w());
            EXPECT_TRUE(f.waitUntil([&] {
                return !dialog->isMinimized() && QApplication::activeWindow() == dialog &&
                       dialog->isAncestorOf(QApplication::focusWidget());
            })) << "minimised "
                << dialog->isMinimized();
            EXPECT_FALSE(f.w().isEnabled());
            c.leave(dialog);
            settle();
        }
    }
}

} // namespace
