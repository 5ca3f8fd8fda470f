// The real zv under a private X server: a password set through the dialog with the keyboard locks the next
// start until the same password is typed again; a password file that cannot be used is named at the start
// and answered with what is true.
#include "common/gbk.h"
#include "common/password_record.h"
#include "common/utf8_text.h"
#include "common/weekday.h"
#include "platform/fonts.h"
#include "tests/e2e/program_folder.h"
#include "tests/e2e/shown_text.h"
#include "tests/e2e/sound_servers.h"
#include "tests/e2e/window_manager.h"
#include "tests/e2e/x_desktop.h"
#include "tests/fixtures/child_processes.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStringList>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utility>

namespace {

// Points of the main window's client area, from its own scale of 8752 x 8640 units over 712 x 502 pixels.
QPoint unitsToPixels(double x, double y) {
    return {static_cast<int>(x * 712 / 8752), static_cast<int>(y * 502 / 8640)};
}
// An empty spot of the background, below the top strip and above the weekday labels.
const QPoint kBackground = unitsToPixels(4500, 1650);
// The middle of the first grid row's name box.
const QPoint kFirstName = unitsToPixels(250 + 580, 2950 + 205);

const char* const kMainTitle = "实验小学Belvora(第一套作息时间)";
// A master password of the tests' own, named in the options file.
const char* const kMaster = "Test-Master-7";

unsigned modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

bool waitForFile(const QString& path, int ms) {
    QElapsedTimer t;
    t.start();
    while (!QFileInfo::exists(path) && t.elapsed() < ms) {
        QThread::msleep(50);
    }
    return QFileInfo::exists(path);
}

void writeFile(const QString& path, const QByteArray& bytes) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// What the screen shows of the window once it has the keyboard and its drawing has settled.
QImage settledLook(XDesktop& desk, unsigned long window) {
    desk.focus(window);
    QImage before = desk.grab(window);
    for (int i = 0; i < 30; ++i) {
        QThread::msleep(100);
        const QImage now = desk.grab(window);
        if (!now.isNull() && now == before) {
            return now;
        }
        before = now;
    }
    return {};
}

// Whether the dialog's entry box shows typed characters: the stars of the entry are its only red.
bool showsTyping(XDesktop& desk, unsigned long dialog) {
    const QImage shot = desk.grab(dialog);
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb p = shot.pixel(x, y);
            if (qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80) {
                return true;
            }
        }
    }
    return false;
}

// Types an entry into the dialog and presses Enter; true once the entry was taken and the box emptied
// for the next, which the dialog does when it has answered.
bool enterIntoDialog(XDesktop& desk, unsigned long dialog, const char* entry) {
    desk.focus(dialog);
    desk.type(QString::fromLatin1(entry));
    QElapsedTimer t;
    t.start();
    while (!showsTyping(desk, dialog) && t.elapsed() < 5000) {
        QThread::msleep(50);
    }
    desk.key("Return");
    while (showsTyping(desk, dialog) && t.elapsed() < 15000) {
        QThread::msleep(50);
    }
    return !showsTyping(desk, dialog);
}

// The password dialog's two message lines as the screen shows them, in their colour.
std::pair<QString, QString> dialogLines(XDesktop& desk, unsigned long dialog) {
    const QStringList firstLines = {
        u8("　　请在下框中输入密码。只有输入正确的密码，"),
        u8("　　密码文件不能使用，保存的密码无法读出。只"),
        u8("　　输入的密码不正确，请再次输入密码。你有三"),
        u8("　　三次输入的密码都不正确，你没有获得修改数"),
    };
    const QStringList secondLines = {
        u8("才具有设置参数和关闭程序的权限。"),     u8("有主密码才具有设置参数和关闭程序的权限。"),
        u8("次输入的机会，这是第2 次。"),           u8("次输入的机会，这是第3 次。"),
        u8("据和关闭软件的权限，请点“返回”退出。"),
    };
    const QFont font = songFont(9);
    const QColor colour(0, 255, 255);
    const QImage shot = desk.grab(dialog);
    // The lines lie in the upper half, above the entry box.
    const QRect area(0, 0, shot.width(), shot.height() / 2);
    return {readShownText(shot, area, firstLines, font, colour).text,
            readShownText(shot, area, secondLines, font, colour).text};
}

class PasswordLock : public ::testing::Test {
protected:
    void SetUp() override {
        if (!soundToolsAvailable()) {
            GTEST_SKIP() << "Xvfb or pulseaudio is not installed";
        }
        if (QTime::currentTime() > QTime(23, 58)) {
            GTEST_SKIP() << "too close to midnight";
        }
        ASSERT_TRUE(x_.start()) << x_.error().toStdString();
        ASSERT_TRUE(sound_.start()) << sound_.error().toStdString();
        // Every weekday has a table, so saving makes no offer to fill empty ones.
        for (int d = 1; d <= 7; ++d) {
            QFile table(folder_.file(QStringLiteral("table/zvfil%1%2.txt").arg(d).arg(0)));
            ASSERT_TRUE(table.open(QIODevice::WriteOnly));
            table.write(gbk::encode(
                QStringLiteral("\"%1\"\r\n\"%2\",\"0:00:01\",\"tone.wav\",\"1\",\"100\",\"%3\"\r\n")
                    .arg(folder_.file("music"), u8("早读"), folder_.file("music/"))));
        }
    }
    void TearDown() override {
        if (zv_.state() != QProcess::NotRunning) {
            zv_.kill();
            zv_.waitForFinished(3000);
        }
    }

    unsigned long startZv(XDesktop& desk) {
        QProcessEnvironment env = folder_.desktopEnvironment(x_.display());
        sound_.addClientEnvironment(env);
        folder_.start(zv_, env);
        const unsigned long main = desk.waitForWindow(u8(kMainTitle), 15000);
        EXPECT_NE(main, 0u) << zv_.readAllStandardError().toStdString();
        // The first status tick has run once the window shows.
        QThread::msleep(800);
        return main;
    }
    // Opens the password dialog as the user does, with a double click on the background.
    unsigned long openDialog(XDesktop& desk, unsigned long main, const char* caption) {
        desk.doubleClick(desk.geometry(main).topLeft() + kBackground);
        const unsigned long dialog = desk.waitForWindow(u8(caption), 5000);
        EXPECT_NE(dialog, 0u) << caption;
        if (dialog != 0) {
            desk.focus(dialog);
        }
        return dialog;
    }
    void typeIntoFirstName(XDesktop& desk, unsigned long main, const char* text) {
        desk.focus(main);
        desk.click(desk.geometry(main).topLeft() + kFirstName);
        desk.key("End");
        desk.type(QString::fromLatin1(text));
    }
    // What a box of the programs with the title and the text looks like on this screen, shown by a
    // program of the test's own in the same environment as zv.
    QImage boxShowing(XDesktop& desk, const QString& title, const QString& text) {
        QProcessEnvironment env = folder_.environment();
        const QProcessEnvironment desktop = folder_.desktopEnvironment(x_.display());
        for (const QString& key : desktop.keys()) {
            env.insert(key, desktop.value(key));
        }
        QProcess shower;
        shower.setProcessEnvironment(env);
        endWithTheTest(shower);
        shower.start(QStringLiteral(MESSAGE_BOX_BINARY), {title, text});
        if (!shower.waitForStarted(5000)) {
            return {};
        }
        const unsigned long box = desk.waitForWindow(title, 10000);
        const QImage look = box != 0 ? settledLook(desk, box) : QImage();
        shower.kill();
        shower.waitForFinished(3000);
        return look;
    }
    QString todaysTable() {
        QFile table(folder_.file(
            QStringLiteral("table/zvfil%1%2.txt").arg(weekdayNumber(QDate::currentDate())).arg(0)));
        return table.open(QIODevice::ReadOnly) ? gbk::decode(table.readAll()) : QString();
    }

    PrivateXServer x_;
    NullSinkSoundServer sound_;
    ProgramFolder folder_;
    QProcess zv_;
};

TEST_F(PasswordLock, APasswordSetWithTheKeyboardLocksTheNextStartUntilItIsTypedAgain) {
    XDesktop desk(x_.display());
    ASSERT_TRUE(desk.connected());

    // First run: no password, so the dialog sets one; spaces around the entry are no part of it.
    unsigned long main = startZv(desk);
    ASSERT_NE(main, 0u);
    unsigned long dialog = openDialog(desk, main, "密码设定");
    ASSERT_NE(dialog, 0u);
    desk.type("  Bell 2026  ");
    desk.key("Return");
    desk.type("Bell 2026");
    desk.key("Return");
    // The success message comes once the password is hashed and stored; then OK closes the dialog.
    const QString passwordFile = folder_.file("config/zvmm.dat");
    ASSERT_TRUE(waitForFile(passwordFile, 10000));
    QThread::msleep(300);
    desk.key("Return");
    ASSERT_TRUE(desk.waitForNoWindow(u8("密码设定"), 5000));
    QFile stored(passwordFile);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QByteArray record = stored.readAll();
    EXPECT_TRUE(record.startsWith("\"$y$")) << record.toStdString();
    EXPECT_FALSE(record.contains("Bell"));
    EXPECT_EQ(modeOf(passwordFile), 0600u);
    // This run stays unlocked: the close box ends it.
    desk.requestClose(main);
    ASSERT_TRUE(zv_.waitForFinished(10000));
    EXPECT_EQ(zv_.exitCode(), 0);

    // Second run: locked. Typing into the grid does nothing and the close box is refused.
    main = startZv(desk);
    ASSERT_NE(main, 0u);
    typeIntoFirstName(desk, main, "LOCK");
    desk.requestClose(main);
    EXPECT_FALSE(zv_.waitForFinished(1500));
    EXPECT_TRUE(desk.isShown(main));

    // The right password unlocks the grid and closing, at the next status tick.
    dialog = openDialog(desk, main, "密码校验");
    ASSERT_NE(dialog, 0u);
    // The dialog has no close box; a close from the window system leaves it open.
    desk.requestClose(dialog);
    QThread::msleep(500);
    EXPECT_TRUE(desk.isShown(dialog));
    desk.focus(dialog);
    desk.type("Bell 2026");
    desk.key("Return");
    ASSERT_TRUE(desk.waitForNoWindow(u8("密码校验"), 5000));
    QThread::msleep(800);
    typeIntoFirstName(desk, main, "OPEN");
    desk.requestClose(main);
    // The edit is asked about, saved with Yes, and its success confirmed; then the program ends.
    for (int box = 0; box < 2; ++box) {
        const unsigned long message = desk.waitForWindow(u8("操作提示"), 5000);
        ASSERT_NE(message, 0u) << "message " << box;
        desk.focus(message);
        desk.key("Return");
        ASSERT_TRUE(desk.waitUntilGone(message, 5000)) << "message " << box;
    }
    ASSERT_TRUE(zv_.waitForFinished(10000));
    EXPECT_EQ(zv_.exitCode(), 0);
    const QString table = todaysTable();
    EXPECT_TRUE(table.contains(u8("早读OPEN"))) << table.toStdString();
    EXPECT_FALSE(table.contains("LOCK"));
}

TEST_F(PasswordLock, APasswordFileThatCannotBeUsedIsNamedAtTheStartAndOnlyTheMasterPasswordOpens) {
    if (!WindowManager::available()) {
        GTEST_SKIP() << "the window manager is not installed";
    }
    WindowManager wm;
    ASSERT_TRUE(wm.start(x_.display())) << wm.error().toStdString();
    XDesktop desk(x_.display());
    ASSERT_TRUE(desk.connected());
    // The verifier of the right password, followed by junk past 1 MiB; a master password of the test's own.
    const QString passwordFile = folder_.file("config/zvmm.dat");
    QByteArray stored = "\"" + makePasswordHash("Bell 2026")->toLatin1() + "\"\r\n";
    stored += QByteArray(1024 * 1024, 'j');
    writeFile(passwordFile, stored);
    writeFile(folder_.file("config/belvora/belvora.conf"),
              "[password]\nmaster=" + makePasswordHash(kMaster)->toLatin1() + "\n");

    // The start names the file in its box, beside nothing else.
    const unsigned long main = startZv(desk);
    ASSERT_NE(main, 0u);
    const unsigned long box = desk.waitForWindow(u8("错误提示"), 5000);
    ASSERT_NE(box, 0u);
    const QImage shownBox = settledLook(desk, box);
    desk.focus(box);
    desk.key("Return");
    ASSERT_TRUE(desk.waitUntilGone(box, 5000));
    const QString report =
        u8("密码文件“%1”不能使用（文件太大，超过了1 MiB），其中保存的密码无法读出：软件保持锁定，"
           "只有主密码才具有设置参数和关闭程序的权限。")
            .arg(passwordFile);
    const QImage wantedBox = boxShowing(desk, u8("错误提示"), report);
    ASSERT_FALSE(shownBox.isNull() || wantedBox.isNull());
    if (shownBox != wantedBox) {
        const QString shownPath = QDir::temp().filePath("password_file_box_shown.png");
        const QString wantedPath = QDir::temp().filePath("password_file_box_wanted.png");
        shownBox.save(shownPath);
        wantedBox.save(wantedPath);
        ADD_FAILURE() << "the box does not show " << report.toStdString() << ": it is in "
                      << shownPath.toStdString() << ", the box of that text in " << wantedPath.toStdString();
    }

    // The right password is answered with what is true, and no try counts: the third is answered alike.
    const unsigned long dialog = openDialog(desk, main, "密码校验");
    ASSERT_NE(dialog, 0u);
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        ASSERT_TRUE(enterIntoDialog(desk, dialog, "Bell 2026"));
        if (attempt == 2) {
            continue;
        }
        const auto [line1, line2] = dialogLines(desk, dialog);
        EXPECT_TRUE(line1 == u8("　　密码文件不能使用，保存的密码无法读出。只"))
            << "reads " << line1.toStdString();
        EXPECT_TRUE(line2 == u8("有主密码才具有设置参数和关闭程序的权限。"))
            << "reads " << line2.toStdString();
    }
    EXPECT_TRUE(desk.isShown(dialog));

    // The master password opens the program: the close box ends it.
    desk.focus(dialog);
    desk.type(QString::fromLatin1(kMaster));
    desk.key("Return");
    ASSERT_TRUE(desk.waitForNoWindow(u8("密码校验"), 10000));
    QThread::msleep(800);
    desk.requestClose(main);
    ASSERT_TRUE(zv_.waitForFinished(10000));
    EXPECT_EQ(zv_.exitCode(), 0);
    QFile after(passwordFile);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), stored);
}

} // namespace
