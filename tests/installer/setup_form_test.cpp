/*
 * Tests the installer window and its start-up: the layout after load, the folder-name check after
 * a failed probe, browsing, focus moves, filling in the unit name from an earlier installation,
 * the start button's input checks, the single-instance Main, and the close box. Each test builds a
 * fresh SetupFixture, so the fake messages, picker calls, folder-making calls and end calls start
 * out empty. The tests then compare those records with the expected texts, titles, icons, focus
 * and folders on disk.
 */
#include "common/utf8_text.h"
#include "installer/installer_picture.h"
#include "installer/setup_main.h"
#include "platform/single_instance.h"
#include "tests/installer/setup_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace setup;

namespace {

// The colour the widget's palette gives to text in the WindowText role.
QColor textColour(const QWidget* w) {
    return w->palette().color(QPalette::WindowText);
}

TEST(SetupWindow, LoadLaysOutTheWindowWithTheDefaultFolder) {
    SetupFixture f;
    ASSERT_TRUE(f.load());
    Form1& w = *f.form;
    EXPECT_EQ(w.windowTitle(), u8("安装《Belvora》"));
    EXPECT_EQ(w.probeFailed, 0);
    EXPECT_EQ(w.installing, 0);
    EXPECT_EQ(w.installStep, 0);
    EXPECT_EQ(w.autoStart, 0);
    EXPECT_EQ(w.winDir, f.home.file(".config/belvora"));
    EXPECT_EQ(w.ui.Text1->text(), f.defaultFolder());
    // The cursor is expected at the end of the default path.
    EXPECT_EQ(w.ui.Text1->cursorPosition(), w.ui.Text1->text().size());
    EXPECT_TRUE(w.ui.Text2->text().isEmpty());
    EXPECT_EQ(w.focusWidget(), w.ui.Text2);
    EXPECT_EQ(w.ui.Command1[0]->text(), u8("开始安装"));
    EXPECT_EQ(w.ui.Command1[1]->text(), u8("取消安装"));
    EXPECT_EQ(w.ui.Command2->text(), u8("浏 览"));
    EXPECT_EQ(w.ui.Label1->text(), u8("开机自动运行本软件"));
    EXPECT_EQ(w.ui.Label3->text(), u8("　　安装程序将检查播放声音所需的组件，缺少时会给出提示。"));
    EXPECT_EQ(textColour(w.ui.Label3), QColor(255, 0, 0));
    EXPECT_EQ(textColour(w.ui.Label2), QColor(255, 255, 0));
    EXPECT_TRUE(w.ui.Text3->text().isEmpty());
    EXPECT_TRUE(w.ui.Text3->isReadOnly());
    EXPECT_EQ(w.ui.Timer1->interval(), 50);
    EXPECT_EQ(w.ui.Timer1->timerType(), Qt::PreciseTimer);
    EXPECT_FALSE(w.ui.Timer1->isActive());

    // Placement in the picture's 12000 x 9000 units over 800 x 600 pixels (15 units a pixel).
    EXPECT_EQ(w.ui.Picture1->size(), QSize(800, 600));
    // The window takes exactly the picture's size.
    EXPECT_EQ(w.size(), QSize(800, 600));
    // Text1 sits 50 units past Label2's right edge. 50 / 15 is about 3.3 pixels, and 1.5 pixels
    // are allowed for rounding.
    EXPECT_NEAR(w.ui.Text1->x(), w.ui.Label2->geometry().right() + 1 + 50 / 15.0, 1.5);
    // 3400 / 15 = 226.67, which rounds to 227.
    EXPECT_EQ(w.ui.Text1->y(), 227); // 3400 units
    EXPECT_NEAR(w.ui.Text1->width(), 4750 / 15.0, 1);
    EXPECT_EQ(w.ui.Text2->x(), w.ui.Text1->x());
    EXPECT_EQ(w.ui.Text2->geometry().right(), w.ui.Command2->geometry().right());
    // 4000 / 15 = 266.67 rounds to 267, and 6600 / 15 = 440.
    EXPECT_EQ(w.ui.Command1[0]->geometry().topLeft(), QPoint(267, 440)); // 4000, 6600 units
    // 9800 / 15 is about 653.3 pixels.
    EXPECT_NEAR(w.ui.Command1[1]->x(), 9800 / 15.0, 1);
    // The tick's bottom lines up with the start button's.
    EXPECT_NEAR(w.ui.Text3->geometry().bottom(), w.ui.Command1[0]->geometry().bottom(), 1);
    // The caption Label1 lies to the right of the tick box Text3.
    EXPECT_GT(w.ui.Label1->x(), w.ui.Text3->geometry().right());
}

TEST(SetupWindow, FailedProbeSendsTheInstallersFolderNameThroughItsCheck) {
    struct Case {
        const char* folder;
        bool probe;
        const char* message; // nullptr: the window loads
    };
    // The control-character folder is split into two literals so the following "b" is not read as
    // part of the hex escape.
    const Case cases[] = {
        {"/opt/belvora-6.8/setup-pkg", false, nullptr},
        {"/home/u/下载/belvora", false,
         "安装文件所处的文件夹或上级文件夹的名称中含有中文，这样可能导致安装失败，请修改后再安装！"},
        {"/home/u/a\x7f"
         "b",
         false,
         "安装文件所处的文件夹和上级文件夹的名称应由字母数字组成，否则可能导致安装失败，请修改后再安装！"},
        // After a successful probe no check is made.
        {"/home/u/下载/belvora", true, nullptr},
    };
    for (const Case& c : cases) {
        SetupFixture f;
        f.packageFolder = u8(c.folder);
        f.probeSucceeds = c.probe;
        const bool loaded = f.load();
        // probeFailed is -1 whenever the probe fails, even when the folder passes the check and
        // the window loads.
        EXPECT_EQ(f.form->probeFailed, c.probe ? 0 : -1);
        if (!c.message) {
            EXPECT_TRUE(loaded) << c.folder;
            EXPECT_TRUE(f.messages.shown.empty()) << c.folder;
            continue;
        }
        EXPECT_FALSE(loaded) << c.folder;
        ASSERT_EQ(f.messages.shown.size(), 1u) << c.folder;
        EXPECT_EQ(f.messages.shown[0].text, u8(c.message));
        EXPECT_EQ(f.messages.shown[0].title, u8("安装提示"));
        EXPECT_EQ(f.messages.shown[0].icon, MessageIcon::None);
    }
}

// With no answers queued, the fake picker acts as a cancel: the path and caption stay. A queued
// answer replaces the path and resets the caption to the start caption.
TEST(SetupWindow, BrowseReplacesThePathOnlyWhenAFolderIsChosen) {
    SetupFixture f;
    ASSERT_TRUE(f.load());
    Form1& w = *f.form;
    // The caption is set to the overwrite caption so the test can see whether browsing resets it.
    w.ui.Command1[0]->setText(u8("覆盖安装"));
    QTest::mouseClick(w.ui.Command2, Qt::LeftButton);
    ASSERT_EQ(f.picker.calls.size(), 1u);
    EXPECT_EQ(f.picker.calls[0].title, u8("请选择目录"));
    EXPECT_EQ(f.picker.calls[0].owner, &w);
    EXPECT_EQ(w.ui.Text1->text(), f.defaultFolder());
    EXPECT_EQ(w.ui.Command1[0]->text(), u8("覆盖安装"));

    f.picker.answers.push_back(QStringLiteral("/srv/bells"));
    w.Command2_Click();
    EXPECT_EQ(w.ui.Text1->text(), QStringLiteral("/srv/bells"));
    EXPECT_EQ(w.ui.Command1[0]->text(), u8("开始安装"));
}

// The window is shown and made active because QApplication::focusWidget only reports focus in the
// active window.
TEST(SetupWindow, TickCaptionPictureAndEnterMoveTheFocusAsDesigned) {
    SetupFixture f;
    ASSERT_TRUE(f.load());
    Form1& w = *f.form;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    // Clicking the caption ticks the box, sets autoStart to 1 and passes focus to the start
    // button; clicking the box itself clears both.
    QTest::mouseClick(w.ui.Label1, Qt::LeftButton);
    EXPECT_EQ(w.ui.Text3->text(), u8("√"));
    EXPECT_EQ(w.autoStart, 1);
    EXPECT_EQ(QApplication::focusWidget(), w.ui.Command1[0]);
    QTest::mouseClick(w.ui.Text3, Qt::LeftButton);
    EXPECT_TRUE(w.ui.Text3->text().isEmpty());
    EXPECT_EQ(w.autoStart, 0);
    EXPECT_EQ(QApplication::focusWidget(), w.ui.Command1[0]);

    // A click low on the left of the picture is expected to focus the path box, and Return in the
    // path box moves focus to the start button.
    QTest::mouseClick(w.ui.Picture1, Qt::LeftButton, {}, QPoint(50, 550));
    EXPECT_EQ(QApplication::focusWidget(), w.ui.Text1);
    QTest::keyClick(w.ui.Text1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.ui.Command1[0]);
}

// The zv.log under the default folder marks an earlier installation. Its first quoted field
// becomes the unit name when the window first shows, and the caption switches to the overwrite
// caption.
TEST(SetupWindow, EarlierInstallationFillsTheUnitNameWhenTheWindowFirstShows) {
    SetupFixture f;
    TempFolder old;
    f.home.makeFolder("Belvora/music");
    f.home.makeFolder("Belvora/table");
    f.home.write("Belvora/zv", "bin");
    f.home.write("Belvora/zv.log",
                 gbkBytes(u8("\"东方红小学\",\"/c\",\"/d\",\"/s\",\"/p\",2,3,0,0,0,0,0,0,1\r\n")));
    ASSERT_TRUE(f.load());
    Form1& w = *f.form;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(QApplication::focusWidget(), w.ui.Text2);
    EXPECT_EQ(w.ui.Text2->text(), u8("东方红小学"));
    // The unit name has five characters, so the cursor ends at 5.
    EXPECT_EQ(w.ui.Text2->cursorPosition(), 5);
    EXPECT_EQ(w.ui.Command1[0]->text(), u8("覆盖安装"));

    // Editing the path is only a hint change: the unit name stays.
    QTest::keyClick(w.ui.Text1, Qt::Key_Backspace);
    EXPECT_EQ(w.ui.Command1[0]->text(), u8("开始安装"));
    EXPECT_EQ(w.ui.Text2->text(), u8("东方红小学"));

    // An empty first item still counts as an earlier installation.
    f.home.write("Belvora/zv.log", "\"\",\"/c\",\"/d\",\"/s\",\"/p\",0,1\r\n");
    // Restores the path so it names the folder holding zv.log again, then calls the focus handler
    // directly.
    w.ui.Text1->setText(f.defaultFolder());
    w.Text2_GotFocus();
    EXPECT_TRUE(w.ui.Text2->text().isEmpty());
    EXPECT_EQ(w.ui.Command1[0]->text(), u8("覆盖安装"));
}

// With no zv.log under the path, gaining focus keeps what the user typed and the start caption.
TEST(SetupWindow, NoEarlierInstallationLeavesTheUnitBoxAlone) {
    SetupFixture f;
    ASSERT_TRUE(f.load());
    f.form->ui.Text2->setText(u8("实验小学"));
    f.form->Text2_GotFocus();
    EXPECT_EQ(f.form->ui.Text2->text(), u8("实验小学"));
    EXPECT_EQ(f.form->ui.Command1[0]->text(), u8("开始安装"));
}

// The start button's checks: each refusal names its problem, puts the focus back and starts nothing.
TEST(StartCommand, InputChecksRefuseWithTheirMessages) {
    // Root can write anywhere, so the fake below refuses some folders for root in place of the
    // file system.
    const bool root = ::geteuid() == 0;
    // The root-path case relies on /Belvora being absent, so the test is skipped where it exists.
    if (QFileInfo::exists(QStringLiteral("/Belvora"))) {
        GTEST_SKIP() << "/Belvora exists on this machine";
    }
    struct Case {
        const char* label;
        QString path; // "<home>" stands for the temporary home
        QString unit;
        const char* text;
        const char* title;
        MessageIcon icon;
        bool focusOnUnit;
    };
    const char* kInvalid = "安装路径不合法，修改正确后再安装！";
    const char* kUnstorablePath =
        "安装路径中含有不能保存的字符（双引号、换行或GBK编码不支持的字符），请修改后再安装！";
    const char* kIllegal = "输入的路径非法，请修正后再安装！";
    const QString unit = u8("实验小学");
    // Unit problems return focus to the unit box. Format problems use the Critical icon, while
    // folder-making refusals use no icon.
    const Case cases[] = {
        {"empty unit", "<home>/a", "", "单位名称不能为空！", "操作提示", MessageIcon::Critical, true},
        {"blank unit", "<home>/a", "   ", "单位名称不能为空！", "操作提示", MessageIcon::Critical, true},
        {"three characters", "<home>/a", u8(" 实验小 "), "单位名称太简单，请输入完整！", "操作提示",
         MessageIcon::Critical, true},
        {"quote in unit", "<home>/a", u8("实验\"小学"),
         "单位名称中含有不能保存的字符（双引号、换行或GBK编码不支持的字符），请修改后再安装！", "操作提示",
         MessageIcon::Critical, true},
        {"empty path", "", unit, "请先输入安装目标路径！", "输入提示", MessageIcon::Critical, false},
        {"blank path", "   ", unit, kInvalid, "错误提示", MessageIcon::Critical, false},
        {"relative path", "Belvora", unit, kInvalid, "错误提示", MessageIcon::Critical, false},
        {"tilde path", "~/Belvora", unit, kInvalid, "错误提示", MessageIcon::Critical, false},
        {"quote in path", "<home>/a\"b", unit, kUnstorablePath, "错误提示", MessageIcon::Critical, false},
        {"line break in path", "<home>/a\nb", unit, kUnstorablePath, "错误提示", MessageIcon::Critical,
         false},
        {"missing top folder", "/belvora-no-such-top-folder/abc", unit,
         "所选安装盘不存在或不可用，请选择存在且可用的安装盘安装！", "错误提示", MessageIcon::None, false},
        {"read-only target", "<home>/ro/Belvora", unit, kIllegal, "错误提示", MessageIcon::None, false},
        {"root path", "/", unit, kIllegal, "错误提示", MessageIcon::None, false},
        {"file in the way", "<home>/file/Belvora", unit, kIllegal, "错误提示", MessageIcon::None, false},
    };
    // Each row gets a fresh fixture, so exactly one box is expected.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SetupFixture f;
        // "ro" serves the read-only row and the plain file "file" serves the file-in-the-way row.
        f.home.makeFolder("ro");
        f.home.write("file", "x");
        QStringList asked;
        // Root may write anywhere, so the read-only folder and the root are refused by the fake.
        f.makeFolder = [&](const QString& p) {
            asked << p;
            if (p == QStringLiteral("/Belvora") || (root && p.startsWith(f.home.file("ro")))) {
                return p == QStringLiteral("/Belvora") ? EACCES : EROFS;
            }
            return makeFolderWithMkdir(p);
        };
        // Owner read and execute only, so an ordinary user cannot make folders inside ro.
        QFile::setPermissions(f.home.file("ro"), QFile::ReadOwner | QFile::ExeOwner);
        ASSERT_TRUE(f.load());
        QString path = c.path;
        path.replace(QStringLiteral("<home>"), f.home.path());

        EXPECT_FALSE(f.start(path, c.unit));
        ASSERT_EQ(f.messages.shown.size(), 1u);
        EXPECT_EQ(f.messages.shown[0].text, u8(c.text));
        EXPECT_EQ(f.messages.shown[0].title, u8(c.title));
        EXPECT_EQ(f.messages.shown[0].icon, c.icon);
        EXPECT_EQ(f.messages.shown[0].buttons, MessageButtons::Ok);
        EXPECT_EQ(f.form->focusWidget(), c.focusOnUnit ? f.form->ui.Text2 : f.form->ui.Text1);
        EXPECT_NE(f.form->cursor().shape(), Qt::WaitCursor);
        EXPECT_EQ(f.form->installing, 0);
        EXPECT_EQ(f.form->installStep, 0);
        // "a" is never made, not even for the unit rows whose path is <home>/a, so each refusal
        // comes before any folder is made.
        EXPECT_FALSE(f.home.exists("a"));
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/belvora-no-such-top-folder")));
        // For "/", exactly one folder is requested, /Belvora, and the refusal stops the chain
        // there.
        if (QString(c.label) == QStringLiteral("root path")) {
            EXPECT_EQ(asked, QStringList{QStringLiteral("/Belvora")});
        }
        // Write permission is restored so the temporary folder can be cleaned up and checked.
        QFile::setPermissions(f.home.file("ro"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_FALSE(f.home.exists("ro/Belvora"));
    }
}

// The running-program check comes before any folder is made, so "new" is absent. Once the flag is
// cleared and the fake's history is emptied, the same path starts without a message.
TEST(StartCommand, RunningMainProgramIsReportedBeforeAnythingIsMade) {
    SetupFixture f;
    f.programRunning = true;
    ASSERT_TRUE(f.load());
    EXPECT_FALSE(f.start(f.home.file("new/Belvora")));
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].text, u8("检测到要安装的软件正在运行,请先关闭再进行安装！"));
    EXPECT_EQ(f.messages.shown[0].title, u8("错误提示"));
    EXPECT_FALSE(f.home.exists("new"));
    EXPECT_EQ(f.form->installStep, 0);

    f.programRunning = false;
    f.messages.shown.clear();
    EXPECT_TRUE(f.start(f.home.file("new/Belvora")));
    EXPECT_TRUE(f.messages.shown.empty());
}

// Surrounding spaces and the doubled trailing slash are dropped from the path, and the unit name
// is trimmed. The existing folder "a" and its file are kept while "b" and "c" are made.
TEST(StartCommand, AcceptedInputMakesTheFolderChainAndStartsTheSequence) {
    SetupFixture f;
    f.home.makeFolder("a");
    f.home.write("a/keep", "x");
    ASSERT_TRUE(f.load());
    ASSERT_TRUE(
        f.start(QStringLiteral("  ") + f.home.file("a/b/c//") + QStringLiteral(" "), u8("  实验小学  ")));
    EXPECT_TRUE(f.messages.shown.empty());
    EXPECT_TRUE(QFileInfo(f.home.file("a/b/c")).isDir());
    EXPECT_TRUE(f.home.exists("a/keep"));
    EXPECT_EQ(f.form->installPath, f.home.file("a/b/c"));
    EXPECT_EQ(f.form->unitName, u8("实验小学"));
    EXPECT_EQ(f.form->installing, 1);
    EXPECT_EQ(f.form->cursor().shape(), Qt::WaitCursor);
}

// The first Main holds the lock, shows the window, starts its timer and sends one close request. A
// second instance on the same lock file gets one information box, and neither the window factory
// nor the close request is called for it.
TEST(SetupMain, SecondCopyIsRefusedAndTheFirstAsksTheProgramToClose) {
    QTemporaryDir dir;
    const QString lockPath = dir.filePath("setup.lock");
    SetupFixture f;
    SingleInstance first(lockPath);
    int closeRequests = 0;
    auto form = Main(
        first, f.messages, [&] { ++closeRequests; },
        [&] {
            f.makeForm();
            // form is declared after f, so it is destroyed first, and the lambdas it holds never
            // outlive the fixture.
            return std::move(f.form);
        });
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->ui.Timer1->isActive());
    EXPECT_EQ(closeRequests, 1);
    EXPECT_TRUE(f.messages.shown.empty());

    SingleInstance second(lockPath);
    FakeMessages messages;
    bool made = false;
    auto refused = Main(
        second, messages, [&] { ++closeRequests; },
        [&] {
            made = true;
            return std::unique_ptr<Form1>();
        });
    EXPECT_FALSE(refused);
    EXPECT_FALSE(made);
    EXPECT_EQ(closeRequests, 1);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, u8("该软件已经在运行。"));
    EXPECT_EQ(messages.shown[0].title, u8("系统提示"));
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Information);
    EXPECT_TRUE(first.held());
}

// A failed probe from a folder with Chinese characters makes Main return no window after a single
// box.
TEST(SetupMain, FolderNameRefusalEndsBeforeTheWindowShows) {
    QTemporaryDir dir;
    SetupFixture f;
    f.probeSucceeds = false;
    f.packageFolder = u8("/home/u/下载/pkg");
    SingleInstance instance(dir.filePath("setup.lock"));
    auto form = Main(instance, f.messages, {}, [&] {
        f.makeForm();
        return std::move(f.form);
    });
    EXPECT_FALSE(form);
    EXPECT_EQ(f.messages.shown.size(), 1u);
}

// Closing during an install calls the end hook once and shows no box.
TEST(SetupWindow, CloseBoxEndsTheInstallerWithoutAQuestion) {
    SetupFixture f;
    ASSERT_TRUE(f.load());
    ASSERT_TRUE(f.start(f.home.file("Belvora")));
    f.form->show();
    f.form->close();
    EXPECT_EQ(f.endCalls, 1);
    EXPECT_TRUE(f.messages.shown.empty());
}

} // namespace
