// The real zv under a private X server: a password set through the dialog with the keyboard locks the next
// start until the same password is typed again.
#include "common/gbk.h"
#include "common/utf8_text.h"
#include "common/weekday.h"
#include "tests/e2e/program_folder.h"
#include "tests/e2e/sound_servers.h"
#include "tests/e2e/x_desktop.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>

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

} // namespace
