// The mute period and silent weekdays dialog on the real main window.
#include "common/mute_file.h"
#include "common/utf8_text.h"
#include "dialogs/form4.h"
#include "platform/scale.h"
#include "tests/fixtures/form_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// The stamps and fields of 13 December 2026, 8:00 to 12:00, as the mute file holds them.
const QByteArray kDecemberLine = "1065420480,1065420720,2026,12,13,8,0,2026,12,13,12,0\r\n";
// The short settings line of the fixture with its flags.
QByteArray settingsWithFlags(const QByteArray& flags) {
    // Builds the expected end of the settings file: the closing quote of a quoted field, the
    // fixture's ",0,1", then the seven weekday flags. For example, flags "0,1,0,0,0,0,0" give
    // "\",0,1,0,1,0,0,0,0,0\r\n". It is only compared with endsWith, so the start of the settings
    // line does not matter.
    return "\",0,1," + flags + "\r\n";
}

// memory outlives each dialog and is handed to every opening, which is how a weekday change made
// in one opening is still ticked in the next. dialog is a QPointer, so it turns null once the
// closed dialog is deleted.
struct MuteFixture : FormFixture {
    MuteDialogMemory memory;
    QPointer<Form4> dialog;

    // Fails when openMuteDialog refuses, as it does while a dialog is already open. Waiting for
    // the window to become active lets the focus checks in the tests see real keyboard focus.
    bool open() {
        dialog = openMuteDialog(*form, memory);
        if (dialog.isNull()) {
            return false;
        }
        QApplication::setActiveWindow(dialog);
        return QTest::qWaitForWindowActive(dialog);
    }
    // The clock is set before load so the start boxes show that moment. The default, 9 March 2026
    // at 8:00, is a Monday, which the weekday tests rely on.
    bool start(const QDateTime& now = QDateTime(QDate(2026, 3, 9), QTime(8, 0))) {
        clock.set(now);
        if (!load()) {
            return false;
        }
        form->show();
        return open();
    }
    // Gives ten texts: the five start boxes, then the five end boxes, each in the order year,
    // month, day, hour, minute.
    QStringList boxes() const {
        QStringList texts;
        for (QLineEdit* b : dialog->Text1) {
            texts << b->text();
        }
        for (QLineEdit* b : dialog->Text2) {
            texts << b->text();
        }
        return texts;
    }
    // Needs at least ten texts, laid out as boxes() returns them. setText alone does not mark the
    // period as changed, as the "nothing typed" case below shows.
    void fill(const QStringList& texts) {
        for (int i = 0; i < 5; ++i) {
            dialog->Text1[i]->setText(texts[i]);
            dialog->Text2[i]->setText(texts[i + 5]);
        }
    }
    // The same fields as kDecemberLine, so saving them writes exactly that line.
    void fillDecember() { fill({"2026", "12", "13", "8", "0", "2026", "12", "13", "12", "0"}); }
    // Runs the pending deferred deletions, so a dialog that has closed is gone and its QPointer
    // reads null.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    QString muteFile() const { return folder.file("jyshj.txt"); }
    QStringList texts() const {
        QStringList t;
        for (const auto& box : messages.shown) {
            t << box.text;
        }
        return t;
    }
};

// Converts twips to pixels at 15 twips per pixel, rounding half away from zero. For example, 1500
// gives 100 and 22 gives 1.
int px(double twips) {
    return static_cast<int>(std::lround(twips / 15));
}

TEST(Form4, OpensWithNowInTheStartBoxesAndTheFocusInTheEndDay) {
    MuteFixture f;
    // At 7:05 the boxes show "7" and "5" without leading zeros. The end boxes get only the year
    // and month, and the focus lands in the empty end day.
    ASSERT_TRUE(f.start(QDateTime(QDate(2026, 3, 9), QTime(7, 5))));
    Form4& d = *f.dialog;
    EXPECT_FALSE(f.form->isEnabled());
    EXPECT_TRUE(d.isEnabled());
    EXPECT_EQ(d.windowTitle(), u8("静音时间段设置"));
    EXPECT_EQ(f.boxes(), QStringList({"2026", "3", "9", "7", "5", "2026", "3", "", "", ""}));
    EXPECT_TRUE(d.Text2[2]->hasFocus());
    EXPECT_FALSE(d.periodChanged());
    EXPECT_EQ(openMuteDialog(*f.form, f.memory), nullptr) << "one dialog at a time";

    // Placed from the screen and the main window's position, laid out in a scale of 6912 x 5000.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The screen size in twips, the unit the placement fractions below are applied to.
    const double screenW = screen.width() * 15.0;
    const double screenH = screen.height() * 15.0;
    // For example, a 1920-pixel screen is 28800 twips wide, and 28800 × 0.023 = 662.4. With a
    // scaleX of 1 and a mainLeft of 0, px gives 44 pixels right of the screen's left edge.
    EXPECT_EQ(d.pos(), QPoint(screen.left() + px(screenW * 0.023 / f.module.scaleX + f.module.mainLeft),
                              screen.top() + px(screenH * 0.16 / f.module.scaleY + f.module.mainTop)));
    EXPECT_EQ(d.size(),
              QSize(px(screenW * 0.453 / f.module.scaleX), px(screenH * 0.44375 / f.module.scaleY)));
    // Maps a 6912 × 5000 design grid onto the dialog's real size, so every expected geometry below
    // follows the dialog's size.
    const Scale scale(d.width(), d.height(), 6912, 5000);
    // The year box is 720 wide and the other boxes are 450. The unit labels sit at 2600 + 900·i,
    // which is right of each box.
    const double lefts[] = {1800, 3000, 3880, 4760, 5640};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(d.Text1[i]->geometry(), scale.rect(lefts[i], 250, i == 0 ? 720 : 450, 350)) << i;
        EXPECT_EQ(d.Text2[i]->geometry(), scale.rect(lefts[i], 1050, i == 0 ? 720 : 450, 350)) << i;
        EXPECT_EQ(d.Label2[i]->pos(), QPoint(scale.x(2600 + 900 * i), scale.y(300)));
        EXPECT_EQ(d.Label3[i]->pos(), QPoint(scale.x(2600 + 900 * i), scale.y(1100)));
        // Each unit label stands right of its box.
        EXPECT_GE(d.Label2[i]->x(), d.Text1[i]->geometry().right());
    }
    // Command1 is the period row at y 1830 and Command2 is the weekday row at y 4250, with buttons
    // 1650 apart.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(d.Command1[i]->geometry(), scale.rect(1800 + 1650 * i, 1830, 1250, 450));
        EXPECT_EQ(d.Command2[i]->geometry(), scale.rect(1800 + 1650 * i, 4250, 1250, 450));
        EXPECT_TRUE(d.rect().contains(d.Command2[i]->geometry()));
    }
    EXPECT_EQ(d.Label4->pos(), QPoint(scale.x(350), scale.y(2950)));
    for (int i = 0; i < 7; ++i) {
        // The check boxes sit four to a row. Box 5, for example, is in column 1 of row 1, at
        // (3050, 3550).
        EXPECT_EQ(d.Check1[i]->pos(), QPoint(scale.x(1800 + (i % 4) * 1250), scale.y(2950 + (i / 4) * 600)));
        EXPECT_FALSE(d.Check1[i]->isChecked());
    }
    EXPECT_EQ(d.Check1[0]->text(), u8("星期天"));
    EXPECT_EQ(d.Check1[6]->text(), u8("星期六"));
}

TEST(Form4, AStoredPeriodIsShownWithoutLeadingZeros) {
    MuteFixture f;
    f.folder.write("jyshj.txt", kDecemberLine);
    // Appends seven weekday flags, Sunday first, to the fixture's settings line. Only the last
    // flag, Saturday, is set.
    f.folder.write("zv.log", f.folder.read("zv.log").replace(",0,1\r\n", ",0,1,0,0,0,0,0,0,1\r\n"));
    ASSERT_TRUE(f.start());
    EXPECT_EQ(f.boxes(), QStringList({"2026", "12", "13", "8", "0", "2026", "12", "13", "12", "0"}));
    EXPECT_TRUE(f.dialog->Check1[6]->isChecked());
    EXPECT_FALSE(f.memory.weekdaysChanged) << "ticking the boxes at load changes nothing";
}

TEST(Form4, ASavedPeriodIsWrittenAndMutesAtTheNextStatusTick) {
    MuteFixture f;
    // The start time is one minute before the saved period, so the first tick must not mute and
    // the tick at 8:00 must.
    ASSERT_TRUE(f.start(QDateTime(QDate(2026, 12, 13), QTime(7, 59))));
    f.fillDecember();
    QTest::mouseClick(f.dialog->Command1[0], Qt::LeftButton);
    // The file holds the two stamps followed by the ten fields, exactly as they were entered.
    EXPECT_EQ(f.folder.read("jyshj.txt"), kDecemberLine);
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].text, u8("时段静音设置保存完毕！"));
    EXPECT_EQ(f.messages.shown[0].title, u8("操作提示"));
    EXPECT_EQ(f.messages.shown[0].icon, MessageIcon::None);
    EXPECT_EQ(f.module.mute.muteStartStamp, 1065420480);
    EXPECT_EQ(f.module.mute.muteEndHour, 12);
    EXPECT_TRUE(f.dialog->isVisible());

    f.form->Timer2_Timer();
    EXPECT_FALSE(f.form->schedule.muted);
    f.clock.set(QDateTime(QDate(2026, 12, 13), QTime(8, 0)));
    f.form->Timer2_Timer();
    EXPECT_TRUE(f.form->schedule.muted);
}

TEST(Form4, AFaultyBoxIsNamedAndFocusedAndNothingIsStored) {
    struct Case {
        int box; // 0..4 start, 5..9 end
        const char* text;
        const char* message;
        int focus;
    } cases[] = {
        {0, "", "起始年输入有误！", 0},
        {7, "", "终止日输入有误！", 7},
        {2, "31", "起始日输入有误！", 2}, // December has 31 days; February below has not
        {8, "7", "静音终止时间必须晚于起始时间！", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        MuteFixture f;
        ASSERT_TRUE(f.start());
        const MutePeriod before = f.module.mute;
        f.fillDecember();
        // The month is set to February so that a day of 31, valid in December, becomes a fault.
        if (c.box == 2) {
            f.dialog->Text1[1]->setText("2");
        }
        (c.box < 5 ? f.dialog->Text1[c.box] : f.dialog->Text2[c.box - 5])->setText(u8(c.text));
        QTest::mouseClick(f.dialog->Command1[0], Qt::LeftButton);
        ASSERT_EQ(f.messages.shown.size(), 1u);
        EXPECT_EQ(f.messages.shown[0].text, u8(c.message));
        EXPECT_EQ(f.messages.shown[0].title, u8("操作提示"));
        EXPECT_EQ(f.messages.shown[0].icon, MessageIcon::Critical);
        // The box belongs to the dialog, so the keyboard comes back to the dialog when it closes.
        EXPECT_EQ(f.messages.owners[0], f.dialog.data());
        QLineEdit* focused = c.focus < 5 ? f.dialog->Text1[c.focus] : f.dialog->Text2[c.focus - 5];
        EXPECT_TRUE(focused->hasFocus());
        EXPECT_FALSE(f.folder.exists("jyshj.txt"));
        EXPECT_EQ(f.module.mute, before);
        EXPECT_TRUE(f.dialog->isVisible());
    }
}

TEST(Form4, CancellingThePeriodAsksFirstAndKeepsTheBoxes) {
    MuteFixture f;
    f.folder.write("jyshj.txt", kDecemberLine);
    // 9:00 lies inside the stored period, so the schedule is already muted when the dialog opens.
    ASSERT_TRUE(f.start(QDateTime(QDate(2026, 12, 13), QTime(9, 0))));
    ASSERT_TRUE(f.form->schedule.muted);

    f.messages.answers = {MessageAnswer::No};
    QTest::mouseClick(f.dialog->Command1[1], Qt::LeftButton);
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].text, u8("真的要取消已设的静音时间段吗?"));
    EXPECT_EQ(f.messages.shown[0].icon, MessageIcon::Question);
    EXPECT_EQ(f.messages.shown[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(f.messages.shown[0].defaultButton, MessageAnswer::Yes);
    EXPECT_TRUE(f.folder.exists("jyshj.txt"));

    // After Yes, the file is deleted and both stamps are zeroed. The end hour and the end boxes
    // keep their values, and the next tick reports that the mute has ended.
    f.messages.answers = {MessageAnswer::Yes};
    QTest::mouseClick(f.dialog->Command1[1], Qt::LeftButton);
    EXPECT_EQ(f.texts().last(), u8("时段静音已取消！"));
    EXPECT_FALSE(f.folder.exists("jyshj.txt"));
    EXPECT_EQ(f.module.mute.muteStartStamp, 0);
    EXPECT_EQ(f.module.mute.muteEndStamp, 0);
    EXPECT_EQ(f.module.mute.muteEndHour, 12);
    EXPECT_EQ(f.boxes()[8], "12");
    f.form->Timer2_Timer();
    EXPECT_TRUE(f.form->schedule.muteEnded);

    QTest::mouseClick(f.dialog->Command1[2], Qt::LeftButton);
    MuteFixture::settle();
    EXPECT_TRUE(f.dialog.isNull());
    EXPECT_TRUE(f.form->isEnabled());
    // Reopening shows the current time in the start boxes again, with the end day to minute left
    // empty, because no period is stored now.
    ASSERT_TRUE(f.open());
    EXPECT_EQ(f.boxes(), QStringList({"2026", "12", "13", "9", "0", "2026", "12", "", "", ""}));
}

TEST(Form4, LeavingThePeriodRowAsksAboutTypedChanges) {
    struct Case {
        const char* label;
        bool type;
        MessageAnswer answer;
        bool faulty;
        bool closes;
        // written says whether the mute file exists afterwards. closes covers both the dialog
        // being deleted and the main window being enabled again.
        bool written;
    } cases[] = {
        {"nothing typed", false, MessageAnswer::Yes, false, true, false},
        {"No drops the change", true, MessageAnswer::No, false, true, false},
        {"Yes saves without a message", true, MessageAnswer::Yes, false, true, true},
        {"Yes with a fault stays", true, MessageAnswer::Yes, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        MuteFixture f;
        ASSERT_TRUE(f.start());
        f.fillDecember();
        if (c.faulty) {
            // An end year of 1999 is before the start, so Yes brings a second message, the fault,
            // and the dialog stays open.
            f.dialog->Text2[0]->setText("1999");
        }
        if (c.type) {
            // A real key press, unlike setText, marks the period as changed, and only then does
            // leaving ask whether to save.
            QTest::keyClick(f.dialog->Text2[4], Qt::Key_0);
            EXPECT_TRUE(f.dialog->periodChanged());
        }
        f.messages.answers = {c.answer};
        QTest::mouseClick(f.dialog->Command1[2], Qt::LeftButton);
        MuteFixture::settle();
        if (c.type) {
            ASSERT_FALSE(f.messages.shown.empty());
            EXPECT_EQ(f.messages.shown[0].text, u8("静音时间段有修改,要存盘吗?"));
            EXPECT_EQ(f.messages.shown.size(), c.faulty ? 2u : 1u);
        } else {
            EXPECT_TRUE(f.messages.shown.empty());
        }
        EXPECT_EQ(f.dialog.isNull(), c.closes);
        EXPECT_EQ(f.form->isEnabled(), c.closes);
        EXPECT_EQ(f.folder.exists("jyshj.txt"), c.written);
    }
}

TEST(Form4, AWeekdayBoxTakesEffectAtOnceAndIsAskedAboutOnLeavingItsRow) {
    MuteFixture f;
    ASSERT_TRUE(f.start());
    const QByteArray settingsBefore = f.folder.read("zv.log");
    // Monday, today.
    QTest::mouseClick(f.dialog->Check1[1], Qt::LeftButton);
    EXPECT_EQ(f.module.muteWeekday[2], 1);
    f.form->Timer2_Timer();
    EXPECT_TRUE(f.form->schedule.muted);

    // Leaving through the period row asks nothing about the weekdays and writes nothing.
    QTest::mouseClick(f.dialog->Command1[2], Qt::LeftButton);
    MuteFixture::settle();
    EXPECT_TRUE(f.dialog.isNull());
    EXPECT_TRUE(f.messages.shown.empty());
    EXPECT_EQ(f.folder.read("zv.log"), settingsBefore);

    // The next opening remembers the change; its weekday back button asks, and Yes writes Monday's flag.
    ASSERT_TRUE(f.open());
    EXPECT_TRUE(f.dialog->Check1[1]->isChecked());
    f.messages.answers = {MessageAnswer::Yes};
    QTest::mouseClick(f.dialog->Command2[2], Qt::LeftButton);
    MuteFixture::settle();
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].text, u8("周日静音设置修改,要存盘吗?"));
    EXPECT_TRUE(f.dialog.isNull());
    // The flags run Sunday to Saturday, and only Monday is set.
    EXPECT_TRUE(f.folder.read("zv.log").endsWith(settingsWithFlags("0,1,0,0,0,0,0")));
    EXPECT_FALSE(f.memory.weekdaysChanged);
}

TEST(Form4, SavingAndCancellingTheWeekdays) {
    MuteFixture f;
    ASSERT_TRUE(f.start());
    // A set chosen but not confirmed is not stored behind the user's back.
    f.module.currentSet = 3;
    const QByteArray settingsBefore = f.folder.read("zv.log");
    QTest::mouseClick(f.dialog->Command2[0], Qt::LeftButton);
    EXPECT_TRUE(f.messages.shown.empty()) << "nothing changed, nothing said";
    EXPECT_EQ(f.folder.read("zv.log"), settingsBefore);

    QTest::mouseClick(f.dialog->Check1[6], Qt::LeftButton);
    QTest::mouseClick(f.dialog->Command2[0], Qt::LeftButton);
    EXPECT_EQ(f.texts(), QStringList{u8("周日静音设置保存完毕！")});
    EXPECT_TRUE(f.folder.read("zv.log").endsWith(settingsWithFlags("0,0,0,0,0,0,1")));

    // No to the cancel question leaves Saturday's flag in force.
    f.messages.answers = {MessageAnswer::No};
    QTest::mouseClick(f.dialog->Command2[1], Qt::LeftButton);
    EXPECT_EQ(f.texts().last(), u8("真的要取消已设的静音时间段吗?"));
    EXPECT_EQ(f.module.muteWeekday[7], 1);

    f.messages.answers = {MessageAnswer::Yes};
    QTest::mouseClick(f.dialog->Command2[1], Qt::LeftButton);
    EXPECT_EQ(f.texts().last(), u8("周日静音设置已取消！"));
    EXPECT_TRUE(f.folder.read("zv.log").endsWith(settingsWithFlags("0,0,0,0,0,0,0")));
    EXPECT_FALSE(f.dialog->Check1[6]->isChecked());
    EXPECT_EQ(f.module.muteWeekday[7], 0);
    // After a cancel nothing is pending, so the weekday back button closes without asking.
    EXPECT_FALSE(f.memory.weekdaysChanged);
    const auto shownBefore = f.messages.shown.size();
    QTest::mouseClick(f.dialog->Command2[2], Qt::LeftButton);
    EXPECT_EQ(f.messages.shown.size(), shownBefore) << "back asks nothing after the cancel";
}

TEST(Form4, FilesThatCannotBeWrittenAreReportedAndChangeNothing) {
    MuteFixture f;
    f.folder.write("jyshj.txt", kDecemberLine);
    ASSERT_TRUE(f.start());
    // Folders with something in them stand where the files belong: no one can replace or delete them.
    QFile::remove(f.folder.file("jyshj.txt"));
    f.folder.write("jyshj.txt/inside", "x");
    QFile::remove(f.folder.file("zv.log"));
    f.folder.write("zv.log/inside", "x");
    const MutePeriod period = f.module.mute;

    // Changing the end hour makes the save try a write. The five attempts that follow are: save
    // period, cancel period, save weekdays after ticking Monday, cancel weekdays, and back with
    // Yes.
    f.dialog->Text2[3]->setText("13");
    QTest::mouseClick(f.dialog->Command1[0], Qt::LeftButton);
    f.messages.answers = {MessageAnswer::Yes};
    QTest::mouseClick(f.dialog->Command1[1], Qt::LeftButton);
    QTest::mouseClick(f.dialog->Check1[1], Qt::LeftButton);
    QTest::mouseClick(f.dialog->Command2[0], Qt::LeftButton);
    f.messages.answers = {MessageAnswer::Yes};
    QTest::mouseClick(f.dialog->Command2[1], Qt::LeftButton);
    f.messages.answers = {MessageAnswer::Yes};
    QTest::mouseClick(f.dialog->Command2[2], Qt::LeftButton);

    QStringList errors;
    for (const auto& box : f.messages.shown) {
        if (box.title == u8("错误提示")) {
            EXPECT_EQ(box.icon, MessageIcon::Critical);
            errors << box.text;
        }
    }
    // Two errors name the mute file (period save and cancel) and three name the settings file
    // (weekday save, cancel and the save on back).
    ASSERT_EQ(errors.size(), 5) << f.texts().join('\n').toStdString();
    EXPECT_TRUE(errors[0].contains(f.muteFile()));
    EXPECT_TRUE(errors[1].contains(f.muteFile()));
    for (int i = 2; i < 5; ++i) {
        EXPECT_TRUE(errors[i].contains(f.folder.file("zv.log")));
    }
    for (const char* success :
         {"时段静音设置保存完毕！", "时段静音已取消！", "周日静音设置保存完毕！", "周日静音设置已取消！"}) {
        EXPECT_FALSE(f.texts().contains(u8(success))) << success;
    }
    EXPECT_EQ(f.module.mute, period);
    // The ticked Monday is in force as it was before the failed cancel, and still waits to be saved.
    EXPECT_EQ(f.module.muteWeekday[2], 1);
    EXPECT_TRUE(f.dialog->Check1[1]->isChecked());
    EXPECT_TRUE(f.memory.weekdaysChanged);
    EXPECT_TRUE(f.dialog->isVisible());
}

TEST(Form4, EnterWalksThroughThePeriodBoxes) {
    MuteFixture f;
    ASSERT_TRUE(f.start());
    Form4& d = *f.dialog;
    std::vector<QLineEdit*> order(d.Text1.begin(), d.Text1.end());
    order.insert(order.end(), d.Text2.begin(), d.Text2.end());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i]->setFocus();
        QTest::keyClick(order[i], Qt::Key_Return);
        // Enter moves the focus to the next of the ten boxes, and on the last box it stays put.
        // Each press still marks the period as changed.
        QLineEdit* expected = i + 1 < order.size() ? order[i + 1] : order[i];
        EXPECT_TRUE(expected->hasFocus()) << i;
    }
    EXPECT_TRUE(d.periodChanged());
    EXPECT_EQ(f.boxes()[0], "2026") << "Enter types nothing";
}

TEST(Form4, TabMovesOnWithoutMarkingThePeriodChanged) {
    MuteFixture f;
    ASSERT_TRUE(f.start());
    // Tab moves the focus from the end day to the end hour without marking a change. Backspace
    // edits the box and does mark one.
    QTest::keyClick(f.dialog->Text2[2], Qt::Key_Tab);
    EXPECT_TRUE(f.dialog->Text2[3]->hasFocus());
    EXPECT_FALSE(f.dialog->periodChanged());
    QTest::keyClick(f.dialog->Text2[3], Qt::Key_Backspace);
    EXPECT_TRUE(f.dialog->periodChanged());
}

} // namespace
