/*
 * Checks what loading the main window does from the files in a temporary folder that FormFixture
 * prepares: the caption, which weekday is edited, the grid's contents and read-only columns, the
 * password lock, starting muted, and the colours and labels chosen by the settings. Each test
 * builds its own fixture, changes files before load() and then reads the window's state and the
 * fixture's module and message records. A missing settings file makes load() fail after one
 * message, without writing anything.
 */
#include "common/utf8_text.h"
#include "engine/palette.h"
#include "platform/file_list_box.h"
#include "platform/persistent_picture.h"
#include "platform/picture_box.h"
#include "tests/fixtures/form_fixture.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

TEST(FormLoad, FreshInstallationShowsAnEmptyGridReadyForInput) {
    FormFixture f;
    ASSERT_TRUE(f.load());
    Form1& w = *f.form;
    // With the fixture's settings untouched, the caption joins the school name with the first
    // set's name, and module.mainCaption holds the same text.
    EXPECT_EQ(w.windowTitle(), u8("实验小学Belvora(第一套作息时间)"));
    EXPECT_EQ(f.module.mainCaption, w.windowTitle());
    EXPECT_TRUE(f.module.accessGranted);
    EXPECT_TRUE(w.status.editEnabled);
    EXPECT_TRUE(w.tables.todayMissing);
    EXPECT_EQ(w.tables.editDay, 2); // Monday
    EXPECT_EQ(w.ui.Label5->text(), u8("您现在可对星期一的设置进行输入！输入完成后保存数据立即生效！"));
    EXPECT_EQ(w.ui.Label6->text(), u8("星期一"));
    EXPECT_EQ(textColour(w.ui.Label3[1]), paletteColour(14));
    EXPECT_FALSE(w.ui.VScroll1->isVisible());
    for (int k = 1; k <= 10; ++k) {
        for (int c = 0; c < 5; ++c) {
            EXPECT_TRUE(w.ui.Text[k][c]->text().isEmpty());
            // Column 2 is the only read-only column of the ten editable rows, and every cell
            // starts empty.
            EXPECT_EQ(w.ui.Text[k][c]->isReadOnly(), c == 2);
        }
    }
    EXPECT_EQ(w.ui.Label13->text(), u8("循环播放"));
    EXPECT_FALSE(w.playback.loopPlay);
    for (auto* b : w.ui.Command4) {
        EXPECT_FALSE(b->isEnabled());
    }
    // The date label comes from the fixture's clock, a Monday, which matches editDay 2 above.
    EXPECT_EQ(w.ui.Label7->text(), u8("2026年3月9日 星期一"));
    EXPECT_EQ(w.tables.musicFolder, f.folder.file("music"));
    EXPECT_EQ(f.module.passwordFilePath, f.folder.file("config/zvmm.dat"));
    EXPECT_TRUE(f.messages.shown.empty());
    EXPECT_TRUE(w.bars.redrawBars);
    // Volume and balance start at half their bar lengths, so both sliders are centred.
    EXPECT_DOUBLE_EQ(w.bars.volumePos, w.bars.volumeLen / 2);
    EXPECT_DOUBLE_EQ(w.bars.balancePos, w.bars.balanceLen / 2);
}

// With a password file, every grid cell and each listed editing control is disabled or read-only,
// while playback controls and the picture boxes stay enabled.
TEST(FormLoad, PasswordFileLocksTheEditingControlsOnly) {
    FormFixture f;
    f.lockWithPassword();
    f.writeNumberedTimetable(2, 0, 3);
    f.folder.write("music/bell.wav", "RIFF");
    ASSERT_TRUE(f.load());
    Form1& w = *f.form;
    EXPECT_FALSE(f.module.accessGranted);
    EXPECT_FALSE(w.status.editEnabled);
    for (int k = 1; k <= 10; ++k) {
        for (int c = 0; c < 5; ++c) {
            EXPECT_TRUE(w.ui.Text[k][c]->isReadOnly());
        }
    }
    const std::vector<QWidget*> lockedControls = {static_cast<QWidget*>(w.ui.File1),
                                                  w.ui.Command1,
                                                  w.ui.Label13,
                                                  w.ui.Label3[0],
                                                  w.ui.Label12[7],
                                                  w.ui.Label14[1],
                                                  w.ui.Label15[0],
                                                  w.ui.Label15[1],
                                                  w.ui.Command2[6]};
    for (QWidget* locked : lockedControls) {
        EXPECT_FALSE(locked->isEnabled()) << locked->objectName().toStdString();
    }
    const std::vector<QWidget*> freeControls = {w.ui.Command5, w.ui.Label16,
                                                static_cast<QWidget*>(w.ui.Picture1),
                                                static_cast<QWidget*>(w.ui.Picture4)};
    for (QWidget* free : freeControls) {
        EXPECT_TRUE(free->isEnabled()) << free->objectName().toStdString();
    }
    // The timetable written for weekday 2 still fills the grid, so the lock only blocks input.
    EXPECT_EQ(w.ui.Text[1][0]->text(), u8("第1节"));
    EXPECT_EQ(w.ui.Label5->text(), u8("系统正在按星期一的设置运行，数据已加锁！"));
}

// A mute file line holds a start and an end date-time; the first case mutes and the second does
// not, so the load time lies between 7:00 and 8:01.
TEST(FormLoad, StartsMutedInsideAStoredPeriodOrOnASilentWeekday) {
    struct Case {
        QByteArray muteFile;
        QByteArray flags;
        bool muted;
    } cases[] = {
        {"1,2,2026,3,9,7,0,2026,3,9,9,0\r\n", "", true},  // 7:00..9:00 today
        {"1,2,2026,3,9,8,1,2026,3,9,9,0\r\n", "", false}, // starts a minute later
        {"", ",0,1,0,0,0,0,0", true},                     // Monday silent
        {"", ",1,0,1,1,1,1,1", false},                    // every other day silent
        {"1,2,2026,3,9,7,0,x\r\n", "", false},            // damaged file
    };
    for (const auto& c : cases) {
        FormFixture f;
        if (!c.muteFile.isEmpty()) {
            // A mute file is only written for the cases that give one.
            f.folder.write("jyshj.txt", c.muteFile);
        }
        if (!c.flags.isEmpty()) {
            QByteArray log = f.folder.read("zv.log");
            // Dropping the trailing CRLF lets the seven weekday flags go on the same settings
            // line; the second flag is Monday's.
            log.chop(2);
            f.folder.write("zv.log", log + c.flags + "\r\n");
        }
        f.writeNumberedTimetable(2, 0, 3);
        f.folder.write("music/bell.wav", "RIFF");
        ASSERT_TRUE(f.load());
        EXPECT_EQ(f.form->schedule.muted, c.muted) << c.muteFile.toStdString() << c.flags.toStdString();
        if (c.muted) {
            EXPECT_EQ(f.form->ui.Label5->text(),
                      u8("系统处于静音状态，您现在已选择修改星期一的设置！保存数据后生效！"));
        }
    }
}

TEST(FormLoad, MissingSettingsFileEndsWithAMessageAndWritesNothing) {
    FormFixture f;
    QFile::remove(f.folder.file("zv.log"));
    // The folder listing taken before load() proves afterwards that a failed load creates no file.
    const QStringList before = QDir(f.folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_FALSE(f.load());
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].title, u8("错误提示"));
    EXPECT_TRUE(f.messages.shown[0].text.contains("zv.log"));
    EXPECT_EQ(QDir(f.folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

TEST(FormLoad, SetAndSkinFromTheSettingsGiveCaptionGridColourAndChosenSetLabel) {
    FormFixture f;
    // The fields after the four paths are the set index and the skin index; set 3 gives the fourth
    // set's caption and highlights Label12[3], so sets count from zero.
    f.folder.write("zv.log", gbkBytes(u8("\"二中\",\"/c\",\"/d\",\"/s\",\"/p\",3,2,0,0,0,0,0,0,0\r\n")));
    ASSERT_TRUE(f.load());
    Form1& w = *f.form;
    EXPECT_EQ(w.windowTitle(), u8("二中Belvora(第四套作息时间)"));
    EXPECT_EQ(textColour(w.ui.Text[4][3]), paletteColour(5));
    EXPECT_EQ(textColour(w.ui.Label12[3]), paletteColour(14));
    EXPECT_TRUE(w.ui.Label12[3]->font().bold());
    EXPECT_FALSE(w.ui.Label12[2]->font().bold());
    // The labels of the sets not chosen keep a fixed blue and normal weight.
    EXPECT_EQ(textColour(w.ui.Label12[2]), QColor(100, 100, 250));
    EXPECT_EQ(f.module.savedSet, 3);
    EXPECT_EQ(f.module.savedSkin, 2);
}

} // namespace
