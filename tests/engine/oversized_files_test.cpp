// Data files grown past 1 MiB: the program runs on what their beginning holds, names each once, and what it
// writes back is what it read; a settings file it could read nothing from is never written over.
#include "common/utf8_text.h"
#include "tests/engine/scheduler_fixture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <sys/stat.h>

namespace {

using F = SchedulerFixture;

// Bytes that take a file past the limit: zeros, as a file extended by a crash leaves them, or every byte
// value, quotes, commas and line ends among them.
QByteArray junkPastTheLimit(bool zeros) {
    QByteArray junk(kMaxDataFileBytes + 4096, '\0');
    if (!zeros) {
        quint32 seed = 2026;
        for (char& c : junk) {
            seed = seed * 1103515245u + 12345u;
            c = static_cast<char>(seed >> 24);
        }
    }
    return junk;
}

void grow(TempFolder& folder, const QString& name, bool zeros) {
    folder.write(name, folder.read(name) + junkPastTheLimit(zeros));
}

TEST(OversizedFiles, SettingsMutePeriodAndTodaysBellsAreTakenFromTheirBeginningAndNamedOnce) {
    F f;
    const QString settings =
        u8("\"实验小学\",\"%1\",\"/d\",\"/s\",\"/p\",0,3,0,0,0,0,0,0,1\r\n").arg(f.folder.file("config"));
    f.folder.write("zv.log", gbkBytes(settings));
    grow(f.folder, "zv.log", false);
    // Tomorrow 8:00 to the day after.
    f.folder.write("jyshj.txt", "1065014400,1065015840,2026,3,10,8,0,2026,3,11,8,0\r\n");
    grow(f.folder, "jyshj.txt", false);
    f.addSound("bell.wav", 1);
    f.writeToday({F::row("上课", "8:00", "bell.wav", "1"), F::row("下课", "8:45", "bell.wav", "1"),
                  F::row("午休", "12:00", "bell.wav", "1")});
    grow(f.folder, "table/zvfil20.txt", true);

    f.loadAt(QTime(7, 59, 59));
    Form1& w = f.w();
    // The school's name and folders, the skin and the silent Saturday are the file's.
    EXPECT_EQ(w.windowTitle(), u8("实验小学Belvora(第一套作息时间)"));
    EXPECT_EQ(f.module.winDir, f.folder.file("config"));
    EXPECT_EQ(f.module.programsDir, "/p");
    EXPECT_EQ(f.module.skinIndex, 3);
    EXPECT_EQ(f.module.muteWeekday[7], 1);
    EXPECT_EQ(f.module.mute.muteStartDay, 10);
    EXPECT_EQ(f.module.mute.muteEndDay, 11);
    EXPECT_FALSE(w.schedule.muted);
    // Today's three rows ring.
    EXPECT_EQ(w.tables.runRowCount, 3);
    EXPECT_EQ(w.tables.runTable.at(3, kColName), u8("午休"));
    f.runUntil(QTime(8, 0, 0, 200));
    EXPECT_EQ(f.started(), QStringList{"bell.wav"});

    // One box names the three files, each as too large.
    w.startTimers();
    QCoreApplication::processEvents();
    ASSERT_EQ(f.messages.shown.size(), 1u);
    const QString text = f.messages.shown[0].text;
    EXPECT_EQ(f.messages.shown[0].title, u8("错误提示"));
    for (const char* name : {"zv.log", "jyshj.txt", "table/zvfil20.txt"}) {
        EXPECT_TRUE(text.contains(u8("“%1”已损坏（文件太大，只读取了开头的1 MiB").arg(f.folder.file(name))))
            << name << ": " << text.toStdString();
    }
    EXPECT_TRUE(text.contains(u8("现在使用第一套作息时间、第3种皮肤，星期六不播放"))) << text.toStdString();
    EXPECT_TRUE(text.contains(u8("其开头的静音时段照常使用"))) << text.toStdString();
    EXPECT_TRUE(text.contains(u8("其中能读出的项目照常使用"))) << text.toStdString();
    // Loading today again names nothing again.
    w.LoadTodayTimetable();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.messages.shown.size(), 1u);

    // Closing with another skin writes the settings back as they were read, the new skin in them.
    f.module.skinIndex = 4;
    EXPECT_TRUE(w.close());
    QString expected = settings;
    expected.replace(",0,3,", ",0,4,");
    EXPECT_EQ(f.folder.read("zv.log"), gbkBytes(expected));
}

TEST(OversizedFiles, SavingAGrownTimetableWritesBackTheRowsItHeld) {
    F f;
    const QString music = f.folder.file("music");
    auto row = [&](const char* name, const char* time) {
        return TimetableRow{u8(name), time, "bell.wav", "5", "80", music + "/"};
    };
    f.writeTimetable(3, 0, music, {row("早读", "7:50"), row("上课", "8:00"), row("下课", "8:45")});
    grow(f.folder, "table/zvfil30.txt", true);
    f.loadAt(QTime(7, 0));
    Form1& w = f.w();
    w.tables.editDay = 3;
    w.LoadEditedTimetable();
    ASSERT_EQ(w.tables.rowCount, 3);
    EXPECT_EQ(w.tables.editTable.at(3, kColStart), "8:45");

    w.tables.editTable.at(2, kColStart) = "8:05";
    w.grid.dataModified = true;
    f.messages.answers = {MessageAnswer::Ok, MessageAnswer::No};
    w.grid.saveOk = true;
    w.SaveData();
    EXPECT_TRUE(w.grid.saveOk);
    const QString written = QStringLiteral("\"%1\"\r\n").arg(music) +
                            u8("\"早读\",\"7:50\",\"bell.wav\",\"5\",\"80\",\"%1/\"\r\n"
                               "\"上课\",\"8:05\",\"bell.wav\",\"5\",\"80\",\"%1/\"\r\n"
                               "\"下课\",\"8:45\",\"bell.wav\",\"5\",\"80\",\"%1/\"\r\n")
                                .arg(music);
    EXPECT_EQ(f.folder.read("table/zvfil30.txt"), gbkBytes(written));
}

TEST(OversizedFiles, ASettingsFileThatCouldNotBeReadIsNeverWrittenOver) {
    F f;
    QFile::remove(f.folder.file("zv.log"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(f.folder.file("zv.log")).constData(), 0600), 0);
    f.loadAt(QTime(7, 0));
    Form1& w = f.w();
    w.startTimers();
    QCoreApplication::processEvents();
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_TRUE(
        f.messages.shown[0].text.contains(u8("“%1”已损坏（不是普通文件）").arg(f.folder.file("zv.log"))));
    EXPECT_TRUE(f.messages.shown[0].text.contains(u8("本次运行中更改的设置不会保存")));

    // A changed skin at closing, and a changed set in use that the user wants kept.
    f.module.accessGranted = true;
    f.module.skinIndex = 2;
    f.module.currentSet = 1;
    f.messages.answers = {MessageAnswer::Ok, MessageAnswer::Ok, MessageAnswer::Yes, MessageAnswer::Ok};
    EXPECT_FALSE(w.close());
    // Each refused write is said; the window stays for the set the user wanted kept.
    ASSERT_EQ(f.messages.shown.size(), 5u);
    for (const int i : {1, 2, 4}) {
        EXPECT_EQ(f.messages.shown[i].title, u8("错误提示"));
        EXPECT_TRUE(f.messages.shown[i].text.contains(f.folder.file("zv.log")));
    }
    EXPECT_EQ(f.messages.shown[3].title, u8("操作提示"));
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(f.folder.file("zv.log")).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(f.endCalls, 0);
}

} // namespace
