// The main window opens its settings dialogs over itself.
#include "dialogs/form2.h"
#include "dialogs/form4.h"
#include "platform/picture_box.h"
#include "tests/mainwindow/main_window_fixture.h"

#include <QPointer>

namespace {

template <typename Dialog> Dialog* openDialog(Form1& w) {
    const auto found = w.findChildren<Dialog*>();
    return found.size() == 1 && found[0]->isVisible() ? found[0] : nullptr;
}

void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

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

TEST(DialogOpening, ADoubleClickOnTheBackgroundOpensThePasswordDialogUntilItIsLockedOut) {
    MainWindowFixture f;
    f.lockWithPassword();
    ASSERT_TRUE(f.start());
    QWidget* background = f.w().ui.Picture4;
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

} // namespace
