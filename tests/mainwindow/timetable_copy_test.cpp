// Copy and paste of timetables over the grid, on the real main window.
#include "common/utf8_text.h"
#include "engine/palette.h"
#include "tests/mainwindow/main_window_fixture.h"

#include <QFileInfo>
#include <QLabel>
#include <QLocale>

namespace {

// Weekdays are numbered from 1 for Sunday, so Monday is 2.
constexpr int kMonday = 2; // today in the fixture
constexpr int kTuesday = 3;
constexpr int kWednesday = 4;

// Day digit then set digit: day 3 of set 0 gives "table/zvfil30.txt".
QString tableName(int day, int set = 0) {
    return QStringLiteral("table/zvfil%1%2.txt").arg(day).arg(set);
}

// Label15[0] copies and Label15[1] pastes; a paste queues exactly one answer for its question.
struct CopyFixture : MainWindowFixture {
    void copy() { QTest::mouseClick(form->ui.Label15[0], Qt::LeftButton); }
    void paste(MessageAnswer answer = MessageAnswer::Yes) {
        messages.answers = {answer};
        QTest::mouseClick(form->ui.Label15[1], Qt::LeftButton);
    }
    void chooseDay(int day) { QTest::mouseClick(form->ui.Label3[day - 1], Qt::LeftButton); }
    void typeName(int k, const char* text) {
        focus(k, 0);
        QTest::keyClicks(box(k, 0), u8(text));
    }
    void setTime(int k, const char* text) {
        focus(k, 1);
        // Selecting first makes the typed time replace the cell's text instead of being inserted
        // into it.
        box(k, 1)->selectAll();
        QTest::keyClicks(box(k, 1), u8(text));
    }
    // Collects the texts of every shown message for failure output and for counting.
    QStringList texts() const {
        QStringList t;
        for (const auto& b : messages.shown) {
            t << b.text;
        }
        return t;
    }
    // Checks for a single plain OK notice titled 操作提示, with no icon.
    void expectOnlyMessage(const char* text) {
        ASSERT_EQ(messages.shown.size(), 1u) << texts().join('|').toStdString();
        EXPECT_EQ(messages.shown[0].text, u8(text));
        EXPECT_EQ(messages.shown[0].title, u8("操作提示"));
        EXPECT_EQ(messages.shown[0].icon, MessageIcon::None);
        EXPECT_EQ(messages.shown[0].buttons, MessageButtons::Ok);
    }
};

TEST(TimetableCopy, ACopyRemembersTheWeekdayAndSetAndWritesOnlyAChangedTable) {
    enum class Edit { None, Valid, HourTooBig, Emptied };
    struct Case {
        const char* label;
        Edit edit;
        const char* error; // the fault message after the item's name, or nothing
        bool fileChanged;
        bool fileExists;
    } cases[] = {
        {"no change", Edit::None, nullptr, false, true},
        {"a changed table is written", Edit::Valid, nullptr, true, true},
        {"a faulty time writes nothing", Edit::HourTooBig,
         "对应的时间取值不对，时钟设置不应太于23，请修改后再复制！", false, true},
        {"an emptied table deletes its file", Edit::Emptied, nullptr, true, false},
    };
    // Each case starts from a fresh window with Tuesday's two numbered rows, and the copy is made
    // from Tuesday.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CopyFixture f;
        f.writeNumberedTimetable(kTuesday, 0, 2);
        ASSERT_TRUE(f.start());
        f.chooseDay(kTuesday);
        const QByteArray before = f.folder.read(tableName(kTuesday));
        switch (c.edit) {
        case Edit::None:
            break;
        case Edit::Valid:
            f.typeName(1, "x");
            break;
        case Edit::HourTooBig:
            // An hour of 24 is out of range, so row 2's name 第2节 heads the error message.
            f.setTime(2, "24:00");
            break;
        case Edit::Emptied:
            // Both rows deleted with the grid's delete command.
            for (int i = 0; i < 2; ++i) {
                f.focus(1, 0);
                f.click(2);
            }
            break;
        }
        // Cleared so that only the messages raised by the copy are counted.
        f.messages.shown.clear();
        f.copy();
        // The source is remembered even when the copy reports a faulty row.
        EXPECT_EQ(f.handlers->timetableCopy.copiedDay, kTuesday);
        EXPECT_EQ(f.handlers->timetableCopy.copiedSet, 0);
        if (c.error != nullptr) {
            ASSERT_EQ(f.messages.shown.size(), 1u);
            EXPECT_EQ(f.messages.shown[0].text, u8("第2节") + u8(c.error));
            EXPECT_EQ(f.messages.shown[0].title, u8("错误提示"));
            EXPECT_EQ(f.messages.shown[0].icon, MessageIcon::Critical);
        } else {
            f.expectOnlyMessage("复制完毕！");
        }
        // An emptied table removes its file instead of writing an empty one.
        EXPECT_EQ(f.folder.exists(tableName(kTuesday)), c.fileExists);
        EXPECT_EQ(f.folder.read(tableName(kTuesday)) != before, c.fileChanged);
        // The copy leaves the table's modified mark as it was.
        EXPECT_EQ(f.w().grid.dataModified, c.edit != Edit::None);
    }
}

TEST(TimetableCopy, APasteBeforeACopyOrOntoItsOwnSourceDoesNothing) {
    CopyFixture f;
    f.writeNumberedTimetable(kMonday, 0, 2);
    ASSERT_TRUE(f.start());
    const QByteArray before = f.folder.read(tableName(kMonday));
    f.paste();
    f.expectOnlyMessage("请先复制希望粘贴的作息表数据！");

    // Copying Monday and pasting onto Monday, which is still shown, asks nothing and leaves the
    // file untouched.
    f.copy();
    f.messages.shown.clear();
    f.paste();
    EXPECT_TRUE(f.messages.shown.empty());
    EXPECT_EQ(f.folder.read(tableName(kMonday)), before);

    // Sunday has no file, nor has Monday's table of set 5: after the question, silently nothing.
    f.handlers->timetableCopy.copiedDay = 1;
    // Set 5 of Monday has no file, so a missing source is pasted onto a missing target.
    f.module.currentSet = 5;
    f.messages.shown.clear();
    f.paste();
    // After the question, no notice or error is added, and no file appears for set 5.
    EXPECT_EQ(f.texts().size(), 1) << "only the question";
    EXPECT_FALSE(f.folder.exists(tableName(kMonday, 5)));
    EXPECT_EQ(f.folder.read(tableName(kMonday)), before);
}

TEST(TimetableCopy, TheQuestionNamesTheWeekdayInChineseWhateverTheLocale) {
    const QLocale saved;
    // With an English default locale, the weekday in the question must still come out in Chinese.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        int day;
        const char* name;
    } cases[] = {{1, "星期日"}, {7, "星期六"}, {kWednesday, "星期三"}};
    for (const Case& c : cases) {
        CopyFixture f;
        f.writeNumberedTimetable(c.day, 0, 3);
        ASSERT_TRUE(f.start());
        // The copy is taken from Monday, shown at start, before the grid moves to the target day.
        f.copy();
        f.chooseDay(c.day);
        f.messages.shown.clear();
        // Copied from Monday onto the day shown: No keeps everything.
        const QByteArray before = f.folder.read(tableName(c.day));
        f.paste(MessageAnswer::No);
        ASSERT_EQ(f.messages.shown.size(), 1u);
        const MessageBox& q = f.messages.shown[0];
        EXPECT_EQ(q.text, u8("真的要将系统粘贴板上的作息表数据粘贴到") + u8(c.name) + u8("的作息表吗？"));
        EXPECT_EQ(q.title, u8("操作提示"));
        EXPECT_EQ(q.icon, MessageIcon::None);
        EXPECT_EQ(q.buttons, MessageButtons::YesNo);
        EXPECT_EQ(q.defaultButton, MessageAnswer::Yes);
        EXPECT_EQ(f.folder.read(tableName(c.day)), before);
    }
    QLocale::setDefault(saved);
}

TEST(TimetableCopy, APasteCopiesTheStoredFileAndReloadsTheGrid) {
    CopyFixture f;
    f.writeTimetable(kTuesday, 0, "C:\\zv\\music",
                     {{u8("早操"), "9:30", "a.wav", "5", "50", "C:\\zv\\music\\"},
                      {u8("上课"), "10:00", "b.wav", "5", "50", "C:\\zv\\music\\"}});
    // Wednesday starts with 5 rows, so a third blank name after the paste shows the extra rows are
    // gone.
    f.writeNumberedTimetable(kWednesday, 0, 5);
    ASSERT_TRUE(f.start());
    f.chooseDay(kTuesday);
    f.copy();
    // Onto Wednesday, then onto Thursday: the remembered source stays.
    for (int day : {kWednesday, kWednesday + 1}) {
        f.chooseDay(day);
        f.messages.shown.clear();
        f.paste();
        // The target's file becomes byte for byte the source's file.
        EXPECT_EQ(f.folder.read(tableName(day)), f.folder.read(tableName(kTuesday)));
        EXPECT_EQ(f.shownNames(1, 3), QStringList({u8("早操"), u8("上课"), ""}));
        EXPECT_EQ(f.w().tables.rowCount, 2);
        EXPECT_EQ(f.focused(), "K1_0");
        EXPECT_FALSE(f.w().grid.dataModified);
    }
    // Nothing but the question was shown, and no temporary file was left behind.
    EXPECT_EQ(f.texts().size(), 1);
    // Only Tuesday, Wednesday and the pasted Thursday have files: 3 in all.
    EXPECT_EQ(QDir(f.folder.file("table")).entryList(QDir::Files).size(), 3);

    // A source without a file empties the target: its file goes.
    f.handlers->timetableCopy.copiedDay = 1;
    f.chooseDay(kWednesday);
    f.paste();
    EXPECT_FALSE(f.folder.exists(tableName(kWednesday)));
    EXPECT_EQ(f.w().tables.rowCount, 0);
    EXPECT_EQ(f.shownNames(1, 1), QStringList{""});
}

TEST(TimetableCopy, APasteOntoTodayMovesTheScheduleAtOnceAndStopsATimetableSound) {
    CopyFixture f;
    f.writeNumberedTimetable(kMonday, 0, 3);
    f.writeTimetable(kTuesday, 0, "C:\\zv\\music",
                     {{u8("早读"), "7:00", "a.wav", "5", "50", "C:\\zv\\music\\"},
                      {u8("早操"), "9:30", "a.wav", "5", "50", "C:\\zv\\music\\"}});
    ASSERT_TRUE(f.start());
    Form1& w = f.w();
    // Before the paste, today's next item is Monday's first numbered row.
    ASSERT_EQ(w.tables.runTable.at(w.schedule.nextRow, kColName), u8("第1节"));
    f.chooseDay(kTuesday);
    f.copy();
    f.chooseDay(kMonday);
    f.player.setURL(f.folder.file("music/a.wav"));
    f.player.play();
    f.player.calls.clear();

    f.paste();
    EXPECT_EQ(w.tables.runRowCount, 2);
    EXPECT_EQ(w.tables.runTable.at(2, kColName), u8("早操"));
    // The 7:00 row is already past, so row 2 at 9:30 is next: 9*3600+30*60 = 34200 seconds.
    EXPECT_EQ(w.schedule.nextRow, 2);
    EXPECT_EQ(w.schedule.nextSeconds, 9 * 3600 + 30 * 60);
    // The timetable sound stops, as a save of today's table stops it.
    EXPECT_EQ(f.player.calls, QStringList({"stop", "close"}));
    // Today's grid shows the pasted table with the next item marked.
    EXPECT_EQ(f.shownNames(1, 2), QStringList({u8("早读"), u8("早操")}));
    // Row 2's box carries the next-item mark (palette 14) and row 1's box is back in palette 15.
    EXPECT_EQ(backColour(w.ui.Text[2][0]), paletteColour(14));
    EXPECT_EQ(backColour(w.ui.Text[1][0]), paletteColour(15));
}

TEST(TimetableCopy, ATargetThatCannotBeReplacedIsNamedAndNothingChanges) {
    CopyFixture f;
    f.writeNumberedTimetable(kMonday, 0, 3);
    f.writeNumberedTimetable(kTuesday, 0, 2);
    ASSERT_TRUE(f.start());
    Form1& w = f.w();
    f.chooseDay(kTuesday);
    f.copy();
    f.chooseDay(kMonday);
    // A folder with something in it stands where Monday's file belongs.
    QFile::remove(f.folder.file(tableName(kMonday)));
    // Writing a file inside the path makes it a non-empty folder, so Monday's table cannot be
    // replaced.
    f.folder.write(tableName(kMonday) + "/inside", "x");
    const QStringList shown = f.shownNames(1, 4);
    const int nextRow = w.schedule.nextRow;
    f.messages.shown.clear();
    f.paste();
    // First the question, then the critical error naming the target path.
    ASSERT_EQ(f.messages.shown.size(), 2u);
    EXPECT_EQ(f.messages.shown[1].title, u8("错误提示"));
    EXPECT_EQ(f.messages.shown[1].icon, MessageIcon::Critical);
    EXPECT_TRUE(f.messages.shown[1].text.contains(f.folder.file(tableName(kMonday))));
    // The grid, the run table and the next row are all left as before the paste.
    EXPECT_EQ(f.shownNames(1, 4), shown);
    EXPECT_EQ(w.tables.runRowCount, 3);
    EXPECT_EQ(w.schedule.nextRow, nextRow);
}

TEST(TimetableCopy, WhileLockedNeitherLabelCopiesOrPastesEvenAcrossMidnight) {
    for (const bool mondayHasFile : {true, false}) {
        SCOPED_TRACE(mondayHasFile ? "Monday has a timetable" : "Monday has none");
        CopyFixture f;
        // Locked with a password, so start() leaves access not granted and both labels disabled.
        f.lockWithPassword();
        if (mondayHasFile) {
            f.writeNumberedTimetable(kMonday, 0, 3);
        }
        f.writeNumberedTimetable(kTuesday, 0, 2);
        const QByteArray tuesday = f.folder.read(tableName(kTuesday));
        f.clock.set(QDateTime(QDate(2026, 3, 9), QTime(23, 59, 59)));
        ASSERT_TRUE(f.start());
        Form1& w = f.w();
        ASSERT_FALSE(f.module.accessGranted);
        EXPECT_FALSE(w.ui.Label15[0]->isEnabled());
        EXPECT_FALSE(w.ui.Label15[1]->isEnabled());
        f.copy();
        // The handler is also called directly, which shows the lock is checked inside it and not
        // only through the disabled label.
        f.handlers->timetableCopy.Label15_Click(0);
        // Midnight: the grid and the schedule move on to Tuesday.
        f.clock.set(QDateTime(QDate(2026, 3, 10), QTime(0, 0, 0, 100)));
        w.Timer1_Timer();
        ASSERT_EQ(w.tables.editDay, kTuesday);
        f.paste();
        // A Yes is queued so that any question would be answered and show up; none appears.
        f.messages.answers = {MessageAnswer::Yes};
        f.handlers->timetableCopy.Label15_Click(1);
        EXPECT_TRUE(f.messages.shown.empty()) << f.texts().join('|').toStdString();
        EXPECT_EQ(f.folder.read(tableName(kTuesday)), tuesday);
        EXPECT_EQ(w.tables.runRowCount, 2);

        // Unlocked, the labels work again.
        f.module.accessGranted = true;
        f.module.justUnlocked = true;
        w.Timer2_Timer();
        EXPECT_TRUE(w.ui.Label15[0]->isEnabled());
        EXPECT_TRUE(w.ui.Label15[1]->isEnabled());
        f.copy();
        EXPECT_EQ(f.texts(), QStringList{u8("复制完毕！")});
    }
}

TEST(TimetableCopy, TheLabelUnderThePointerTurnsRedAndTheHeadersPutBothBack) {
    CopyFixture f;
    ASSERT_TRUE(f.start());
    Form1& w = f.w();
    // The colour both labels return to when the pointer leaves them.
    const QColor resting(180, 180, 200);
    // Set to 1 so that a hover which changed the flag could be seen.
    w.status.labelsRestored = 1;
    QTest::mouseMove(w.ui.Label15[0]);
    EXPECT_EQ(textColour(w.ui.Label15[0]), paletteColour(12));
    EXPECT_EQ(textColour(w.ui.Label15[1]), resting);
    QTest::mouseMove(w.ui.Label15[1]);
    EXPECT_EQ(textColour(w.ui.Label15[0]), resting);
    EXPECT_EQ(textColour(w.ui.Label15[1]), paletteColour(12));
    // Moving onto a header puts the paste label back in its resting colour.
    QTest::mouseMove(w.ui.Label2[3]);
    EXPECT_EQ(textColour(w.ui.Label15[1]), resting);
    QTest::mouseMove(w.ui.Label15[0]);
    // Label6 likewise puts the copy label back.
    QTest::mouseMove(w.ui.Label6);
    EXPECT_EQ(textColour(w.ui.Label15[0]), resting);
    EXPECT_EQ(w.status.labelsRestored, 1) << "the hover colours leave the restore flag alone";
}

} // namespace
