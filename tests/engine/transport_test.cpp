// The transport buttons and the lyrics in the title, on the real window with a fake player and clock.
#include "common/utf8_text.h"
#include "platform/file_list_box.h"
#include "tests/engine/scheduler_fixture.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>

namespace {

using F = SchedulerFixture;

// Selects the names in the file list, as a user would before pressing a button.
void select(F& f, const QStringList& names) {
    f.selectMusic(names);
}

// The window title while a lyric line shows: the unit name, the fixed title text, then the line.
QString caption(const F& f, const char* text) {
    return f.module.unitName + u8("Belvora——") + u8(text);
}

// With nothing selected, play does nothing. Two selected files form the playlist in list order, a
// before c, not in click order. Any pause is cleared and the pause button gets its label back.
// Play is disabled while the list runs. The first entry starts at the bar's middle level of 50.
TEST(PlayButton, PlaysTheSelectedFilesAsAPlaylistInListOrder) {
    F f;
    for (const char* n : {"a.wav", "b.wav", "c.wav"}) {
        f.addSound(n, 3);
    }
    f.loadAt(QTime(9, 0));
    Form1& w = f.w();
    w.PlaySelection(); // nothing selected: nothing happens
    EXPECT_TRUE(f.player.calls.isEmpty());
    EXPECT_FALSE(w.playback.manualPlay);

    select(f, {"c.wav", "a.wav"});
    w.ui.Command4[1]->setText(u8("继续"));
    w.playback.paused = true;
    w.PlaySelection();
    EXPECT_EQ(w.playback.playlist, QStringList({f.music("a.wav"), f.music("c.wav")}));
    EXPECT_EQ(w.playback.playlistCount, 2);
    EXPECT_EQ(w.playback.playlistPos, 1);
    EXPECT_TRUE(w.playback.manualPlay);
    EXPECT_FALSE(w.playback.playlistStopped);
    EXPECT_FALSE(w.playback.paused);
    EXPECT_EQ(w.ui.Command4[1]->text(), u8("暂停"));
    EXPECT_FALSE(w.ui.Command4[0]->isEnabled());
    EXPECT_TRUE(w.ui.Command4[1]->isEnabled());
    EXPECT_TRUE(w.ui.Command4[2]->isEnabled());
    EXPECT_EQ(f.player.calls, QStringList({"volume 50", "setURL " + f.music("a.wav"), "play"}));

    // Two 3-second entries are over within 7 s. manualPlay is then cleared and play is enabled
    // again.
    f.runFor(7);
    EXPECT_EQ(f.started(), QStringList({"a.wav", "c.wav"}));
    EXPECT_FALSE(w.playback.manualPlay);
    EXPECT_TRUE(w.ui.Command4[0]->isEnabled());
}

// Starting a new selection over a paused sound sets the new URL and plays, with no stop call in
// between.
TEST(PlayButton, APausedSoundIsReplacedWithoutAStop) {
    F f;
    f.addSound("a.wav", 30);
    f.addSound("b.wav", 30);
    f.loadAt(QTime(9, 0));
    Form1& w = f.w();
    select(f, {"a.wav"});
    w.PlaySelection();
    f.runFor(1);
    w.TogglePause();
    select(f, {"b.wav"});
    f.player.calls.clear();
    w.PlaySelection();
    EXPECT_EQ(f.player.calls, QStringList({"volume 50", "setURL " + f.music("b.wav"), "play"}));
    EXPECT_EQ(f.player.playState(), kPlayPlaying);
}

// A timetable item that plays is stopped and over; no other item starts while the playlist plays, and
// afterwards the schedule goes on with the row after the stopped one, whatever weekday the grid shows.
TEST(PlayButton, TakesThePlayerFromATimetableItemAndTheScheduleGoesOnAfterwards) {
    // A playlist started during the 300 s bell stops and closes it, and awaitingNext marks that
    // item as over. No row starts while the two entries play. Row 2 at 8:00:20 then plays as
    // usual, whether the grid shows Monday or day 4.
    for (const bool gridShowsToday : {true, false}) {
        F f;
        f.addSound("bell.wav", 400);
        f.addSound("a.wav", 3);
        f.addSound("b.wav", 3);
        f.writeToday({F::row("1", "8:00", "bell.wav", "300"), F::row("2", "8:00:20", "bell.wav", "5"),
                      F::row("3", "9:00", "bell.wav", "5")});
        f.loadAt(QTime(7, 59, 59, 900));
        Form1& w = f.w();
        if (!gridShowsToday) {
            w.tables.editDay = 4;
        }
        f.runUntil(QTime(8, 0, 5));
        ASSERT_EQ(f.started(), QStringList{"bell.wav"});
        select(f, {"a.wav", "b.wav"});
        f.player.calls.clear();
        w.PlaySelection();
        EXPECT_EQ(f.player.calls.mid(0, 2), QStringList({"stop", "close"}));
        EXPECT_TRUE(w.schedule.awaitingNext);

        f.runUntil(QTime(8, 0, 15));
        EXPECT_EQ(f.started(), QStringList({"a.wav", "b.wav"})) << gridShowsToday;
        EXPECT_FALSE(w.playback.manualPlay);
        f.runUntil(QTime(8, 0, 20, 100));
        EXPECT_EQ(f.started(), QStringList({"a.wav", "b.wav", "bell.wav"})) << gridShowsToday;
        EXPECT_EQ(w.schedule.nextRow, 2);
    }
}

// Music by hand starts every entry at the level the volume bar shows, whatever a bell's fade left.
TEST(PlayButton, EveryEntryPlaysAtTheVolumeBarsLevelAfterAFadedBell) {
    // The bell row at volume 80 fades to below 10 by 8:00:06. A playlist must then play at the
    // bar's level, which is 100 when the knob is dragged past the right end and 50 when it stays
    // in the middle.
    struct Case {
        bool knobMoved; // to the bar's right end; else it stays in the middle where it starts
        int level;
    } cases[] = {{true, 100}, {false, 50}};
    for (const auto& c : cases) {
        F f;
        f.addSound("bell.wav", 60);
        f.addSound("a.wav", 3);
        f.addSound("b.wav", 3);
        f.writeToday({F::row("1", "8:00", "bell.wav", "5", "80")});
        f.loadAt(QTime(7, 59, 59, 900));
        Form1& w = f.w();
        if (c.knobMoved) {
            w.Picture3_MouseMove(Qt::LeftButton, w.bars.volumeLen + 500);
            w.Picture3_MouseUp(Qt::LeftButton, w.bars.volumeLen + 500);
        }
        f.runUntil(QTime(8, 0, 6));
        ASSERT_LT(f.player.volume(), 10); // the bell faded out
        select(f, {"a.wav", "b.wav"});
        f.player.calls.clear();
        w.PlaySelection();
        EXPECT_EQ(f.player.volume(), c.level);
        f.runFor(4);
        ASSERT_EQ(f.started(), QStringList({"a.wav", "b.wav"}));
        // The volume call just before the second entry's URL shows that each entry, not only the
        // first, is set to the bar's level.
        const qsizetype second = f.player.calls.indexOf("setURL " + f.music("b.wav"));
        EXPECT_EQ(f.player.calls.at(second - 1), QStringLiteral("volume %1").arg(c.level));
    }
}

// Pause and continue work on a timetable bell as on music: the player gets pause then play, and
// the button label alternates.
TEST(PauseButton, PausesAndContinuesAnyMedium) {
    F f;
    f.addSound("bell.wav", 60);
    f.writeToday({F::row("1", "8:00", "bell.wav", "30")});
    f.loadAt(QTime(7, 59, 59, 900));
    Form1& w = f.w();
    f.step();
    ASSERT_EQ(f.player.playState(), kPlayPlaying);
    f.player.calls.clear();
    w.TogglePause();
    EXPECT_EQ(w.ui.Command4[1]->text(), u8("继续"));
    EXPECT_TRUE(w.playback.paused);
    EXPECT_EQ(f.player.playState(), kPlayPaused);
    w.TogglePause();
    EXPECT_EQ(w.ui.Command4[1]->text(), u8("暂停"));
    EXPECT_FALSE(w.playback.paused);
    EXPECT_EQ(f.player.calls, QStringList({"pause", "play"}));

    // Stop after pause: the button offers pause again, the pause mark stays until a sound starts.
    w.TogglePause();
    w.StopPlayback();
    EXPECT_EQ(w.ui.Command4[1]->text(), u8("暂停"));
    EXPECT_TRUE(w.playback.paused);
}

// After 4 s the third entry is not yet playing. Stop moves playlistPos to the count (3) and sets
// playlistStopped. The next step ends the playlist, so c never plays, whether loopPlay is on or
// off.
TEST(StopButton, EndsAPlaylistAtTheNextTickWithLoopPlayOnOrOff) {
    for (const bool loop : {false, true}) {
        F f;
        for (const char* n : {"a.wav", "b.wav", "c.wav"}) {
            f.addSound(n, 3);
        }
        f.loadAt(QTime(9, 0));
        Form1& w = f.w();
        w.playback.loopPlay = loop;
        select(f, {"a.wav", "b.wav", "c.wav"});
        w.PlaySelection();
        f.runFor(4);
        ASSERT_EQ(f.started().last(), "b.wav");
        w.StopPlayback();
        EXPECT_EQ(w.playback.playlistPos, 3);
        EXPECT_TRUE(w.playback.playlistStopped);
        f.step();
        EXPECT_FALSE(w.playback.manualPlay) << loop;
        f.runFor(5);
        EXPECT_EQ(f.started(), QStringList({"a.wav", "b.wav"})) << loop;
    }
}

// The title is sampled at half seconds, from 0.5 s to 12.5 s. Before the first line at 5.20 it
// shows the header built from the ti, ar, al and by tags. From 5.5 s it shows "one", from 10.5 s
// "two", and after the 12 s sound ends it shows the main caption.
TEST(Lyrics, TheTitleFollowsTheSoundFromHeaderToLineAndBack) {
    F f;
    f.addSound("b.mp3", 12);
    f.folder.write("music/b.lrc",
                   "[ti:Spring]\r\n[ar:A]\r\n[al:B]\r\n[by:C]\r\n[00:05.20]one\r\n[00:10.00]two\r\n");
    f.addSound("plain.wav", 3);
    f.writeToday({F::row("1", "8:00", "b.mp3", "0"), F::row("2", "8:00:20", "plain.wav", "0")});
    f.loadAt(QTime(7, 59, 59, 900));
    Form1& w = f.w();
    const QString header = f.module.unitName + u8("Belvora——☆Spring☆作者：A☆专辑:B☆演唱：C☆");
    // The title at each whole second of the sound.
    QStringList titles;
    for (int i = 0; i < 130; ++i) {
        f.step();
        w.Timer3_Timer();
        if (i % 10 == 5) {
            titles << w.windowTitle();
        }
    }
    QStringList expected;
    for (int s = 0; s < 12; ++s) {
        expected << (s < 5 ? header : s < 10 ? caption(f, "one") : caption(f, "two"));
    }
    expected << f.module.mainCaption; // the sound has ended
    EXPECT_EQ(titles, expected);

    // A sound without lyrics keeps the window's own caption.
    f.runUntil(QTime(8, 0, 21));
    ASSERT_EQ(f.started().last(), "plain.wav");
    w.Timer3_Timer();
    EXPECT_EQ(w.windowTitle(), f.module.mainCaption);
    EXPECT_FALSE(w.playback.lyricsLoaded);
}

// A seek to 5 s while paused changes nothing until play resumes; then the 3 s line shows. A second
// sound shows its own header, with empty fields for the tags it lacks.
TEST(Lyrics, PauseKeepsTheLineAndTheNextSoundShowsItsOwn) {
    F f;
    f.addSound("a.mp3", 30);
    f.folder.write("music/a.lrc", "[ti:A]\n[al:First]\n[00:01.00]a line\n[00:03.00]a later line\n");
    f.addSound("b.mp3", 30);
    f.folder.write("music/b.lrc", "[ti:B]\n[00:10.00]b line\n");
    f.loadAt(QTime(9, 0));
    Form1& w = f.w();
    select(f, {"a.mp3"});
    w.PlaySelection();
    f.runFor(2);
    w.Timer3_Timer();
    EXPECT_EQ(w.windowTitle(), caption(f, "a line"));
    w.TogglePause();
    f.player.setCurrentPosition(5); // a seek while paused shows nothing until the sound goes on
    w.Timer3_Timer();
    EXPECT_EQ(w.windowTitle(), caption(f, "a line"));
    w.TogglePause();
    w.Timer3_Timer();
    EXPECT_EQ(w.windowTitle(), caption(f, "a later line"));

    // Paused and stopped, then another sound: its lyrics show, and a tag it lacks is empty.
    w.TogglePause();
    w.StopPlayback();
    select(f, {"b.mp3"});
    w.PlaySelection();
    w.Timer3_Timer();
    EXPECT_EQ(w.windowTitle(), f.module.unitName + u8("Belvora——☆B☆作者：☆专辑:☆演唱：☆"));
}

// One line of `tags` time tags from the fifth minute on, then its text: about 1 MB for 100,000 tags.
QByteArray oneLineOfTags(int tags, const char* text) {
    // Tags start at second 300. The minutes are taken modulo 100, so each tag is 10 bytes; for
    // example, i = 300 gives "[05:00.00]". 100,000 tags make about 1,000,000 bytes.
    QByteArray line;
    for (int i = 300; i < 300 + tags; ++i) {
        line += QStringLiteral("[%1:%2.00]")
                    .arg(i / 60 % 100, 2, 10, QLatin1Char('0'))
                    .arg(i % 60, 2, 10, QLatin1Char('0'))
                    .toLatin1();
    }
    return line + text;
}

// The lyrics file stays within kMaxLyricsFileBytes but has 100,000 tags on one line. The bell
// starts within 250 ms, before any lyrics are read, and the whole step, reading included, takes
// less than a second.
TEST(Lyrics, AHugeOneLineLyricsFileDoesNotHoldTheBell) {
    F f;
    f.addSound("bell.wav", 5);
    f.folder.write("music/bell.lrc", "[ti:Bell]\r\n" + oneLineOfTags(100000, "ring"));
    ASSERT_LE(f.folder.read("music/bell.lrc").size(), kMaxLyricsFileBytes);
    f.writeToday({F::row("上课", "8:00", "bell.wav", "3")});
    f.loadAt(QTime(7, 59, 59, 900));
    Form1& w = f.w();
    QElapsedTimer tick;
    qint64 playAfterMs = -1;
    QString titleReadAtPlay = QStringLiteral("(not yet played)");
    f.player.onPlay = [&] {
        playAfterMs = tick.elapsed();
        titleReadAtPlay = w.lyrics.lyricTitle;
    };
    tick.start();
    f.step(); // 8:00:00.0
    const qint64 tickMs = tick.elapsed();
    ASSERT_EQ(f.started(), QStringList{"bell.wav"});
    // The sound was started before its lyrics were read, and the reading after it was quick too.
    EXPECT_EQ(titleReadAtPlay, "");
    EXPECT_LT(playAfterMs, 250);
    EXPECT_LT(tickMs, 1000);
    EXPECT_TRUE(w.playback.lyricsLoaded);
    w.Timer3_Timer();
    EXPECT_EQ(w.windowTitle(), f.module.unitName + u8("Belvora——☆Bell☆作者：☆专辑:☆演唱：☆"));
}

// onPlay records the lyric title current when each sound starts. It is empty for a and "A" for b,
// so each sound's own lyrics are read after it starts. The play button reads them within the same
// call.
TEST(Lyrics, ThePlayButtonAndThePlaylistStartTheSoundBeforeReadingItsLyrics) {
    F f;
    f.addSound("a.mp3", 2);
    f.folder.write("music/a.lrc", "[ti:A]\n[00:01.00]a line\n");
    f.addSound("b.mp3", 2);
    f.folder.write("music/b.lrc", "[ti:B]\n[00:01.00]b line\n");
    f.loadAt(QTime(9, 0));
    Form1& w = f.w();
    // The title of the lyrics read when each sound is started: those of the sound before.
    QStringList titlesAtPlay;
    f.player.onPlay = [&] { titlesAtPlay << w.lyrics.lyricTitle; };
    select(f, {"a.mp3", "b.mp3"});
    w.PlaySelection(); // a.mp3 by the play button
    EXPECT_EQ(w.lyrics.lyricTitle, "A");
    f.runFor(2.5); // b.mp3 as the playlist's next entry
    ASSERT_EQ(f.started(), QStringList({"a.mp3", "b.mp3"}));
    EXPECT_EQ(titlesAtPlay, QStringList({"", "A"}));
    w.Timer3_Timer();
    EXPECT_EQ(w.windowTitle(), f.module.unitName + u8("Belvora——☆B☆作者：☆专辑:☆演唱：☆"));
}

// UPPER.LRC is found for UPPER.WAV, and its 1 s line shows at 1.5 s.
TEST(Lyrics, AreFoundWhateverTheLetterCaseOfTheirExtension) {
    F f;
    f.addSound("UPPER.WAV", 30);
    f.folder.write("music/UPPER.LRC", "[ti:Loud]\r\n[00:01.00]shout\r\n");
    f.loadAt(QTime(9, 0));
    Form1& w = f.w();
    select(f, {"UPPER.WAV"});
    w.PlaySelection();
    f.runFor(1.5);
    w.Timer3_Timer();
    EXPECT_TRUE(w.playback.lyricsLoaded);
    EXPECT_EQ(w.windowTitle(), caption(f, "shout"));
}

TEST(Lyrics, AnUnreadableLyricsFileLeavesTheCaption) {
    F f;
    f.addSound("a.mp3", 30);
    // The short first line plus kMaxLyricsFileBytes bytes of spaces puts the file over the limit,
    // so it is not loaded.
    f.folder.write("music/a.lrc", "[00:00.00]x\n" + QByteArray(kMaxLyricsFileBytes, ' '));
    f.loadAt(QTime(9, 0));
    Form1& w = f.w();
    select(f, {"a.mp3"});
    w.PlaySelection();
    f.runFor(1);
    w.Timer3_Timer();
    EXPECT_FALSE(w.playback.lyricsLoaded);
    EXPECT_EQ(w.windowTitle(), f.module.mainCaption);
}

// Another folder than the music folder, for the list to show.
void showOtherFolder(F& f, const QStringList& files) {
    for (const QString& n : files) {
        f.folder.write("other/" + n, "RIFF" + n.toUtf8());
    }
    f.w().ui.File1->setPath(f.folder.file("other"));
}

// Row 4 is the cursor row. With topRow 1 it is shown and gets the new file at volume 100. With
// topRow 8 it is not shown, so its file and volume stay as they were. In both cases the sound is
// copied, the row's folder becomes the music folder, and the table is marked modified.
TEST(InsertButton, PutsTheFileIntoTheCursorRowShownOrNot) {
    struct Case {
        int topRow;
        bool shown;
    } cases[] = {{1, true}, {8, false}};
    for (const auto& c : cases) {
        F f;
        f.writeTimetable(4, 0, "/m", {});
        f.loadAt(QTime(9, 0));
        Form1& w = f.w();
        for (int r = 1; r <= 20; ++r) {
            w.tables.editTable.row(r) = {QStringLiteral("r%1").arg(r), "9:00", "old.wav", "5", "40", "/f/"};
        }
        w.grid.topRow = c.topRow;
        w.RefreshGrid();
        w.grid.cursorRow = 4;
        w.grid.dataModified = false;
        showOtherFolder(f, {"new.mp3"});
        select(f, {"new.mp3"});
        w.InsertSelectedFile();
        const TimetableRow& row = w.tables.editTable.row(4);
        EXPECT_EQ(row[kColFile], c.shown ? "new.mp3" : "old.wav");
        EXPECT_EQ(row[kColVolume], c.shown ? "100" : "40");
        EXPECT_EQ(row[kColName], "r4");
        EXPECT_EQ(row[kColDuration], "5");
        EXPECT_EQ(row[kColFolder], f.folder.file("music/"));
        EXPECT_TRUE(w.grid.dataModified);
        if (c.shown) {
            EXPECT_EQ(w.ui.Text[4][kColFile]->text(), "new.mp3");
            EXPECT_EQ(w.ui.Text[4][kColVolume]->text(), "100");
        }
        EXPECT_EQ(f.folder.read("music/new.mp3"), "RIFFnew.mp3");
        EXPECT_TRUE(f.messages.shown.empty());
    }
}

// Lyrics are matched on the full base name "a.b", so a.lrc is not copied. Existing files of the
// same name are overwritten.
TEST(InsertButton, CopiesTheSoundAndItsOwnLyricsIntoTheMusicFolder) {
    F f;
    f.loadAt(QTime(9, 0));
    Form1& w = f.w();
    f.folder.write("music/a.b.mp3", "old sound");
    f.folder.write("music/a.b.lrc", "old lyrics");
    showOtherFolder(f, {"a.b.mp3", "a.b.lrc", "a.lrc"});
    select(f, {"a.b.mp3"});
    w.InsertSelectedFile();
    EXPECT_EQ(f.folder.read("music/a.b.mp3"), "RIFFa.b.mp3");
    EXPECT_EQ(f.folder.read("music/a.b.lrc"), "RIFFa.b.lrc");
    EXPECT_FALSE(f.folder.exists("music/a.lrc"));

    // From the music folder itself nothing is copied, and the file stays whole.
    w.ui.File1->setPath(f.folder.file("music"));
    select(f, {"a.b.mp3"});
    w.InsertSelectedFile();
    EXPECT_EQ(f.folder.read("music/a.b.mp3"), "RIFFa.b.mp3");
    EXPECT_EQ(w.tables.editTable.at(w.grid.cursorRow, kColFile), "a.b.mp3");
    EXPECT_TRUE(f.messages.shown.empty());
}

// Each name is refused with one critical message that names it. The grid and the modified flag
// stay as they were, and nothing is copied.
TEST(InsertButton, ANameTheTimetableFileCannotHoldIsRefused) {
    // Outside GBK, or a character that a text item of the file drops: the row would name another file.
    for (const char* name : {"노래.mp3", "say \"hi\".mp3", "a\rb.mp3", "a\nb.mp3"}) {
        SCOPED_TRACE(name);
        F f;
        f.loadAt(QTime(9, 0));
        Form1& w = f.w();
        showOtherFolder(f, {u8(name)});
        select(f, {u8(name)});
        w.grid.dataModified = false;
        const QString before = w.tables.editTable.at(w.grid.cursorRow, kColFile);
        w.InsertSelectedFile();
        ASSERT_EQ(f.messages.shown.size(), 1u);
        EXPECT_EQ(f.messages.shown[0].title, u8("错误提示"));
        EXPECT_EQ(f.messages.shown[0].icon, MessageIcon::Critical);
        EXPECT_TRUE(f.messages.shown[0].text.contains(u8(name)));
        EXPECT_FALSE(w.grid.dataModified);
        EXPECT_EQ(w.tables.editTable.at(w.grid.cursorRow, kColFile), before);
        EXPECT_FALSE(f.folder.exists(QStringLiteral("music/") + u8(name)));
    }
}

// A folder standing where a copy would go makes that copy fail, and the message names it. A
// blocked sound leaves the grid as it was. Blocked lyrics still let the copied sound into the
// cursor row.
TEST(InsertButton, AFailedCopyIsNamedAndOnlyAPlacedSoundEntersTheGrid) {
    struct Case {
        const char* blocked; // a folder in the music folder where the copy would go
        bool gridChanges;
    } cases[] = {{"song.mp3", false}, {"song.lrc", true}};
    for (const auto& c : cases) {
        F f;
        f.loadAt(QTime(9, 0));
        Form1& w = f.w();
        f.folder.makeFolder(QStringLiteral("music/") + c.blocked);
        showOtherFolder(f, {"song.mp3", "song.lrc"});
        select(f, {"song.mp3"});
        w.grid.dataModified = false;
        const QString before = w.tables.editTable.at(w.grid.cursorRow, kColFile);
        w.InsertSelectedFile();
        ASSERT_EQ(f.messages.shown.size(), 1u) << c.blocked;
        EXPECT_EQ(f.messages.shown[0].title, u8("错误提示"));
        EXPECT_TRUE(f.messages.shown[0].text.contains(c.blocked)) << f.messages.shown[0].text.toStdString();
        EXPECT_EQ(w.grid.dataModified, c.gridChanges) << c.blocked;
        EXPECT_EQ(w.tables.editTable.at(w.grid.cursorRow, kColFile), c.gridChanges ? "song.mp3" : before);
    }
}

} // namespace
