// Data files the start-up cannot use as they stand: damaged settings and mute files are reported once
// the timers run, and an unreadable timetable of today is named in the status line.
#include "common/password_record.h"
#include "common/utf8_text.h"
#include "engine/palette.h"
#include "engine/startup_reports.h"
#include "tests/engine/scheduler_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>

namespace {

using F = SchedulerFixture;

// A named pipe at the path is not a plain file, which the loader reports as damaged.
void makeFifo(const QString& path) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
}

TEST(StartupReports, DamagedSettingsAndMuteFilesAreReportedInOneBoxAfterTheTimersStart) {
    struct Case {
        const char* settings; // nullptr: a named pipe
        const char* mute;     // nullptr: a named pipe, "": no file
        bool settingsReported;
        bool muteReported;
    } cases[] = {
        {"\"u\",\"c\",\"d\",\"s\",\"p\",2,3,0,0,0,0,0,0,1\r\n", "", false, false},
        {"\"u\",\"c\",\"d\",\"s\",\"p\",2,3,0,0,0,0,0,0,1\r\n", "1,2,3\r\n", false, true},
        {"\"u\",\"c\",\"d\",\"s\",\"p\",2,x\r\n", "", true, false},
        {nullptr, nullptr, true, true},
    };
    for (const auto& c : cases) {
        F f;
        // A one-line Monday table gives today a table, so only the settings and mute files vary.
        f.folder.write("table/zvfil20.txt", "\"m\"\r\n");
        if (c.settings) {
            f.folder.write("zv.log", c.settings);
        } else {
            QFile::remove(f.folder.file("zv.log"));
            makeFifo(f.folder.file("zv.log"));
        }
        if (!c.mute) {
            makeFifo(f.folder.file("jyshj.txt"));
        } else if (*c.mute) {
            f.folder.write("jyshj.txt", c.mute);
        }
        // Damage found during load is only recorded; nothing may appear until the timers start and
        // events run.
        ASSERT_TRUE(f.load());
        // Nothing is shown while loading: the timers have not started yet.
        EXPECT_TRUE(f.messages.shown.empty());
        f.w().startTimers();
        QCoreApplication::processEvents();
        const bool reported = c.settingsReported || c.muteReported;
        // However many files are damaged, they share one box.
        ASSERT_EQ(f.messages.shown.size(), reported ? 1u : 0u) << c.settings;
        if (!reported) {
            continue;
        }
        const MessageBox& box = f.messages.shown[0];
        EXPECT_EQ(box.title, u8("错误提示"));
        EXPECT_EQ(box.buttons, MessageButtons::Ok);
        EXPECT_EQ(box.text.contains(f.folder.file("zv.log")), c.settingsReported);
        EXPECT_EQ(box.text.contains(f.folder.file("jyshj.txt")), c.muteReported);
        if (c.settingsReported) {
            // What the program runs on now: set and skin in use, and the silent weekdays (none here).
            EXPECT_TRUE(box.text.contains(u8("现在使用第%1套作息时间、第%2种皮肤，每天都播放")
                                              .arg(c.settings ? u8("三") : u8("一"))
                                              .arg(1)))
                << box.text.toStdString();
        }
        if (c.muteReported) {
            EXPECT_TRUE(box.text.contains(u8("铃声和音乐都照常播放"))) << box.text.toStdString();
        }
        // Once only.
        QCoreApplication::processEvents();
        EXPECT_EQ(f.messages.shown.size(), 1u);
    }
}

TEST(StartupReports, APasswordFileThatCannotBeUsedIsNamedWithItsReasonAndKeepsTheLock) {
    // A quoted verifier of "abc" followed by CRLF, the record the loader accepts.
    const QByteArray verifier = "\"" + makePasswordHash("abc")->toLatin1() + "\"\r\n";
    const struct {
        const char* label;
        QByteArray bytes;   // the file's content; nothing: no file
        bool folder;        // a folder stands where the file belongs
        const char* reason; // nullptr: not reported
        bool locked;
    } cases[] = {
        {"no password file", {}, false, nullptr, false},
        {"a readable verifier", verifier, false, nullptr, true},
        {"the right verifier followed by junk past 1 MiB", verifier + QByteArray(1024 * 1024, 'j'), false,
         "文件太大，超过了1 MiB", true},
        {"a record no one could have typed", "\x01\x02\x03\r\n", false, "内容已损坏", true},
        {"a verifier costlier than the program's own", "\"$y$jET$abc$def\"\r\n", false,
         "其中的密码校验值超出本软件自身的计算量", true},
        {"a folder in its place", {}, true, "不是普通文件", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        F f;
        f.folder.write("table/zvfil20.txt", "\"m\"\r\n");
        if (c.folder) {
            f.folder.makeFolder("config/zvmm.dat");
        } else if (!c.bytes.isNull()) {
            f.folder.write("config/zvmm.dat", c.bytes);
        }
        ASSERT_TRUE(f.load());
        // Access is granted only when no password file exists.
        EXPECT_EQ(f.module.accessGranted, !c.locked);
        f.w().startTimers();
        QCoreApplication::processEvents();
        if (c.reason == nullptr) {
            EXPECT_TRUE(f.messages.shown.empty());
            continue;
        }
        ASSERT_EQ(f.messages.shown.size(), 1u);
        EXPECT_EQ(f.messages.shown[0].title, u8("错误提示"));
        // The message quotes the path and the case's reason word for word.
        EXPECT_EQ(f.messages.shown[0].text,
                  u8("密码文件“%1”不能使用（%2），其中保存的密码无法读出：软件保持锁定，"
                     "只有主密码才具有设置参数和关闭程序的权限。")
                      .arg(f.folder.file("config/zvmm.dat"), u8(c.reason)));
    }
}

TEST(StartupReports, ANulEndsTheUnitNameInTheTitleAndIsReported) {
    F f;
    // The unit name holds a NUL between two parts. Only the part before it reaches the window
    // title, and the settings-file report says so.
    f.folder.makeProgramFolder(u8("实验") + QChar(0) + u8("小学"));
    f.folder.write("table/zvfil20.txt", "\"m\"\r\n");
    ASSERT_TRUE(f.load());
    EXPECT_EQ(f.w().windowTitle(), u8("实验Belvora(第一套作息时间)"));
    f.w().startTimers();
    QCoreApplication::processEvents();
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].title, u8("错误提示"));
    EXPECT_TRUE(f.messages.shown[0].text.contains(f.folder.file("zv.log")));
    EXPECT_TRUE(f.messages.shown[0].text.contains(u8("单位名称中有空字符，只使用它前面的“实验”")))
        << f.messages.shown[0].text.toStdString();
}

TEST(DamagedTimetables, EachIsNamedOnceWhenLoadedAndItsRowsAreUsedAsBefore) {
    F f;
    f.addSound("bell.wav", 1);
    std::vector<TimetableRow> many;
    // 151 untimed rows with the first one timed; rows 150 and 151 carry distinct names so the cut
    // can be checked.
    for (int k = 1; k <= 151; ++k) {
        many.push_back(F::row("节", "", "bell.wav", "1"));
    }
    many[0] = F::row("第一", "8:00", "bell.wav", "1");
    many[149] = F::row("第150", "", "bell.wav", "1");
    many[150] = F::row("第151", "", "bell.wav", "1");
    f.writeToday(many);
    // Tuesday's file ends inside the folder of its second row.
    f.folder.write("table/zvfil30.txt",
                   gbkBytes(u8("\"m\"\r\n\"一\",\"9:00\",\"bell.wav\",\"1\",\"80\",\"/m/\"\r\n"
                               "\"二\",\"9:10\",\"bell.wav\",\"1\",\"80\",\"/mu")));
    f.loadAt(QTime(7, 59, 59));
    Form1& w = f.w();
    // Only 150 rows are loaded, so row 150 is the last one present.
    EXPECT_EQ(w.tables.runRowCount, 150);
    EXPECT_EQ(w.tables.runTable.at(150, kColName), u8("第150"));
    EXPECT_TRUE(f.messages.shown.empty());
    w.startTimers();
    QCoreApplication::processEvents();
    const QString monday = f.folder.file("table/zvfil20.txt");
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].title, u8("错误提示"));
    EXPECT_EQ(f.messages.shown[0].text,
              u8("作息时间表文件“%1”的项目超过150项：第150项以后的项目不使用，保存这一天的作息表时将被删除。")
                  .arg(monday));
    // Reloading the same file names it no more.
    w.LoadTodayTimetable();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.messages.shown.size(), 1u);

    // Another weekday in the grid, while the timers run: named when it is loaded, with its rows shown.
    w.tables.editDay = 3;
    w.tables.editTable.clear();
    w.LoadEditedTimetable();
    EXPECT_EQ(w.tables.rowCount, 2);
    EXPECT_EQ(w.tables.editTable.at(2, kColName), u8("二"));
    EXPECT_EQ(w.tables.editTable.at(2, kColFolder), "/mu");
    QCoreApplication::processEvents();
    ASSERT_EQ(f.messages.shown.size(), 2u);
    const QString tuesday = f.folder.file("table/zvfil30.txt");
    EXPECT_EQ(
        f.messages.shown[1].text,
        u8("作息时间表文件“%1”已损坏（文件在一个项目中间结束），其中能读出的项目照常使用，请检查该文件！")
            .arg(tuesday));
    // A second load of the same damaged file adds no new box.
    w.LoadEditedTimetable();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.messages.shown.size(), 2u);

    // Mended, then damaged again: named again.
    f.writeDay(3, {F::row("一", "9:00", "bell.wav", "1")});
    w.LoadEditedTimetable();
    f.folder.write("table/zvfil30.txt",
                   QByteArray("\"m\"\r\n\"a") + '\0' + "b\",\"9:00\",\"bell.wav\",\"1\",\"80\",\"/m/\"\r\n");
    w.LoadEditedTimetable();
    QCoreApplication::processEvents();
    ASSERT_EQ(f.messages.shown.size(), 3u);
    EXPECT_TRUE(f.messages.shown[2].text.contains(u8("含有空字符")))
        << f.messages.shown[2].text.toStdString();
}

// Answers like a person who takes a while to read the box: the program runs on meanwhile.
class SlowReader : public FakeMessages {
public:
    // show waits 300 ms while processing events, so the timers keep firing as if the box were
    // open. It then records whether a "play" call happened meanwhile.
    explicit SlowReader(FakeMediaPlayer& player) : player_(player) {}
    MessageAnswer show(const MessageBox& box) override {
        QTest::qWait(300);
        bellRangWhileOpen = player_.calls.contains("play");
        return FakeMessages::show(box);
    }
    bool bellRangWhileOpen = false;

private:
    FakeMediaPlayer& player_;
};

TEST(StartupReports, AnOpenBoxHoldsNoBellUp) {
    F f;
    f.addSound("bell.wav", 5);
    f.writeToday({F::row("上课", "8:00", "bell.wav", "5")});
    f.folder.write("jyshj.txt", "damaged\r\n");
    // Ten milliseconds before the 8:00 row, with a damaged mute file, so a report box is due as
    // soon as the timers start.
    f.clock.set(F::monday(QTime(7, 59, 59, 990)));
    SlowReader reader(f.player);
    Form1 form(f.module, Form1Services{reader, f.clock, f.player, f.launcher, f.folder.path(), [] {}});
    ASSERT_TRUE(form.Form_Load());
    form.startTimers();
    // Setting the clock to 8:00 after the timers start makes the bell due while the slow box is
    // open.
    f.clock.set(F::monday(QTime(8, 0)));
    QTest::qWait(100);
    ASSERT_EQ(reader.shown.size(), 1u);
    EXPECT_TRUE(reader.bellRangWhileOpen);
}

// Only an options file that exists and cannot be used yields a report; Ok and Missing both give
// empty text.
TEST(StartupReports, AnOptionsFileThatCannotBeUsedIsNamedWithItsReason) {
    const QString path = QStringLiteral("/home/staff/.config/belvora/belvora.conf");
    const struct {
        PlainFileStatus status;
        const char* reason; // nullptr: nothing to report
    } cases[] = {
        {PlainFileStatus::Ok, nullptr},
        {PlainFileStatus::Missing, nullptr}, // no file is the usual case, not a fault
        {PlainFileStatus::NotPlain, "不是普通文件"},
        {PlainFileStatus::TooLarge, "文件太大"},
        {PlainFileStatus::Unreadable, "文件无法读取"},
    };
    for (const auto& c : cases) {
        const QString report = unusableOptionsFileReport(path, c.status);
        if (c.reason == nullptr) {
            EXPECT_TRUE(report.isEmpty()) << report.toStdString();
            continue;
        }
        EXPECT_TRUE(report.contains(u8("“") + path + u8("”"))) << report.toStdString();
        EXPECT_TRUE(report.contains(u8(c.reason))) << report.toStdString();
    }
}

// The counting wrapper shows whether a verifier was hashed at all: a setting costlier than the
// program's own must be rejected without hashing.
TEST(StartupReports, AMasterPasswordSettingThatIsNotTakenIsNamedAndACostlyOneIsNeverHashed) {
    const QString path = QStringLiteral("/home/staff/.config/belvora/belvora.conf");
    const QString own = *makePasswordHash("master");
    const struct {
        const char* label;
        QString configured;
        bool reported;
    } cases[] = {
        {"no setting", QString(), false},
        {"a verifier the program made", own, false},
        {"a damaged verifier", own.left(own.size() - 4), true},
        {"not a verifier at all", QStringLiteral("master"), true},
        // log2 N 14 in place of 12: four times the memory and the work of the program's own.
        {"a verifier four times as costly", QStringLiteral("$y$jBT") + own.mid(6), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        int hashed = 0;
        const PasswordHashFunction counting = [&](const QByteArray& phrase, const QByteArray& setting) {
            ++hashed;
            return systemPasswordHash()(phrase, setting);
        };
        const QString report = unusableMasterPasswordReport(path, c.configured, counting);
        EXPECT_EQ(report.isEmpty(), !c.reported) << report.toStdString();
        if (c.reported) {
            EXPECT_TRUE(report.contains(u8("“") + path + u8("”"))) << report.toStdString();
        }
        if (QString(c.label).contains("costly")) {
            EXPECT_EQ(hashed, 0);
        }
    }
}

TEST(TodayUnreadable, TheStatusLineNamesTheFileAndNothingStarts) {
    F f;
    f.addSound("bell.wav", 5);
    // A folder standing where today's table belongs makes the table unreadable, not missing.
    f.folder.makeFolder("table/zvfil20.txt");
    f.loadAt(QTime(7, 59, 59));
    Form1& w = f.w();
    const QString text = u8("今天的作息时间表文件zvfil20.txt无法读取，今天不会播放任何项目，请检查该文件！");
    EXPECT_TRUE(w.tables.todayUnreadable);
    EXPECT_EQ(w.ui.Label5->text(), text);
    EXPECT_EQ(textColour(w.ui.Label5), paletteColour(15));
    f.runFor(2);
    // Two seconds later, past 8:00, still no player call has been made.
    EXPECT_TRUE(f.player.calls.isEmpty());
    // Unlocking or muting does not hide it.
    f.module.justUnlocked = true;
    // Index 2 is today's weekday, as muted turning true shows. Neither muting, unlocking nor
    // PrepareNextItem may replace the status text.
    f.module.muteWeekday[2] = 1;
    w.Timer2_Timer();
    EXPECT_TRUE(w.schedule.muted);
    EXPECT_EQ(w.ui.Label5->text(), text);
    w.PrepareNextItem(true);
    EXPECT_EQ(w.ui.Label5->text(), text);
    // A missing file is still the invitation to type one in.
    F g;
    g.loadAt(QTime(7, 59, 59));
    EXPECT_FALSE(g.w().tables.todayUnreadable);
    EXPECT_EQ(g.w().ui.Label5->text(), u8("您现在可对星期一的设置进行输入！输入完成后保存数据立即生效！"));
}

TEST(TodayUnreadable, MendingTheFileIsFollowedAtTheNextLoad) {
    F f;
    f.addSound("bell.wav", 5);
    f.folder.makeFolder("table/zvfil20.txt");
    f.loadAt(QTime(7, 59));
    // Removing the folder and writing a real table, then reloading and choosing the next row
    // again, is enough for the 8:00 bell to play.
    QDir(f.folder.file("table/zvfil20.txt")).removeRecursively();
    f.writeToday({F::row("上课", "8:00", "bell.wav", "5")});
    f.w().LoadTodayTimetable();
    f.w().PrepareNextItem();
    EXPECT_FALSE(f.w().tables.todayUnreadable);
    f.runUntil(QTime(8, 0, 0, 100));
    EXPECT_EQ(f.player.URL(), f.music("bell.wav"));
}

} // namespace
