// Whatever writes or deletes today's timetable file, the bells follow the file at once: the save, the
// clear, the copy and the paste, each tried against a bell due a few seconds later.
#include "common/utf8_text.h"
#include "mainwindow/main_window_handlers.h"
#include "tests/engine/scheduler_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

constexpr int kTuesday = 3;

struct TodayFixture : SchedulerFixture {
    std::unique_ptr<MainWindowHandlers> handlers;

    // The window shown over today's table, at the time given, with two sounds of a minute each.
    void startBefore(const QTime& t, const std::vector<TimetableRow>& today) {
        addSound(QStringLiteral("a.wav"), 60);
        addSound(QStringLiteral("b.wav"), 60);
        writeToday(today);
        loadAt(t);
        handlers = std::make_unique<MainWindowHandlers>(*form);
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        player.calls.clear();
    }
    void emptyTheGrid() {
        form->tables.editTable.clear();
        form->RefreshGrid();
        form->grid.dataModified = true;
    }
    void command(int index) { QTest::mouseClick(form->ui.Command2[index], Qt::LeftButton); }
    void copy() { QTest::mouseClick(form->ui.Label15[0], Qt::LeftButton); }
    void paste() { QTest::mouseClick(form->ui.Label15[1], Qt::LeftButton); }
    void chooseDay(int day) { QTest::mouseClick(form->ui.Label3[day - 1], Qt::LeftButton); }
    bool todayFileExists() const { return folder.exists(QStringLiteral("table/zvfil20.txt")); }
};

const TimetableRow kBell = SchedulerFixture::row("早操", "9:00:00", "a.wav", "30");

enum class Path { SaveEmptied, CopyEmptied, Clear, PasteEmpty };

const char* nameOf(Path p) {
    switch (p) {
    case Path::SaveEmptied:
        return "save of an emptied table";
    case Path::CopyEmptied:
        return "copy of an emptied table";
    case Path::Clear:
        return "clear";
    case Path::PasteEmpty:
        return "paste of a weekday without a table";
    }
    return "";
}

const Path kDeletingPaths[] = {Path::SaveEmptied, Path::CopyEmptied, Path::Clear, Path::PasteEmpty};

void deleteTodayBy(TodayFixture& f, Path p) {
    switch (p) {
    case Path::SaveEmptied:
        f.emptyTheGrid();
        f.messages.answers = {MessageAnswer::No}; // no copies onto the empty weekdays
        f.command(5);
        break;
    case Path::CopyEmptied:
        f.emptyTheGrid();
        f.copy();
        break;
    case Path::Clear:
        f.messages.answers = {MessageAnswer::Yes};
        f.command(3);
        break;
    case Path::PasteEmpty:
        f.chooseDay(kTuesday);
        f.copy();
        f.chooseDay(SchedulerFixture::kMonday);
        f.messages.answers = {MessageAnswer::Yes};
        f.paste();
        break;
    }
}

TEST(TodayFileChange, ADeletedTableRingsNoMoreBells) {
    for (Path p : kDeletingPaths) {
        SCOPED_TRACE(nameOf(p));
        TodayFixture f;
        f.startBefore(QTime(8, 59, 50), {kBell});
        ASSERT_EQ(f.w().schedule.nextFile, f.music("a.wav"));
        deleteTodayBy(f, p);
        ASSERT_FALSE(f.todayFileExists());
        EXPECT_EQ(f.w().tables.runRowCount, 0);
        EXPECT_TRUE(f.w().tables.todayMissing);
        f.runUntil(QTime(9, 0, 40));
        EXPECT_EQ(f.started(), QStringList{});
    }
}

TEST(TodayFileChange, ABellThatPlaysStopsWhenItsTableIsDeleted) {
    for (Path p : kDeletingPaths) {
        SCOPED_TRACE(nameOf(p));
        TodayFixture f;
        f.startBefore(QTime(8, 59, 59), {kBell, SchedulerFixture::row("下课", "9:00:10", "b.wav", "30")});
        f.runUntil(QTime(9, 0, 2));
        ASSERT_EQ(f.started(), QStringList{"a.wav"});
        deleteTodayBy(f, p);
        EXPECT_TRUE(f.player.calls.contains("stop"));
        EXPECT_NE(f.player.playState(), kPlayPlaying);
        // Neither the row that was prepared next nor an empty row after it plays.
        f.runUntil(QTime(9, 1));
        EXPECT_EQ(f.started(), QStringList{"a.wav"});
    }
}

TEST(TodayFileChange, APastedTableRingsItsOwnBellsAtOnce) {
    TodayFixture f;
    f.writeDay(kTuesday, {SchedulerFixture::row("上课", "9:00:05", "b.wav", "30")});
    f.startBefore(QTime(8, 59, 59), {kBell});
    f.runUntil(QTime(9, 0, 2));
    ASSERT_EQ(f.started(), QStringList{"a.wav"});
    f.chooseDay(kTuesday);
    f.copy();
    f.chooseDay(SchedulerFixture::kMonday);
    f.messages.answers = {MessageAnswer::Yes};
    f.paste();
    // The sound of a row that the paste replaced stops, as a save of today's table stops it.
    EXPECT_TRUE(f.player.calls.contains("stop"));
    f.runUntil(QTime(9, 0, 10));
    EXPECT_EQ(f.started(), QStringList({"a.wav", "b.wav"}));
}

} // namespace
