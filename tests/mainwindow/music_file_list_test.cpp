// The music file list, its browse button and its menu, on the shown window with the mouse.
#include "common/utf8_text.h"
#include "tests/fixtures/byte_names.h"
#include "tests/mainwindow/music_list_fixture.h"

#include <QFile>
#include <sys/stat.h>

namespace {

// Matching ignores letter case and needs a dot before the extension: "midi" and "xau" end in media
// extensions yet stay out, as does "e.txt".
TEST(MusicList, ShowsTheMediaFilesOfAnyLetterCase) {
    ListFixture f;
    f.addFiles("music",
               {"A.MP3", "b.Wav", "c.midi", "d.au", "e.txt", "f.MiD", "g.aU", "h.mpeg", "midi", "xau"});
    ASSERT_TRUE(f.start());
    EXPECT_EQ(f.entries(), QStringList({"A.MP3", "b.Wav", "c.midi", "d.au", "f.MiD", "g.aU", "h.mpeg"}));
}

TEST(MusicList, ShowsOnlyPlainFilesAndLinksToThem) {
    ListFixture f;
    f.addFiles("music", {"bell.wav", ".hidden.wav"});
    const QString music = f.folder.file("music/");
    // A named pipe with a media name must not show; the folder, the links to the pipe and to a
    // device, the dangling link and the dot file must not show either.
    ASSERT_EQ(::mkfifo(QFile::encodeName(music + "pipe.wav").constData(), 0600), 0);
    f.folder.makeFolder("music/folder.wav");
    ASSERT_TRUE(QFile::link(music + "bell.wav", music + "link.wav"));
    ASSERT_TRUE(QFile::link(music + "gone.wav", music + "dangling.wav"));
    ASSERT_TRUE(QFile::link(music + "pipe.wav", music + "to-pipe.wav"));
    ASSERT_TRUE(QFile::link("/dev/null", music + "device.wav"));
    ASSERT_TRUE(f.start());
    EXPECT_EQ(f.entries(), QStringList({"bell.wav", "link.wav"}));
}

TEST(MusicList, AClickArmsPlayAndInsertAndTheSelectionPlaysInListOrder) {
    ListFixture f;
    f.addFiles("music", {"a.wav", "b.wav", "c.wav"});
    ASSERT_TRUE(f.start());
    Form1& w = f.w();
    // Play stays disabled until an entry is picked.
    ASSERT_FALSE(w.ui.Command4[0]->isEnabled());
    f.clickEntry("c.wav");
    EXPECT_TRUE(w.ui.Command4[0]->isEnabled());
    EXPECT_TRUE(w.ui.Command4[3]->isEnabled());
    // Command4[1] toggles pause and is enabled only once something plays.
    EXPECT_FALSE(w.ui.Command4[1]->isEnabled());
    f.clickEntry("a.wav", Qt::ControlModifier);
    EXPECT_EQ(f.list()->selectedNames(), QStringList({"a.wav", "c.wav"}));
    // The Ctrl-click makes a.wav current, while the selection keeps list order, not click order.
    EXPECT_EQ(f.list()->currentFileName(), "a.wav");

    QTest::mouseClick(w.ui.Command4[0], Qt::LeftButton);
    // Play queues the whole selection in list order, a then c, and starts the first one.
    EXPECT_EQ(w.playback.playlist, QStringList({f.folder.file("music/a.wav"), f.folder.file("music/c.wav")}));
    EXPECT_EQ(f.player.URL(), f.folder.file("music/a.wav"));
    EXPECT_FALSE(w.ui.Command4[0]->isEnabled());
    EXPECT_TRUE(w.ui.Command4[1]->isEnabled());
    QTest::mouseClick(w.ui.Command4[1], Qt::LeftButton);
    // Each press of the pause button flips its label between these two texts.
    EXPECT_EQ(w.ui.Command4[1]->text(), u8("继续"));
    QTest::mouseClick(w.ui.Command4[1], Qt::LeftButton);
    EXPECT_EQ(w.ui.Command4[1]->text(), u8("暂停"));
    QTest::mouseClick(w.ui.Command4[2], Qt::LeftButton);
    EXPECT_TRUE(w.playback.playlistStopped);
}

TEST(MusicList, ADoubleClickInsertsTheFileIntoTheCursorRow) {
    ListFixture f;
    f.addFiles("other", {"song.mp3"});
    ASSERT_TRUE(f.start());
    Form1& w = f.w();
    // The focused grid box makes row 3 the insert target before the list moves to another folder.
    f.focus(3, 0);
    f.showFolder("other");
    QTest::mouseDClick(f.list()->viewport(), Qt::LeftButton, Qt::NoModifier, f.pointOf("song.mp3"));
    EXPECT_EQ(f.box(3, kColFile)->text(), "song.mp3");
    // Insert fills in a volume of 100 and points the folder column at the music folder, because
    // the file is copied there; the copy's content shows that it came from other.
    EXPECT_EQ(f.box(3, kColVolume)->text(), "100");
    EXPECT_EQ(w.tables.editTable.at(3, kColFolder), f.folder.file("music/"));
    EXPECT_TRUE(w.grid.dataModified);
    EXPECT_EQ(f.folder.read("music/song.mp3"), "song.mp3");
    // The first press of the double click armed the buttons.
    EXPECT_TRUE(w.ui.Command4[3]->isEnabled());
}

TEST(MusicList, ANameInGbkBytesIsListedPlayedInsertedAndPickedUnderItsOwnBytes) {
    // Sounds unzipped from a Windows archive keep their names in GBK bytes.
    ListFixture f;
    f.folder.makeFolder("other");
    const QByteArray music = QFile::encodeName(f.folder.file("music")) + "/";
    const QByteArray other = QFile::encodeName(f.folder.file("other")) + "/";
    // writeAtBytes makes names from raw GBK bytes, which are not UTF-8; the list must still show
    // them as their text, sorted together with the UTF-8 name 下课.wav.
    writeAtBytes(music + gbkBytes(u8("上课.wav")), "lesson");
    f.addFiles("music", {u8("下课.wav")});
    writeAtBytes(other + gbkBytes(u8("眼保健操.mp3")), "exercise");
    writeAtBytes(other + gbkBytes(u8("眼保健操.LRC")), "[00:01.00]x");
    // Only the .mp3 of the other folder shows: the .txt is not media, and the .LRC lyrics travel
    // with the sound instead of being listed.
    writeAtBytes(other + gbkBytes(u8("说明.txt")), "notes");
    ASSERT_TRUE(f.start());
    Form1& w = f.w();
    EXPECT_EQ(f.entries(), QStringList({u8("上课.wav"), u8("下课.wav")}));

    f.clickEntry(u8("上课.wav"));
    QTest::mouseClick(w.ui.Command4[0], Qt::LeftButton);
    // The player is given the path as text; it reaches the file by its bytes (the player's own tests).
    EXPECT_EQ(f.player.URL(), f.folder.file(u8("music/上课.wav")));

    // Inserted from another folder: the copy and its lyrics keep their bytes, and the grid names the text.
    f.focus(3, 0);
    f.showFolder("other");
    EXPECT_EQ(f.entries(), QStringList{u8("眼保健操.mp3")});
    QTest::mouseDClick(f.list()->viewport(), Qt::LeftButton, Qt::NoModifier, f.pointOf(u8("眼保健操.mp3")));
    EXPECT_TRUE(f.messages.shown.empty());
    EXPECT_EQ(f.box(3, kColFile)->text(), u8("眼保健操.mp3"));
    EXPECT_EQ(w.tables.editTable.at(3, kColFolder), f.folder.file("music/"));
    EXPECT_EQ(readAtBytes(music + gbkBytes(u8("眼保健操.mp3"))), "exercise");
    EXPECT_EQ(readAtBytes(music + gbkBytes(u8("眼保健操.LRC"))), "[00:01.00]x");
    // No UTF-8 spelling of the name is created beside the GBK one.
    EXPECT_FALSE(isThereAt(music + u8("眼保健操.mp3").toUtf8()));

    // The open-file dialog reads the name as UTF-8, with replacement characters; the list still picks it.
    f.list()->clearSelection();
    // decodeName cannot read the GBK bytes as UTF-8, so the answer holds replacement characters,
    // yet the list still selects the matching entry.
    f.fileChooser->answers = {QFile::decodeName(other + gbkBytes(u8("眼保健操.mp3")))};
    QTest::mouseClick(w.ui.Command1, Qt::LeftButton);
    EXPECT_EQ(f.list()->selectedNames(), QStringList{u8("眼保健操.mp3")});
}

TEST(BrowseButton, MovesTheListToTheChosenFilesFolder) {
    ListFixture f;
    f.addFiles("other", {"a.mp3", "b.mp3"});
    ASSERT_TRUE(f.start());
    Form1& w = f.w();
    const QString music = f.folder.file("music");

    // Cancelled: nothing moves.
    QTest::mouseClick(w.ui.Command1, Qt::LeftButton);
    // A cancelled dialog is still recorded once, with the music folder to start in and the full
    // media filter.
    ASSERT_EQ(f.fileChooser->calls.size(), 1u);
    EXPECT_EQ(f.fileChooser->calls[0].startFolder, music);
    EXPECT_EQ(
        f.fileChooser->calls[0].filter,
        u8("媒体文件（所有类型）|*.wav;*.mp3;*.mid;*.midi;*.rmi;*.wma;*.asf;*.wm;*.wmd;*.wmv;*.avi;*.mpg;"
           "*.mpeg;*.mpa;*.mpe;*.mp2;*.dvr-ms;*.snd;*.au;*.aif;*.aifc;*.aiff"));
    EXPECT_EQ(f.list()->path(), music);
    EXPECT_EQ(w.tables.musicFolder, music);

    // Choosing b.mp3 moves the list, the music folder setting and the dialog's next start folder
    // to its folder, and makes b.mp3 the selected, current entry.
    f.fileChooser->answers = {f.folder.file("other/b.mp3")};
    QTest::mouseClick(w.ui.Command1, Qt::LeftButton);
    EXPECT_EQ(f.list()->path(), f.folder.file("other"));
    EXPECT_EQ(w.tables.musicFolder, f.folder.file("other"));
    EXPECT_EQ(w.openFileDialog.initDir, f.folder.file("other"));
    EXPECT_EQ(f.entries(), QStringList({"a.mp3", "b.mp3"}));
    EXPECT_EQ(f.list()->selectedNames(), QStringList{"b.mp3"});
    EXPECT_EQ(f.list()->currentFileName(), "b.mp3");

    // A file in the root folder.
    f.fileChooser->answers = {"/no-such-belvora-sound.mp3"};
    QTest::mouseClick(w.ui.Command1, Qt::LeftButton);
    EXPECT_EQ(w.tables.musicFolder, "/");
    EXPECT_EQ(f.list()->path(), "/");
    // This call started in the folder chosen before it, so the start folder follows each choice.
    EXPECT_EQ(f.fileChooser->calls.back().startFolder, f.folder.file("other"));
}

TEST(BrowseButton, ThePickedFileIsSelectedForPlayAndInsertAsIfClicked) {
    // The same picked file is checked once through Play and once through Insert.
    for (const int button : {0, 3}) {
        SCOPED_TRACE(button == 0 ? "播放" : "插入");
        ListFixture f;
        f.addFiles("other", {"a.mp3", "b.mp3"});
        ASSERT_TRUE(f.start());
        Form1& w = f.w();
        f.focus(2, 0);
        // A menu left open is put away, as a click in the list does.
        f.rightClick(f.list()->visualItemRect(f.list()->item(0)).center());
        ASSERT_TRUE(f.menu()->isVisible());
        f.fileChooser->answers = {f.folder.file("other/b.mp3")};
        QTest::mouseClick(w.ui.Command1, Qt::LeftButton);
        EXPECT_FALSE(f.menu()->isVisible());
        EXPECT_TRUE(w.ui.Command4[0]->isEnabled());
        EXPECT_TRUE(w.ui.Command4[3]->isEnabled());

        QTest::mouseClick(w.ui.Command4[button], Qt::LeftButton);
        if (button == 0) {
            EXPECT_EQ(f.player.URL(), f.folder.file("other/b.mp3"));
            EXPECT_EQ(w.playback.playlist, QStringList{f.folder.file("other/b.mp3")});
        } else {
            EXPECT_EQ(f.box(2, kColFile)->text(), "b.mp3");
            // Insert copies the picked file into the music folder, as its content shows.
            EXPECT_EQ(f.folder.read("music/b.mp3"), "b.mp3");
        }
    }
}

TEST(BrowseButton, AFileTheListDoesNotShowArmsNothing) {
    ListFixture f;
    f.addFiles("other", {"a.mp3"});
    // notes.txt is no media file, so the list moves to its folder but has nothing to select.
    f.folder.write("other/notes.txt", "x");
    ASSERT_TRUE(f.start());
    Form1& w = f.w();
    f.fileChooser->answers = {f.folder.file("other/notes.txt")};
    QTest::mouseClick(w.ui.Command1, Qt::LeftButton);
    EXPECT_EQ(f.list()->path(), f.folder.file("other"));
    EXPECT_FALSE(f.list()->hasSelection());
    EXPECT_FALSE(w.ui.Command4[0]->isEnabled());
    EXPECT_FALSE(w.ui.Command4[3]->isEnabled());
}

} // namespace
