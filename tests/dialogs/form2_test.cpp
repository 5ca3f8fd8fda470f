// The password dialog on the real main window: opening, layout, keys, the unlock at the next status tick.
#include "common/password_file.h"
#include "common/password_record.h"
#include "common/utf8_text.h"
#include "dialogs/form2.h"
#include "platform/elided_label.h"
#include "tests/fixtures/file_modes_apply.h"
#include "tests/fixtures/form_fixture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

const char* const kMaster = "Test-Master-7";

// The main window over a program folder whose options file names a master password of the tests' own.
struct PasswordFixture : FormFixture {
    PasswordFixture() {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.file("xdg")));
        folder.write("xdg/belvora/belvora.conf",
                     "[password]\nmaster=" + makePasswordHash(kMaster)->toLatin1() + "\n");
    }
    void storePassword(const QByteArray& record) {
        folder.write("config/zvmm.dat", "\"" + record + "\"\r\n");
    }
    QString passwordFile() const { return folder.file("config/zvmm.dat"); }

    bool start() {
        if (!load()) {
            return false;
        }
        form->show();
        return true;
    }
    Form2* open() {
        Form2* dialog = openPasswordDialog(*form);
        if (dialog != nullptr) {
            QApplication::setActiveWindow(dialog);
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        }
        return dialog;
    }
    // Types an entry and Enter, and waits for the dialog's verdict.
    static void type(Form2* dialog, const char* text) {
        QPointer<Form2> d(dialog);
        QTest::keyClicks(dialog->Text1, u8(text));
        QTest::keyClick(dialog->Text1, Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return d.isNull() || !d->busy(); }, 10000));
    }
    // Lets the closed dialog go.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    bool gridLocked() const {
        return form->ui.Text[1][0]->isReadOnly() && !form->ui.Command2[6]->isEnabled();
    }
    bool closeRefused() {
        bool cancel = false;
        form->Form_Unload(cancel);
        return cancel;
    }
};

int px(double twips) {
    return static_cast<int>(std::lround(twips / 15));
}

TEST(Form2, OpensOverTheDisabledMainWindowAndGoesBackToIt) {
    PasswordFixture f;
    ASSERT_TRUE(f.start());
    QPointer<Form2> dialog = f.open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(f.form->isEnabled());
    EXPECT_TRUE(dialog->isEnabled());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), u8("密码设定"));
    EXPECT_EQ(dialog->Label1[0]->text(), u8("　　请输入希望设定的密码。如设置成功，以后修"));
    EXPECT_EQ(dialog->Label1[1]->text(), u8("改数据和关闭程序前都必须输入该密码。"));
    EXPECT_EQ(dialog->Label2->text(), u8("输入密码"));
    EXPECT_EQ(dialog->Command1[0]->text(), u8("确   定"));
    EXPECT_EQ(dialog->Command1[1]->text(), u8("返   回"));
    EXPECT_TRUE(dialog->Text1->hasFocus());
    EXPECT_EQ(dialog->Text1->echoMode(), QLineEdit::Password);
    // No close box, no minimise or maximise button.
    EXPECT_FALSE(dialog->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint));

    // While one dialog is open, nothing opens another.
    EXPECT_EQ(openPasswordDialog(*f.form), nullptr);

    // Layout: from the screen and the main window's position, in twips.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const double screenW = screen.width() * 15.0;
    const double screenH = screen.height() * 15.0;
    const double w = dialog->Label1[0]->width() * 15.0 * 1.1;
    const double h = screenH * 0.18;
    EXPECT_EQ(dialog->pos(), QPoint(screen.left() + px(screenW * 0.105 / f.module.scaleX + f.module.mainLeft),
                                    screen.top() + px(screenH * 0.229 / f.module.scaleY + f.module.mainTop)));
    EXPECT_EQ(dialog->size(), QSize(px(w), px(h)));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(dialog->Label1[i]->pos(), QPoint(px(w * 0.035), px(h * (0.07 + 0.15 * i))));
    }
    EXPECT_EQ(dialog->Label2->pos(), QPoint(px(w * 0.035), px(h * 0.42)));
    const double textLeft = w * 0.035 + dialog->Label2->width() * 15.0 + 100;
    EXPECT_EQ(dialog->Text1->geometry(), QRect(px(textLeft), px(h * 0.42 - 50), px(w * 0.68),
                                               px(dialog->Label2->height() * 15.0 + 100)));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(dialog->Command1[i]->geometry(),
                  QRect(px(textLeft + i * 0.41 * w), px(h * 0.61), px(w * 0.268), px(h * 0.14)));
    }
    // The buttons lie inside the dialog and beside each other.
    EXPECT_TRUE(dialog->rect().contains(dialog->Command1[1]->geometry()));
    EXPECT_FALSE(dialog->Command1[0]->geometry().intersects(dialog->Command1[1]->geometry()));

    // Back: closed, the main window usable and active again, nothing written.
    QTest::mouseClick(dialog->Command1[1], Qt::LeftButton);
    PasswordFixture::settle();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(f.form->isEnabled());
    EXPECT_FALSE(f.folder.exists("config/zvmm.dat"));
}

TEST(Form2, APasswordSetWithTheKeyboardLocksOnlyTheNextStart) {
    PasswordFixture f;
    ASSERT_TRUE(f.start());
    QPointer<Form2> dialog = f.open();
    ASSERT_NE(dialog, nullptr);
    PasswordFixture::type(dialog, " Bell 9 ");
    EXPECT_EQ(dialog->Label1[0]->text(), u8("　　为了确保输入的密码准确无误，请在下框中将"));
    EXPECT_TRUE(dialog->Text1->text().isEmpty());
    PasswordFixture::type(dialog, "Bell 9");
    EXPECT_EQ(dialog->Label1[0]->text(), u8("　　密码设定成功！以后每次修改数据或关闭本软"));
    EXPECT_EQ(dialog->Label1[1]->text(), u8("件都必须输入该密码。请点“返回”退出设定。"));
    // OK once more closes, like back.
    QTest::mouseClick(dialog->Command1[0], Qt::LeftButton);
    PasswordFixture::settle();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(f.form->isEnabled());
    const PasswordFileContent stored = readPasswordFile(f.passwordFile());
    ASSERT_EQ(stored.status, PasswordFileContent::Status::Record);
    EXPECT_TRUE(passwordMatches("Bell 9", stored.record));

    // This run stays unlocked; the next start is locked.
    f.form->Timer2_Timer();
    EXPECT_FALSE(f.gridLocked());
    f.module = SharedSettings{};
    ASSERT_TRUE(f.load());
    EXPECT_TRUE(f.gridLocked());
    EXPECT_TRUE(f.closeRefused());
}

TEST(Form2, TheRightPasswordUnlocksTheGridAndClosingAtTheNextStatusTick) {
    PasswordFixture f;
    f.storePassword(makePasswordHash("abc")->toLatin1());
    ASSERT_TRUE(f.start());
    ASSERT_TRUE(f.gridLocked());
    QPointer<Form2> dialog = f.open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), u8("密码校验"));
    PasswordFixture::type(dialog, "abd");
    EXPECT_EQ(dialog->Label1[1]->text(), u8("次输入的机会，这是第2 次。"));
    EXPECT_TRUE(dialog->Text1->hasFocus());
    // The check runs beside the window's thread: the timers go on, the box takes no keys and back waits.
    QTest::keyClicks(dialog->Text1, "abc");
    QTest::keyClick(dialog->Text1, Qt::Key_Return);
    ASSERT_TRUE(dialog->busy());
    EXPECT_TRUE(dialog->Text1->isReadOnly());
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start(1);
    QTest::mouseClick(dialog->Command1[1], Qt::LeftButton);
    EXPECT_FALSE(dialog.isNull());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isNull() || !dialog->busy(); }, 10000));
    EXPECT_GT(ticks, 0);
    PasswordFixture::settle();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(f.form->isEnabled());
    EXPECT_TRUE(f.module.accessGranted);
    EXPECT_TRUE(f.module.justUnlocked);
    // The controls follow at the status tick.
    EXPECT_TRUE(f.form->ui.Text[1][0]->isReadOnly());
    f.form->Timer2_Timer();
    EXPECT_FALSE(f.module.justUnlocked);
    EXPECT_FALSE(f.gridLocked());
    EXPECT_TRUE(f.form->ui.Text[1][2]->isReadOnly());
    EXPECT_FALSE(f.closeRefused());
    EXPECT_EQ(f.endCalls, 1);
}

TEST(Form2, ADamagedPasswordFileKeepsTheProgramLockedUntilTheMasterPassword) {
    PasswordFixture f;
    f.folder.write("config/zvmm.dat", "");
    ASSERT_TRUE(f.start());
    ASSERT_TRUE(f.gridLocked());
    QPointer<Form2> dialog = f.open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), u8("密码校验"));
    PasswordFixture::type(dialog, "abc");
    // The answer says what is true, in two lines that the dialog shows whole.
    EXPECT_EQ(dialog->Label1[0]->text(), u8("　　密码文件不能使用，保存的密码无法读出。只"));
    EXPECT_EQ(dialog->Label1[1]->text(), u8("有主密码才具有设置参数和关闭程序的权限。"));
    EXPECT_FALSE(dialog->Label1[0]->isElided() || dialog->Label1[1]->isElided());
    EXPECT_TRUE(dialog->Text1->text().isEmpty());
    PasswordFixture::type(dialog, "");
    PasswordFixture::settle();
    f.form->Timer2_Timer();
    EXPECT_TRUE(f.gridLocked());
    EXPECT_TRUE(f.closeRefused());

    dialog = f.open();
    PasswordFixture::type(dialog, kMaster);
    PasswordFixture::settle();
    f.form->Timer2_Timer();
    EXPECT_FALSE(f.gridLocked());

    // Now the dialog changes the password: the master password again, then a new one replaces the file.
    dialog = f.open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), u8("密码修改"));
    PasswordFixture::type(dialog, kMaster);
    EXPECT_EQ(dialog->Label1[1]->text(), u8("想取消密码校验，请输入：kelvandu。"));
    PasswordFixture::type(dialog, "fresh");
    PasswordFixture::type(dialog, "fresh");
    EXPECT_TRUE(passwordMatches("fresh", readPasswordFile(f.passwordFile()).record));
    EXPECT_EQ(dialog->windowTitle(), u8("密码修改"));
}

TEST(Form2, ThreeWrongEntriesThenOKLockTheDialogOutUntilTheNextStart) {
    for (const bool fourthOk : {true, false}) {
        SCOPED_TRACE(fourthOk ? "fourth OK" : "back");
        PasswordFixture f;
        f.storePassword("abc");
        ASSERT_TRUE(f.start());
        QPointer<Form2> dialog = f.open();
        ASSERT_NE(dialog, nullptr);
        for (const char* wrong : {"x", "y", "z"}) {
            PasswordFixture::type(dialog, wrong);
        }
        EXPECT_EQ(dialog->Label1[0]->text(), u8("　　三次输入的密码都不正确，你没有获得修改数"));
        if (fourthOk) {
            PasswordFixture::type(dialog, "abc");
        } else {
            QTest::mouseClick(dialog->Command1[1], Qt::LeftButton);
        }
        PasswordFixture::settle();
        EXPECT_TRUE(dialog.isNull());
        EXPECT_TRUE(f.form->isEnabled());
        EXPECT_FALSE(f.module.accessGranted);
        EXPECT_EQ(f.module.passwordLockedOut, fourthOk);
        QPointer<Form2> again = openPasswordDialog(*f.form);
        EXPECT_EQ(again.isNull(), fourthOk);
        if (again) {
            again->close();
        }
    }
}

TEST(Form2, AFolderThatCannotBeWrittenIsNamedInTheMessageLines) {
    // A path that fits the line is shown as it is; one too long for it keeps its start and its file name
    // around a "…" and is whole in the line's tooltip. The short path lies outside the temporary folder,
    // whose path may be of any length, so that each case is tested on every machine.
    struct Case {
        const char* name;
        bool fits;
    };
    for (const Case c : {Case{"short path", true}, Case{"long path", false}}) {
        SCOPED_TRACE(c.name);
        PasswordFixture f;
        ASSERT_TRUE(f.start());
        // A file stands where the password's folder belongs.
        f.folder.write("blocked", "a file");
        f.module.passwordFilePath = c.fits ? QStringLiteral("/dev/null/zvmm.dat")
                                           : f.folder.file("blocked/" + QString(60, QLatin1Char('a')) + "/" +
                                                           QString(60, QLatin1Char('b')) + "/zvmm.dat");
        const QString path = f.module.passwordFilePath;
        QPointer<Form2> dialog = f.open();
        ASSERT_NE(dialog, nullptr);
        PasswordFixture::type(dialog, "abc");
        PasswordFixture::type(dialog, "abc");
        EXPECT_EQ(dialog->Label1[0]->text(), u8("　　密码文件无法写入，密码没有设定。文件："));
        const ElidedLabel* line = dialog->Label1[1];
        EXPECT_EQ(line->text(), path);
        // The line has as much room on its right as on its left.
        const int room = dialog->width() - 2 * line->x();
        EXPECT_LE(line->width(), room);
        ASSERT_EQ(line->fontMetrics().horizontalAdvance(path) <= room, c.fits) << "room " << room;
        const QString shown = line->shownText();
        if (c.fits) {
            EXPECT_EQ(shown, path);
            EXPECT_TRUE(line->toolTip().isEmpty());
        } else {
            EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
            EXPECT_TRUE(shown.startsWith(path.left(8))) << shown.toStdString();
            EXPECT_TRUE(shown.endsWith("/zvmm.dat")) << shown.toStdString();
            EXPECT_LE(line->fontMetrics().horizontalAdvance(shown), room);
            EXPECT_EQ(line->toolTip(), path);
        }
        EXPECT_FALSE(dialog.isNull());
    }
}

TEST(Form2, APasswordFolderThatCannotBeEnteredLocksUntilTheMasterPassword) {
    PasswordFixture f;
    f.storePassword(makePasswordHash("abc")->toLatin1());
    const QByteArray folder = QFile::encodeName(f.folder.file("config"));
    const QByteArray top = QFile::encodeName(f.folder.path());
    ASSERT_EQ(::chmod(folder.constData(), 0), 0);
    // Others may pass through the test's folder, as through a home folder.
    ASSERT_EQ(::chmod(top.constData(), 0711), 0);
    {
        FileModesApply modes(true);
        if (!modes.active()) {
            ::chmod(folder.constData(), 0700);
            GTEST_SKIP() << "file modes cannot be made to apply here";
        }
        ASSERT_TRUE(f.start());
        EXPECT_TRUE(f.gridLocked());
        EXPECT_TRUE(f.closeRefused());
        // The start names the file and why it cannot be used.
        ASSERT_EQ(f.form->startupReports.size(), 1);
        EXPECT_TRUE(f.form->startupReports[0].startsWith(
            u8("密码文件“%1”不能使用（无法进入它所在的文件夹）").arg(f.passwordFile())))
            << f.form->startupReports[0].toStdString();
        QPointer<Form2> dialog = f.open();
        ASSERT_NE(dialog, nullptr);
        // No new password can be set over the one that cannot be read.
        EXPECT_EQ(dialog->windowTitle(), u8("密码校验"));
        PasswordFixture::type(dialog, "abc");
        EXPECT_EQ(dialog->Label1[1]->text(), u8("有主密码才具有设置参数和关闭程序的权限。"));
        PasswordFixture::type(dialog, kMaster);
        PasswordFixture::settle();
        f.form->Timer2_Timer();
        EXPECT_FALSE(f.gridLocked());
    }
    ::chmod(folder.constData(), 0700);
}

TEST(Form2, TheEntryBoxTakesNoMoreThanTheHashingCanUse) {
    PasswordFixture f;
    ASSERT_TRUE(f.start());
    QPointer<Form2> dialog = f.open();
    ASSERT_NE(dialog, nullptr);
    const QByteArray typed(600, 'a');
    PasswordFixture::type(dialog, typed.constData());
    EXPECT_EQ(dialog->Label1[0]->text(), u8("　　为了确保输入的密码准确无误，请在下框中将"));
    PasswordFixture::type(dialog, typed.constData());
    EXPECT_EQ(dialog->Label1[0]->text(), u8("　　密码设定成功！以后每次修改数据或关闭本软"));
    const PasswordFileContent stored = readPasswordFile(f.passwordFile());
    ASSERT_EQ(stored.status, PasswordFileContent::Status::Record);
    EXPECT_TRUE(passwordMatches(QString(128, 'a'), stored.record));
}

} // namespace
