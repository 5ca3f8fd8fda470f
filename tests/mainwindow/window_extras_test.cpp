// Help, loop play, the dialogs' launchers, the notification area and the maker's pages.
#include "common/utf8_text.h"
#include "dialogs/form5.h"
#include "dialogs/form6.h"
#include "engine/palette.h"
#include "tests/mainwindow/extras_fixture.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

TEST(WindowExtras, TheLoopLabelTogglesItsCaptionAndColourAndKeepsItsRightEdge) {
    ExtrasFixture f;
    ASSERT_TRUE(f.startWithFakes());
    Form1& w = f.w();
    QLabel* loop = w.ui.Label13;
    // exitRight is the exit button's right edge in the window's own units. exitRightPx is the same
    // edge in pixels, where QRect::right() is the last pixel inside the button, not one past it.
    const double exitRight = w.units(w.ui.Command2[6]).right();
    const int exitRightPx = w.ui.Command2[6]->geometry().right();
    // Before any click, the label already shows the colour (100, 100, 250). So the first click is
    // the first change of colour.
    EXPECT_EQ(textColour(loop), QColor(100, 100, 250));

    const struct Step {
        const char* caption;
        int palette;
        bool loopPlay;
    } steps[] = {{"√循环播放", 14, true}, {"循环播放", 9, false}};
    // The two steps run on one window, so the first click switches loop play on and the second
    // switches it back off. Each time, the caption, the palette colour and the loopPlay flag must
    // agree.
    for (const Step& s : steps) {
        QTest::mouseClick(loop, Qt::LeftButton);
        EXPECT_EQ(loop->text(), u8(s.caption));
        EXPECT_EQ(textColour(loop), paletteColour(s.palette));
        EXPECT_EQ(w.playback.loopPlay, s.loopPlay);
        // labelsRestored must stay zero across both clicks.
        EXPECT_EQ(w.status.labelsRestored, 0);
        EXPECT_NEAR(w.units(loop).right(), exitRight, 1e-6) << s.caption;
        // Mapping the point at x = width() gives one past the label's last pixel. So it is
        // compared with exitRightPx + 1, one pixel either way.
        EXPECT_NEAR(loop->mapTo(&w, QPoint(loop->width(), 0)).x(), exitRightPx + 1, 1) << s.caption;
    }
}

TEST(WindowExtras, LockedLabelsTakeNoClicks) {
    ExtrasFixture f;
    // The lock is set before startWithFakes, so the window starts locked.
    f.lockWithPassword();
    ASSERT_TRUE(f.startWithFakes());
    // A click on the loop label and one on the backup label both do nothing: loop play stays off,
    // no backup dialog exists, and the window is not disabled.
    QTest::mouseClick(f.w().ui.Label13, Qt::LeftButton);
    QTest::mouseClick(f.w().ui.Label14[0], Qt::LeftButton);
    EXPECT_FALSE(f.w().playback.loopPlay);
    EXPECT_TRUE(f.extras().form5.isNull());
    EXPECT_TRUE(f.w().isEnabled());
}

TEST(WindowExtras, BackupAndRestoreOpenTheDialogWithTheMainWindowDisabled) {
    // A fresh fixture for each index, so a dialog from the first run cannot be seen by the second.
    // Index 0 is backup: backupMode is true only there, and the dialog's first button takes the
    // matching caption.
    for (int index : {0, 1}) {
        ExtrasFixture f;
        ASSERT_TRUE(f.startWithFakes());
        QTest::mouseClick(f.w().ui.Label14[index], Qt::LeftButton);
        ASSERT_FALSE(f.extras().form5.isNull());
        Form5* dialog = f.extras().form5;
        EXPECT_EQ(f.w().module.backupMode, index == 0);
        EXPECT_EQ(dialog->Command1->text(), index == 0 ? u8("备 份") : u8("恢 复"));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(f.w().isEnabled());
        EXPECT_TRUE(dialog->isEnabled());
        QTest::mouseClick(dialog->Command2, Qt::LeftButton);
        // The dialog is polled with waitUntil rather than checked at once, since form5 may go null
        // after the click has returned. Only then is the main window enabled again.
        EXPECT_TRUE(f.waitUntil([&] { return f.extras().form5.isNull(); }));
        EXPECT_TRUE(f.w().isEnabled());
    }
}

TEST(WindowExtras, TheDateAndTheClockOpenTheLoginDialog) {
    ExtrasFixture f;
    ASSERT_TRUE(f.startWithFakes());
    // The casts give the initialiser list one element type, QWidget*, for the date label and the
    // clock alike.
    for (QWidget* target : {static_cast<QWidget*>(f.w().ui.Label7), static_cast<QWidget*>(f.w().ui.Text11)}) {
        QTest::mouseClick(target, Qt::LeftButton);
        ASSERT_FALSE(f.extras().form6.isNull());
        EXPECT_FALSE(f.w().isEnabled());
        // Command1[2] closes the login dialog, and form6 then goes null.
        QTest::mouseClick(f.extras().form6->Command1[2], Qt::LeftButton);
        EXPECT_TRUE(f.waitUntil([&] { return f.extras().form6.isNull(); }));
        EXPECT_TRUE(f.w().isEnabled());
    }
    // Setting goes to the autostart folder the extras were given, for the program of this folder.
    QTest::mouseClick(f.w().ui.Label7, Qt::LeftButton);
    // Command1[0] writes the autostart entry into the other folder. Its Exec line quotes the path
    // of the program "zv" in the fixture's folder.
    QTest::mouseClick(f.extras().form6->Command1[0], Qt::LeftButton);
    EXPECT_TRUE(f.other.read("autostart/belvora.desktop")
                    .contains(QString("Exec=\"%1\"").arg(f.folder.file("zv")).toUtf8()));
}

TEST(WindowExtras, RunningInTheBackgroundHidesTheWindowBehindAnIconThatBringsItBack) {
    ExtrasFixture f;
    ASSERT_TRUE(f.startWithFakes());
    Form1& w = f.w();
    QTest::mouseClick(w.ui.Label16, Qt::LeftButton);
    // shows counts each time the icon was put up. One click shows it once and hides the window.
    EXPECT_EQ(f.tray.shows, 1);
    EXPECT_EQ(f.tray.tip, u8("Belvora 版本 6.8.8"));
    EXPECT_FALSE(w.isVisible());

    f.tray.click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.isMinimized());
    // Focus may arrive after the click, so it is polled. On failure, the window that had the focus
    // is printed.
    EXPECT_TRUE(f.waitUntil([&] { return QGuiApplication::focusWindow() == w.windowHandle(); }))
        << QGuiApplication::focusWindow();

    // Again: the same one icon, the window hidden again.
    QTest::mouseClick(w.ui.Label16, Qt::LeftButton);
    EXPECT_EQ(f.tray.shows, 2);
    EXPECT_FALSE(w.isVisible());
    f.tray.click();
    EXPECT_TRUE(w.isVisible());
}

TEST(WindowExtras, WithoutANotificationAreaTheWindowIsMinimisedInstead) {
    ExtrasFixture f;
    ASSERT_TRUE(f.startWithFakes());
    // trayAvailable is cleared after start, so the check is made at the click, not at startup.
    f.tray.trayAvailable = false;
    QTest::mouseClick(f.w().ui.Label16, Qt::LeftButton);
    EXPECT_EQ(f.tray.shows, 0);
    EXPECT_TRUE(f.w().isVisible());
    EXPECT_TRUE(f.w().isMinimized());
}

TEST(WindowExtras, HelpOpensTheHelpPageOrSaysWhyNot) {
    {
        ExtrasFixture f;
        ASSERT_TRUE(f.startWithFakes());
        QTest::mouseClick(f.w().ui.Command5, Qt::LeftButton);
        ASSERT_EQ(f.urls.opened.size(), 1u);
        EXPECT_EQ(f.urls.opened[0], QUrl::fromLocalFile(f.helpPage()));
        EXPECT_TRUE(f.messages.shown.empty());
    }
    {
        ExtrasFixture f;
        ASSERT_TRUE(f.startWithFakes());
        f.urls.succeed = false;
        QTest::mouseClick(f.w().ui.Command5, Qt::LeftButton);
        ASSERT_EQ(f.messages.shown.size(), 1u);
        EXPECT_EQ(f.messages.shown[0].title, u8("错误提示"));
        EXPECT_TRUE(f.messages.shown[0].text.contains(f.helpPage()));
    }
    {
        ExtrasFixture f;
        ASSERT_TRUE(f.startWithFakes());
        QFile::remove(f.helpPage());
        QTest::mouseClick(f.w().ui.Command5, Qt::LeftButton);
        EXPECT_TRUE(f.urls.opened.empty());
        ASSERT_EQ(f.messages.shown.size(), 1u);
        EXPECT_EQ(f.messages.shown[0].text, u8("找不到帮助文件“%1”！").arg(f.helpPage()));
        EXPECT_EQ(f.messages.shown[0].title, u8("错误提示"));
    }
}

TEST(WindowExtras, TheMarqueeLettersOpenThePageOfTheirPhase) {
    QUrl helpDownload = QUrl::fromLocalFile("x");
    const struct Case {
        int phase;
        const char* homePage;
        const char* downloadPage;
        const char* opens; // "" nothing, "help", "help#download" or an address
    } cases[] = {
        {0, "https://a.example/", "https://a.example/dl", ""},
        {1, "https://a.example/", "https://a.example/dl", "https://a.example/"},
        {2, "https://a.example/", "https://a.example/dl", "https://a.example/dl"},
        {1, "", "", "help"},
        {2, "", "", "help#download"},
        {2, "", "www.example.org/get", "http://www.example.org/get"},
    };
    for (const Case& c : cases) {
        ExtrasFixture f;
        ASSERT_TRUE(f.startWithFakes());
        f.extras().services.homePage = c.homePage;
        f.extras().services.downloadPage = c.downloadPage;
        f.w().status.marqueePhase = c.phase;
        QTest::mouseClick(f.w().ui.Label4[3], Qt::LeftButton);
        // Every click on Label4[3] minimises the window, even in phase 0, where nothing is opened.
        EXPECT_TRUE(f.w().isMinimized()) << c.phase;
        QUrl expected;
        if (QString(c.opens) == "help") {
            expected = QUrl::fromLocalFile(f.helpPage());
        } else if (QString(c.opens) == "help#download") {
            expected = QUrl::fromLocalFile(f.helpPage());
            expected.setFragment("download");
        } else if (*c.opens != '\0') {
            expected = QUrl(c.opens);
        }
        if (expected.isEmpty()) {
            EXPECT_TRUE(f.urls.opened.empty()) << c.phase;
            // Phase 0 opened nothing, so the failing-open half is skipped for it.
            continue;
        } else {
            ASSERT_EQ(f.urls.opened.size(), 1u) << c.phase << c.opens;
            EXPECT_EQ(f.urls.opened[0], expected) << c.opens;
        }
        // A page that cannot be opened is said with the window up again.
        f.urls.succeed = false;
        // This time a click on the first letter, with opening made to fail. It brings exactly one
        // error message, and the window is no longer minimised.
        QTest::mouseClick(f.w().ui.Label4[0], Qt::LeftButton);
        ASSERT_EQ(f.messages.shown.size(), 1u) << c.opens;
        EXPECT_EQ(f.messages.shown[0].title, u8("错误提示"));
        EXPECT_FALSE(f.w().isMinimized());
    }
}

TEST(WindowExtras, TheInstalledHelpPageHasTheDownloadSection) {
    QFile page(QStringLiteral(HELP_PAGE));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    // The anchor checked here is the one that phase 2's fallback to the help page points at
    // through its "download" fragment.
    EXPECT_TRUE(page.readAll().contains("id=\"download\""));
}

TEST(WindowExtras, TheHelpSaysThatTheBarsFollowADragAndNotAClick) {
    QFile page(QStringLiteral(HELP_PAGE));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString help = QString::fromUtf8(page.readAll());
    // A release sets a bar from its knob or fill where the drag left it; a press alone moves nothing.
    for (const char* bar : {"音量", "平衡", "进度"}) {
        SCOPED_TRACE(bar);
        // Each bar's row is found by its first cell, so a bar named elsewhere in the page does not
        // count.
        const qsizetype start = help.indexOf(u8("<tr><td>%1</td>").arg(u8(bar)));
        ASSERT_GE(start, 0);
        // The row runs from that cell to the next "</tr>". If none followed, the length would be
        // negative, and mid would then take the rest of the page.
        const QString row = help.mid(start, help.indexOf(QStringLiteral("</tr>"), start) - start);
        EXPECT_TRUE(row.contains(u8("拖动"))) << row.toStdString();
        EXPECT_TRUE(row.contains(u8("单击滑杆不会"))) << row.toStdString();
        EXPECT_FALSE(row.contains(u8("点击调节"))) << row.toStdString();
    }
}

TEST(WindowExtras, HoverColoursOfBackupRestoreAndBackground) {
    ExtrasFixture f;
    ASSERT_TRUE(f.startWithFakes());
    Form1& w = f.w();
    // The mouse moves onto Label14[1] and then onto Label16. Both labels end with palette colour
    // 15.
    QTest::mouseMove(w.ui.Label14[1]);
    QTest::mouseMove(w.ui.Label16);
    EXPECT_EQ(textColour(w.ui.Label14[1]), paletteColour(15));
    EXPECT_EQ(textColour(w.ui.Label16), paletteColour(15));
    // The move over the label stays the label's: the background does not put the colour back at once.
    EXPECT_EQ(textColour(w.ui.Label14[1]), paletteColour(15));
}

} // namespace
