/*
 * Tests for saving the grid's timetable and for the save question asked on closing, run against a
 * FormFixture that gives a temporary program folder, a fake message box that records each dialog
 * and hands out queued answers in turn, and a fake player. Most tests write weekday files with
 * writeNumberedTimetable, load the form, type rows into the grid's table, then call SaveData or
 * close. They then check the bytes on disk, the dialogs in the order shown, and the flags saveOk,
 * dataModified and tableCleared. The copy offer's search is also tested alone through
 * findCopyOffer.
 */
#include "common/utf8_text.h"
#include "engine/copy_offer.h"
#include "tests/fixtures/form_fixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// The success text; tests compare it with the first dialog to tell a completed save from a
// reported fault.
const QString kSaved = QString::fromUtf8("数据成功保存！");

// Puts rows into the grid's table as typed and marks it modified.
void typeRows(Form1& w, const std::vector<TimetableRow>& rows) {
    // The table is cleared first, so an empty list leaves no rows; dataModified is still set,
    // which is what makes SaveData treat an empty grid as an edit.
    w.tables.editTable.clear();
    int i = 0;
    for (const auto& r : rows) {
        // Rows are 1-based: the first entry goes to row 1, matching the row numbers the tests read
        // back with at().
        w.tables.editTable.row(++i) = r;
    }
    w.grid.dataModified = true;
}

QStringList texts(const FakeMessages& m) {
    // Texts of every dialog in the order shown, so one comparison checks that no other question or
    // notice came up.
    QStringList t;
    for (const auto& box : m.shown) {
        t << box.text;
    }
    return t;
}

// Wednesday's table of set 0 in the grid, the other weekdays left as the test wrote them.
void editWednesday(FormFixture& f) {
    // Day 4 is Wednesday, as fullWeekdayName counts Sunday as 1; the save then writes zvfil40.txt,
    // the day digit followed by set 0.
    f.form->tables.editDay = 4;
    f.form->LoadEditedTimetable();
}

TEST(SaveData, WritesTheTableInGbkWithCrLfAndStoresWhatItCorrected) {
    FormFixture f;
    ASSERT_TRUE(f.load());
    Form1& w = *f.form;
    editWednesday(f);
    typeRows(w, {{u8("早读"), "07:50", "a.wav", "30", "150", "/x/"},
                 {},
                 {u8("第一节"), "8:00:30", "b.mp3", "45", "-5", ""},
                 {u8("课间"), "", "c.wav", "10", "abc", ""},
                 {u8("午休"), "12:00", "d.wav", "5", "50", ""}});
    w.grid.saveOk = true;
    w.SaveData();

    const QString music = f.folder.file("music");
    // Each corrected field traced: "07:50" loses its leading zero, volume 150 becomes 100, -5 and
    // "abc" become 0, and a blank folder becomes the music folder with a slash. The blank second
    // row is still written, with volume 0 and that folder; "/x/" is kept as typed.
    const QString expected = QStringLiteral("\"%1\"\r\n").arg(music) +
                             u8("\"早读\",\"7:50\",\"a.wav\",\"30\",\"100\",\"/x/\"\r\n") +
                             QStringLiteral("\"\",\"\",\"\",\"\",\"0\",\"%1/\"\r\n").arg(music) +
                             u8("\"第一节\",\"8:00:30\",\"b.mp3\",\"45\",\"0\",\"%1/\"\r\n").arg(music) +
                             u8("\"课间\",\"\",\"c.wav\",\"10\",\"0\",\"%1/\"\r\n").arg(music) +
                             u8("\"午休\",\"12:00\",\"d.wav\",\"5\",\"50\",\"%1/\"\r\n").arg(music);
    // The file is compared as GBK bytes, so both the encoding and the CRLF endings are checked.
    EXPECT_EQ(f.folder.read("table/zvfil40.txt"), gbkBytes(expected));
    EXPECT_TRUE(w.grid.saveOk);
    EXPECT_FALSE(w.grid.dataModified);
    ASSERT_FALSE(f.messages.shown.empty());
    EXPECT_EQ(f.messages.shown[0].text, kSaved);
    EXPECT_EQ(f.messages.shown[0].title, u8("操作提示"));
    EXPECT_EQ(f.messages.shown[0].icon, MessageIcon::None);
    // The table and the grid show what was stored.
    EXPECT_EQ(w.tables.editTable.at(1, kColStart), "7:50");
    // The corrected values are written back into editTable, not only to the file.
    EXPECT_EQ(w.tables.editTable.at(1, kColVolume), "100");
}

TEST(SaveData, ATimeFaultNamesTheItemAndKeepsEverything) {
    struct Case {
        const char* time; // of row 2, after "8:00" in row 1
        const char* text;
    } cases[] = {
        {"7:5", "对应的时间格式不对，正确的时间格式为XX：XX：XX或XX：XX，请修改后再保存！"},
        {"24:00", "对应的时间取值不对，时钟设置不应太于23，请修改后再保存！"},
        {"12:60", "对应的时间取值不对，分钟设置不应太于59，请修改后再保存！"},
        {"12:30:60", "对应的时间取值不对，秒钟设置不应太于59，请修改后再保存！"},
        {"08:00", "的时间不应早于或等于上一项目时间，请修改后再保存！！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        FormFixture f;
        // Monday's file of set 0 exists first, so the test can show that a failed save leaves its
        // bytes as they were.
        f.writeNumberedTimetable(2, 0, 2);
        ASSERT_TRUE(f.load());
        Form1& w = *f.form;
        const QByteArray before = f.folder.read("table/zvfil20.txt");
        typeRows(w,
                 {{"a", "08:00", "a.wav", "5", "50", ""}, {u8("眼保健操"), c.time, "b.wav", "5", "50", ""}});
        w.grid.saveOk = true;
        w.SaveData();
        ASSERT_EQ(f.messages.shown.size(), 1u);
        // The error text is the item's name followed by the fault, so the user can find the row.
        EXPECT_EQ(f.messages.shown[0].text, u8("眼保健操") + u8(c.text));
        EXPECT_EQ(f.messages.shown[0].title, u8("错误提示"));
        EXPECT_EQ(f.messages.shown[0].icon, MessageIcon::Critical);
        EXPECT_FALSE(w.grid.saveOk);
        EXPECT_TRUE(w.grid.dataModified);
        // A time fault stops the save before anything is written.
        EXPECT_EQ(f.folder.read("table/zvfil20.txt"), before);
        EXPECT_EQ(w.tables.editTable.at(2, kColName), u8("眼保健操"));
        EXPECT_EQ(w.tables.editTable.at(1, kColStart), "8:00"); // dropped before the fault, stays dropped
    }
}

TEST(SaveData, AnEmptyModifiedTableDeletesItsFileOrWritesTheFolderLineOnly) {
    for (bool existed : {true, false}) {
        FormFixture f;
        if (existed) {
            f.writeNumberedTimetable(4, 0, 3);
        }
        ASSERT_TRUE(f.load());
        editWednesday(f);
        typeRows(*f.form, {});
        // The one queued No declines the copy offer, so only the edited day's file is touched.
        f.messages.answers = {MessageAnswer::No}; // no copies
        f.form->SaveData();
        if (existed) {
            // An existing file of an emptied table is removed rather than rewritten.
            EXPECT_FALSE(f.folder.exists("table/zvfil40.txt"));
        } else {
            // With no earlier file, the save writes just the quoted music folder line.
            EXPECT_EQ(f.folder.read("table/zvfil40.txt"),
                      gbkBytes(QStringLiteral("\"%1\"\r\n").arg(f.folder.file("music"))));
        }
        EXPECT_FALSE(f.form->grid.dataModified);
    }
}

TEST(SaveData, SavingTodayRestartsTheScheduleAndStopsOnlyATimetableSound) {
    for (bool manual : {false, true}) {
        SCOPED_TRACE(manual ? "manual playlist" : "timetable item");
        FormFixture f;
        f.writeNumberedTimetable(2, 0, 3);
        ASSERT_TRUE(f.load());
        Form1& w = *f.form;
        // A sound is playing before the save; the calls list is cleared so only what SaveData does
        // to the player is compared.
        f.player.setURL("/m/a.wav");
        f.player.play();
        f.player.calls.clear();
        w.playback.manualPlay = manual;
        w.grid.highlightCleared = true;
        typeRows(w, {{"a", "7:00", "a.wav", "5", "50", ""}, {"b", "9:00", "b.wav", "5", "50", ""}});
        w.SaveData();
        const QStringList stopped{"stop", "close"};
        // A timetable sound is stopped and closed, while manually started music is left playing.
        EXPECT_EQ(f.player.calls, manual ? QStringList{} : stopped);
        // Saving the running day reloads runTable from the new rows and repoints the schedule at
        // row 2.
        EXPECT_EQ(w.tables.runRowCount, 2);
        EXPECT_EQ(w.tables.runTable.at(2, kColName), "b");
        EXPECT_EQ(w.schedule.nextRow, 2);
        EXPECT_FALSE(w.grid.highlightCleared);
    }
}

TEST(SaveData, NothingChangedShowsNoSuccessButStillOffersTheCopies) {
    FormFixture f;
    f.writeNumberedTimetable(2, 0, 3);
    ASSERT_TRUE(f.load());
    f.messages.answers = {MessageAnswer::No};
    // No row was modified, so no success notice; the offer still names Monday, the first weekday
    // with a file in set 0.
    f.form->SaveData();
    EXPECT_EQ(texts(f.messages),
              QStringList{u8("要复制星期一的作息表数据到其它尚未输入任何数据的空白作息表吗？")});
    EXPECT_EQ(f.messages.shown[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(f.messages.shown[0].defaultButton, MessageAnswer::Yes);
    // Declining the offer creates no Sunday file.
    EXPECT_FALSE(f.folder.exists("table/zvfil10.txt"));
}

TEST(SaveData, AcceptedCopyOfferFillsEveryEmptyWeekdayAndTodayRingsAtOnce) {
    FormFixture f;
    // Only Tuesday and Thursday have set-0 files, so Monday, the running day, starts missing and
    // Tuesday is the copy source.
    f.writeNumberedTimetable(3, 0, 4); // Tuesday is the first weekday with a table
    f.writeNumberedTimetable(5, 0, 2);
    f.writeNumberedTimetable(2, 1, 9); // another set is left alone
    ASSERT_TRUE(f.load());
    Form1& w = *f.form;
    ASSERT_TRUE(w.tables.todayMissing);
    editWednesday(f);
    // tableCleared alone, with dataModified false, is enough for SaveData to make the copy offer.
    w.grid.tableCleared = true;
    w.SaveData();
    EXPECT_EQ(texts(f.messages),
              QStringList{u8("要复制星期二的作息表数据到其它尚未输入任何数据的空白作息表吗？")});
    const QByteArray tuesday = f.folder.read("table/zvfil30.txt");
    for (int d : {1, 2, 4, 6, 7}) {
        // Every weekday of set 0 without a file gets Tuesday's bytes: Sunday, Monday, Wednesday,
        // Friday, Saturday.
        EXPECT_EQ(f.folder.read(QStringLiteral("table/zvfil%1%2.txt").arg(d).arg(0)), tuesday) << d;
    }
    // Thursday already had a file, so it keeps its own.
    EXPECT_NE(f.folder.read("table/zvfil50.txt"), tuesday);
    // Copies stay within the set shown; set 1's Tuesday is not created.
    EXPECT_FALSE(f.folder.exists("table/zvfil31.txt"));
    EXPECT_FALSE(w.grid.tableCleared);
    // Today's new table rings, while the grid stays on Wednesday, now holding the copy.
    EXPECT_FALSE(w.tables.todayMissing);
    // Monday now holds Tuesday's four rows and the schedule runs them at once.
    EXPECT_EQ(w.tables.runRowCount, 4);
    EXPECT_EQ(w.tables.editDay, 4);
    EXPECT_EQ(w.tables.rowCount, 4);
    EXPECT_TRUE(w.tables.editTable.at(5, kColName).isEmpty());
}

TEST(SaveData, DeclinedCopyOfferLeavesAClearedTableToBeOfferedAgain) {
    FormFixture f;
    f.writeNumberedTimetable(3, 0, 4);
    ASSERT_TRUE(f.load());
    f.form->grid.tableCleared = true;
    f.messages.answers = {MessageAnswer::No};
    f.form->SaveData();
    // A declined offer keeps tableCleared set, so the next save asks again.
    EXPECT_TRUE(f.form->grid.tableCleared);
    EXPECT_FALSE(f.folder.exists("table/zvfil20.txt"));
}

TEST(SaveData, TheSetInUseIsStoredOnlyWhenTheUserSaysSo) {
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        FormFixture f;
        // Every weekday of the new set has a table: no copy offer.
        for (int d = 1; d <= 7; ++d) {
            f.writeNumberedTimetable(d, 2, 1);
        }
        ASSERT_TRUE(f.load());
        Form1& w = *f.form;
        // Set 2 is shown to the user as the third set; sets are 0-based in code and 1-based in the
        // question.
        f.module.currentSet = 2;
        f.module.skinIndex = 3; // stored without a question, and without the set
        f.messages.answers = {yes ? MessageAnswer::Yes : MessageAnswer::No};
        w.SaveData();
        ASSERT_GE(f.messages.shown.size(), 1u);
        EXPECT_EQ(f.messages.shown[0].text, u8("您从原来使用的第1套作息表改到了使用第3套，要保存吗？"));
        EXPECT_EQ(f.messages.shown[0].icon, MessageIcon::None);
        EXPECT_EQ(f.messages.shown[0].defaultButton, MessageAnswer::Yes);
        const SettingsReadResult stored = readSettingsFile(f.folder.file("zv.log"));
        EXPECT_EQ(stored.record.skinIndex, 3);
        // The set reaches zv.log only on Yes; the skin reaches it either way.
        EXPECT_EQ(stored.record.currentSet, yes ? 2 : 0);
        // savedSet and savedSkin mirror what was stored.
        EXPECT_EQ(f.module.savedSet, yes ? 2 : 0);
        EXPECT_EQ(f.module.savedSkin, 3);
        // Other settings in zv.log survive the rewrite.
        EXPECT_EQ(stored.record.unitName, u8("实验小学"));
    }
}

TEST(SaveData, ASetThatCannotBeStoredFailsTheSaveAndIsAskedAgain) {
    FormFixture f;
    for (int d = 1; d <= 7; ++d) {
        f.writeNumberedTimetable(d, 1, 1);
    }
    ASSERT_TRUE(f.load());
    QFile::remove(f.folder.file("zv.log"));
    // A folder in place of zv.log makes the settings write fail.
    f.folder.makeFolder("zv.log");
    f.module.currentSet = 1;
    f.form->grid.saveOk = true;
    f.form->SaveData();
    // First the set question, then the error naming zv.log.
    ASSERT_EQ(f.messages.shown.size(), 2u);
    EXPECT_EQ(f.messages.shown[1].title, u8("错误提示"));
    EXPECT_TRUE(f.messages.shown[1].text.contains(f.folder.file("zv.log")));
    EXPECT_FALSE(f.form->grid.saveOk);
    // savedSet stays 0, so the change counts as unsaved and is asked about again.
    EXPECT_EQ(f.module.savedSet, 0);
}

TEST(SaveData, AWriteThatFailsIsReportedAndLosesNothing) {
    FormFixture f;
    ASSERT_TRUE(f.load());
    Form1& w = *f.form;
    // No table folder: the file cannot be written, whoever runs the test.
    ASSERT_TRUE(QDir(f.folder.file("table")).removeRecursively());
    typeRows(w, {{u8("升旗"), "07:30", "a.wav", "5", "50", ""}});
    w.grid.saveOk = true;
    w.SaveData();
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].title, u8("错误提示"));
    EXPECT_TRUE(f.messages.shown[0].text.contains(w.tables.editFile));
    // saveOk is cleared and dataModified stays set, so the typed rows remain pending.
    EXPECT_FALSE(w.grid.saveOk);
    EXPECT_TRUE(w.grid.dataModified);
    EXPECT_EQ(w.tables.editTable.at(1, kColName), u8("升旗"));
}

TEST(SaveData, ADeleteOrCopyThatFailsIsReported) {
    {
        FormFixture f;
        ASSERT_TRUE(f.load());
        Form1& w = *f.form;
        // A folder with something in it where the file is: it cannot be removed as a file.
        f.folder.write("table/zvfil20.txt/inside", "x");
        typeRows(w, {});
        w.grid.saveOk = true;
        w.SaveData();
        ASSERT_FALSE(f.messages.shown.empty());
        EXPECT_TRUE(f.messages.shown[0].text.contains(w.tables.editFile));
        EXPECT_NE(f.messages.shown[0].text, kSaved);
        EXPECT_FALSE(w.grid.saveOk);
        EXPECT_TRUE(w.grid.dataModified);
    }
    {
        FormFixture f;
        f.writeNumberedTimetable(2, 0, 3);
        // Saturday's file is a link into a folder that does not exist: it counts as missing and cannot be
        // made.
        ASSERT_TRUE(QFile::link(f.folder.file("gone/zvfil70.txt"), f.folder.file("table/zvfil70.txt")));
        ASSERT_TRUE(f.load());
        Form1& w = *f.form;
        w.grid.tableCleared = true;
        w.grid.saveOk = true;
        w.SaveData();
        // The copy offer comes first, then one error for the Saturday file.
        ASSERT_EQ(f.messages.shown.size(), 2u);
        EXPECT_EQ(f.messages.shown[1].title, u8("错误提示"));
        EXPECT_TRUE(f.messages.shown[1].text.contains(f.folder.file("table/zvfil70.txt")));
        EXPECT_FALSE(w.grid.saveOk);
        // tableCleared stays set after the failed copy, so the offer can be made again.
        EXPECT_TRUE(w.grid.tableCleared);
        EXPECT_TRUE(f.folder.exists("table/zvfil60.txt")); // the other copies were made
    }
}

TEST(CopyOffer, TakesTheFirstWeekdayWithAFileAndListsThoseWithout) {
    struct Case {
        std::vector<int> present;
        int source;
        QList<int> empty;
        bool ask;
    } cases[] = {
        {{}, 0, {1, 2, 3, 4, 5, 6, 7}, false},
        {{1, 2, 3, 4, 5, 6, 7}, 1, {}, false},
        {{5, 3}, 3, {1, 2, 4, 6, 7}, true},
        {{7}, 7, {1, 2, 3, 4, 5, 6}, true},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        folder.makeProgramFolder();
        for (int d : c.present) {
            folder.write(QStringLiteral("table/zvfil%1%2.txt").arg(d).arg(3), "\"/m\"\r\n");
        }
        // A set-0 Sunday file must not count for set 3.
        folder.write("table/zvfil10.txt", "\"/m\"\r\n"); // another set
        const CopyOffer offer = findCopyOffer(folder.path(), 3);
        EXPECT_EQ(offer.sourceDay, c.source);
        EXPECT_EQ(offer.emptyDays, c.empty);
        // Asking is worthwhile only with both a source and at least one empty day.
        EXPECT_EQ(offer.worthAsking(), c.ask);
    }
    EXPECT_EQ(fullWeekdayName(1), u8("星期日"));
    EXPECT_EQ(fullWeekdayName(2), u8("星期一"));
    EXPECT_EQ(fullWeekdayName(7), u8("星期六"));
}

TEST(UnloadSave, TheCloseQuestionDecidesWhetherChangedDataIsSaved) {
    struct Case {
        MessageAnswer answer;
        const char* time;
        bool closes;
        bool written;
    } cases[] = {
        {MessageAnswer::No, "9:00", true, false},
        {MessageAnswer::Yes, "9:00", true, true},
        {MessageAnswer::Yes, "25:00", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        FormFixture f;
        for (int d = 1; d <= 7; ++d) {
            f.writeNumberedTimetable(d, 0, 2);
        }
        ASSERT_TRUE(f.load());
        Form1& w = *f.form;
        const QByteArray before = f.folder.read("table/zvfil20.txt");
        typeRows(w, {{u8("升旗"), c.time, "a.wav", "5", "50", ""}});
        f.messages.answers = {c.answer};
        // close returns whether the window closed; endCalls counts the fixture's end handler and
        // must be 1 only then.
        EXPECT_EQ(w.close(), c.closes);
        ASSERT_FALSE(f.messages.shown.empty());
        EXPECT_EQ(f.messages.shown[0].text, u8("数据有修改,要保存吗?"));
        EXPECT_EQ(f.messages.shown[0].title, u8("操作提示"));
        EXPECT_EQ(f.messages.shown[0].icon, MessageIcon::Question);
        EXPECT_EQ(f.messages.shown[0].buttons, MessageButtons::YesNo);
        EXPECT_EQ(f.endCalls, c.closes ? 1 : 0);
        EXPECT_EQ(f.folder.read("table/zvfil20.txt") != before, c.written);
        if (!c.closes) {
            EXPECT_TRUE(w.grid.dataModified);
            // The rejected "25:00" stays in the grid for the user to correct.
            EXPECT_EQ(w.tables.editTable.at(1, kColStart), "25:00");
        }
    }
}

TEST(UnloadSave, AChangedSetOrAClearedTableRunsTheSaveWithoutAChangedGrid) {
    {
        FormFixture f;
        ASSERT_TRUE(f.load());
        f.module.currentSet = 1;
        f.module.skinIndex = 4;
        f.messages.answers = {MessageAnswer::No};
        EXPECT_TRUE(f.form->close());
        // Only the set question is asked; the grid is unchanged, so no save question comes first.
        EXPECT_EQ(texts(f.messages), QStringList{u8("您从原来使用的第1套作息表改到了使用第2套，要保存吗？")});
        // The skin is stored on closing; the set was refused and is not stored with it.
        const SettingsRecord stored = readSettingsFile(f.folder.file("zv.log")).record;
        EXPECT_EQ(stored.currentSet, 0);
        EXPECT_EQ(stored.skinIndex, 4);
    }
    {
        FormFixture f;
        f.writeNumberedTimetable(3, 0, 2);
        ASSERT_TRUE(f.load());
        f.form->grid.tableCleared = true;
        EXPECT_TRUE(f.form->close());
        // One dialog, the copy offer, taken without a queued answer.
        EXPECT_EQ(texts(f.messages).size(), 1);
        EXPECT_TRUE(f.folder.exists("table/zvfil20.txt")); // the offer was accepted
    }
    {
        // No to the question, with the set changed: SaveData runs, but the grid's edits are not written.
        FormFixture f;
        f.writeNumberedTimetable(2, 0, 2);
        ASSERT_TRUE(f.load());
        const QByteArray before = f.folder.read("table/zvfil20.txt");
        typeRows(*f.form, {{"x", "9:00", "", "", "", ""}});
        f.module.currentSet = 1;
        // The first No answers the save question, the second the set question.
        f.messages.answers = {MessageAnswer::No, MessageAnswer::No};
        EXPECT_TRUE(f.form->close());
        EXPECT_EQ(f.folder.read("table/zvfil20.txt"), before);
        EXPECT_EQ(f.messages.shown.size(), 2u);
    }
}

TEST(UnloadSave, AFailedWriteKeepsTheWindowOpen) {
    FormFixture f;
    ASSERT_TRUE(f.load());
    ASSERT_TRUE(QDir(f.folder.file("table")).removeRecursively());
    typeRows(*f.form, {{"x", "9:00", "", "", "", ""}});
    // With the table folder gone, the write fails, so close returns false and never reaches the
    // end handler.
    EXPECT_FALSE(f.form->close());
    EXPECT_EQ(f.endCalls, 0);
    EXPECT_TRUE(f.form->grid.dataModified);
}

} // namespace
