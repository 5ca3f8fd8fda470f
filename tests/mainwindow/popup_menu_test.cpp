// The music file list's menu: where it opens, what it offers, its colours and its operations.
#include "common/utf8_text.h"
#include "engine/layout_numbers.h"
#include "engine/palette.h"
#include "mainwindow/popup_menu.h"
#include "platform/scale.h"
#include "tests/fixtures/byte_names.h"
#include "tests/mainwindow/music_list_fixture.h"

#include <QFile>

namespace {

const Scale kScale(kClientPixelsWide, kClientPixelsHigh);

TEST(FileMenu, OpensAtThePointerWithinItsLimits) {
    ListFixture f;
    f.addFiles("music", {"a.wav"});
    ASSERT_TRUE(f.start());
    Form1& w = f.w();
    const QRectF list = w.units(f.list());
    const QPoint viewportAt = f.list()->viewport()->mapTo(f.list(), QPoint(0, 0));
    // Points in the viewport; the menu's corner in units relative to the list.
    const struct {
        QPoint at;
        bool clampedX;
        bool clampedY;
    } cases[] = {{{10, 12}, false, false},
                 {{f.list()->viewport()->width() - 3, 12}, true, false},
                 {{10, f.list()->viewport()->height() - 3}, false, true},
                 {{f.list()->viewport()->width() - 3, f.list()->viewport()->height() - 3}, true, true}};
    ASSERT_GT(kScale.unitsX(f.list()->width()), PopupMenu::kMaxRight);
    ASSERT_GT(kScale.unitsY(f.list()->height()), PopupMenu::kMaxDown);
    for (const auto& c : cases) {
        f.rightClick(c.at);
        ASSERT_TRUE(f.menu()->isVisible());
        const QPoint inList = c.at + viewportAt;
        const double x = c.clampedX ? PopupMenu::kMaxRight : kScale.unitsX(inList.x());
        const double y = c.clampedY ? PopupMenu::kMaxDown : kScale.unitsY(inList.y());
        EXPECT_EQ(f.menu()->geometry(), kScale.rect(list.left() + x, list.top() + y, 750, 1680)) << c.at.x();
        // The whole menu lies inside the window.
        EXPECT_TRUE(w.rect().contains(f.menu()->geometry()));
        // A click in the list closes it.
        f.clickEntry("a.wav");
        EXPECT_FALSE(f.menu()->isVisible());
    }
}

TEST(FileMenu, OffersWhatTheSelectionAndTheFolderAllow) {
    ListFixture f;
    f.addFiles("music", {"a.wav", "b.wav"});
    f.addFiles("other", {"c.wav"});
    ASSERT_TRUE(f.start());
    const QPoint below(20, f.list()->viewport()->height() - 5);

    f.rightClick(f.pointOf("a.wav")); // the right button selects nothing
    EXPECT_FALSE(f.list()->hasSelection());
    EXPECT_EQ(f.enabledItems(), QList<bool>({false, false, false, false, true}));

    f.clickEntry("b.wav");
    f.rightClick(below);
    EXPECT_EQ(f.enabledItems(), QList<bool>({true, true, true, false, true}));

    f.showFolder("other");
    f.clickEntry("c.wav");
    f.rightClick(below);
    EXPECT_EQ(f.enabledItems(), QList<bool>({true, true, true, true, true}));
    // The menu closes when it loses the focus.
    f.focus(1, 0);
    EXPECT_FALSE(f.menu()->isVisible());
}

TEST(FileMenu, TheItemUnderThePointerLightsUpAndKeepsItsColours) {
    ListFixture f;
    f.addFiles("music", {"a.wav"});
    ASSERT_TRUE(f.start());
    const QColor plain = backColour(f.menu());
    EXPECT_EQ(plain, QApplication::palette().color(QPalette::Window));
    auto lit = [&](int i) {
        return textColour(f.item(i)) == QColor(255, 255, 225) &&
               backColour(f.item(i)) == QColor(50, 105, 200);
    };
    auto unlit = [&](int i) {
        return textColour(f.item(i)) == QColor(0, 0, 0) && backColour(f.item(i)) == plain;
    };

    f.clickEntry("a.wav");
    f.rightClick(QPoint(5, 5));
    QTest::mouseMove(f.item(1), QPoint(10, 5));
    EXPECT_TRUE(lit(1));
    QTest::mouseMove(f.item(2), QPoint(10, 5));
    EXPECT_TRUE(lit(2));
    EXPECT_TRUE(unlit(1));
    // A disabled item (no copy from the music folder) never lights up.
    ASSERT_FALSE(f.item(3)->isEnabled());
    QTest::mouseMove(f.item(3), QPoint(10, 5));
    EXPECT_TRUE(unlit(3));
    EXPECT_TRUE(lit(2));
    // The last item lit stays so, also when the menu opens again.
    f.list()->clearSelection();
    f.rightClick(QPoint(5, 5));
    QTest::mouseMove(f.item(0), QPoint(10, 5));
    EXPECT_TRUE(unlit(0));
    EXPECT_TRUE(lit(2));
}

TEST(FileMenu, PlayInsertAndRefreshRunAndClose) {
    ListFixture f;
    f.addFiles("music", {"a.wav", "b.wav"});
    ASSERT_TRUE(f.start());
    Form1& w = f.w();
    f.clickEntry("b.wav");
    f.rightClick(QPoint(5, 5));
    f.clickItem(0);
    EXPECT_FALSE(f.menu()->isVisible());
    EXPECT_EQ(w.playback.playlist, QStringList{f.folder.file("music/b.wav")});

    f.focus(2, 0);
    f.rightClick(QPoint(5, 5));
    f.clickItem(1);
    EXPECT_EQ(w.tables.editTable.at(2, kColFile), "b.wav");

    f.addFiles("music", {"c.wav"});
    f.rightClick(QPoint(5, 5));
    f.clickItem(4);
    EXPECT_EQ(f.entries(), QStringList({"a.wav", "b.wav", "c.wav"}));
    EXPECT_FALSE(f.menu()->isVisible());
}

TEST(FileMenu, DeleteAsksThenMovesEachFileToTheTrashAndNamesTheFailures) {
    ListFixture f;
    f.addFiles("music", {"a.wav", "b.wav", "c.wav", "d.wav", "bell.wav"});
    f.writeTimetable(2, 0, "/m", {{"1", "23:59", "bell.wav", "5", "80", "/m/"}});
    ASSERT_TRUE(f.start());
    Form1& w = f.w();
    const QString statusBefore = w.ui.Label5->text();
    auto deleteSelected = [&](std::initializer_list<const char*> names, MessageAnswer answer) {
        f.list()->clearSelection();
        for (const char* n : names) {
            f.clickEntry(n, Qt::ControlModifier);
        }
        f.messages.answers = {answer};
        f.rightClick(QPoint(5, 5));
        f.clickItem(2);
    };

    deleteSelected({"c.wav", "a.wav", "d.wav"}, MessageAnswer::No);
    ASSERT_EQ(f.messages.shown.size(), 1u);
    const MessageBox& q = f.messages.shown[0];
    EXPECT_EQ(q.text, u8("确实要把选定的文件移到回收站吗？"));
    EXPECT_EQ(q.title, u8("操作提示"));
    EXPECT_EQ(q.buttons, MessageButtons::YesNo);
    EXPECT_EQ(q.defaultButton, MessageAnswer::No);
    EXPECT_TRUE(f.trash->calls.isEmpty());

    auto bytesOf = [&](const char* name) { return QFile::encodeName(f.folder.file(name)); };
    f.trash->refuse = {bytesOf("music/d.wav")};
    deleteSelected({"c.wav", "a.wav", "d.wav"}, MessageAnswer::Yes);
    EXPECT_EQ(f.trash->calls,
              QList<QByteArray>({bytesOf("music/a.wav"), bytesOf("music/c.wav"), bytesOf("music/d.wav")}));
    EXPECT_EQ(f.entries(), QStringList({"b.wav", "bell.wav", "d.wav"}));
    ASSERT_EQ(f.messages.shown.size(), 3u);
    EXPECT_EQ(f.messages.shown[2].title, u8("错误提示"));
    // Each file that stayed is named with the trash's reason; the closing words count what went.
    EXPECT_EQ(f.messages.shown[2].text,
              u8("以下文件未能移到回收站：\nd.wav（refused）\n其余 2 个文件已移到回收站。"));
    EXPECT_EQ(w.ui.Label5->text(), statusBefore);
    deleteSelected({"d.wav"}, MessageAnswer::Yes);
    EXPECT_EQ(f.messages.shown.back().text,
              u8("以下文件未能移到回收站：\nd.wav（refused）\n没有文件被移到回收站。"));

    // The sound of the next bell may go too; the status line then says it is missing.
    deleteSelected({"bell.wav"}, MessageAnswer::Yes);
    EXPECT_EQ(w.ui.Label5->text(), u8("当前要播放的声音文件不存在，无法播放，请重新设置！"));
    // Copied back in from elsewhere, it is there again.
    f.addFiles("other", {"bell.wav"});
    f.showFolder("other");
    f.clickEntry("bell.wav");
    f.rightClick(QPoint(5, 5));
    f.clickItem(3);
    EXPECT_EQ(w.ui.Label5->text(), statusBefore);
}

TEST(FileMenu, CopyAsksBeforeReplacingAndCarriesTheLyricsOfTheSameName) {
    ListFixture f;
    f.addFiles("other", {"a.b.mp3", "a.lrc", "a.b.lrc", "x.mp3", "y.mp3", "y.LRC", "z.mp3"});
    f.folder.write("music/x.mp3", "old x");
    f.folder.write("music/y.mp3", "old y");
    f.folder.makeFolder("music/z.mp3"); // a copy cannot replace a folder
    ASSERT_TRUE(f.start());
    f.showFolder("other");
    for (const char* n : {"a.b.mp3", "x.mp3", "y.mp3", "z.mp3"}) {
        f.clickEntry(n, Qt::ControlModifier);
    }
    f.messages.answers = {MessageAnswer::No, MessageAnswer::Yes, MessageAnswer::Yes};
    f.rightClick(QPoint(5, 5));
    f.clickItem(3);

    EXPECT_EQ(f.folder.read("music/a.b.mp3"), "a.b.mp3");
    EXPECT_EQ(f.folder.read("music/a.b.lrc"), "a.b.lrc");
    EXPECT_FALSE(f.folder.exists("music/a.lrc"));
    EXPECT_EQ(f.folder.read("music/x.mp3"), "old x"); // answered No
    EXPECT_EQ(f.folder.read("music/y.mp3"), "y.mp3");
    // Lyrics whose extension is written in capitals come along too, under their own name.
    EXPECT_EQ(f.folder.read("music/y.LRC"), "y.LRC");
    ASSERT_EQ(f.messages.shown.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        const MessageBox& q = f.messages.shown[i];
        EXPECT_EQ(q.text, u8("文件已存在，要覆盖现有文件吗？"));
        EXPECT_EQ(q.title, u8("操作提示"));
        EXPECT_EQ(q.buttons, MessageButtons::YesNo);
        EXPECT_EQ(q.defaultButton, MessageAnswer::Yes);
    }
    const MessageBox& failed = f.messages.shown[3];
    EXPECT_EQ(failed.title, u8("错误提示"));
    // a.b.mp3 and y.mp3 went, each with its lyrics; x.mp3 was kept by the answer.
    EXPECT_EQ(failed.text, u8("以下文件未能复制到音乐文件夹：\nz.mp3（是文件夹）\n其余 4 个文件已复制。"));

    f.messages.shown.clear();
    f.list()->clearSelection();
    f.clickEntry("z.mp3");
    f.messages.answers = {MessageAnswer::Yes};
    f.rightClick(QPoint(5, 5));
    f.clickItem(3);
    ASSERT_EQ(f.messages.shown.size(), 2u);
    EXPECT_EQ(f.messages.shown[1].text,
              u8("以下文件未能复制到音乐文件夹：\nz.mp3（是文件夹）\n没有文件被复制。"));
}

TEST(FileMenu, DeleteAndCopyTakeAGbkNameByItsOwnBytes) {
    ListFixture f;
    const QByteArray music = QFile::encodeName(f.folder.file("music")) + "/";
    const QByteArray other = QFile::encodeName(f.folder.file("other")) + "/";
    const QByteArray gbkLesson = gbkBytes(u8("上课.wav"));
    // One text, two names: a UTF-8 one and the GBK one that an archive left.
    writeAtBytes(music + u8("上课.wav").toUtf8(), "utf-8");
    writeAtBytes(music + gbkLesson, "gbk");
    writeAtBytes(music + u8("下课.wav").toUtf8(), "old end");
    f.folder.makeFolder("other");
    writeAtBytes(other + gbkBytes(u8("下课.wav")), "new end");
    writeAtBytes(other + gbkBytes(u8("下课.lrc")), "[00:01.00]end");
    writeAtBytes(other + gbkBytes(u8("升旗.mp3")), "flag");
    ASSERT_TRUE(f.start());
    ASSERT_EQ(f.entries(), QStringList({u8("上课.wav"), u8("上课.wav"), u8("下课.wav")}));

    // The entry chosen goes, not the other name of its text.
    for (int i = 0; i < f.list()->count(); ++i) {
        if (f.list()->item(i)->data(Qt::UserRole).toByteArray() == gbkLesson) {
            QTest::mouseClick(f.list()->viewport(), Qt::LeftButton, Qt::NoModifier,
                              f.list()->visualItemRect(f.list()->item(i)).center());
        }
    }
    f.messages.answers = {MessageAnswer::Yes};
    f.rightClick(QPoint(5, 5));
    f.clickItem(2);
    EXPECT_EQ(f.trash->calls, QList<QByteArray>{music + gbkLesson});
    EXPECT_FALSE(isThereAt(music + gbkLesson));
    EXPECT_EQ(readAtBytes(music + u8("上课.wav").toUtf8()), "utf-8");
    EXPECT_EQ(f.entries(), QStringList({u8("上课.wav"), u8("下课.wav")}));

    // A new name keeps its bytes; a name whose text is there already replaces that file, the one the
    // timetables reach, after the question, and no second name of that text appears.
    f.messages.shown.clear();
    f.showFolder("other");
    f.clickEntry(u8("升旗.mp3"));
    f.clickEntry(u8("下课.wav"), Qt::ControlModifier);
    f.messages.answers = {MessageAnswer::Yes};
    f.rightClick(QPoint(5, 5));
    f.clickItem(3);
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].text, u8("文件已存在，要覆盖现有文件吗？"));
    EXPECT_EQ(readAtBytes(music + gbkBytes(u8("升旗.mp3"))), "flag");
    EXPECT_EQ(readAtBytes(music + u8("下课.wav").toUtf8()), "new end");
    EXPECT_FALSE(isThereAt(music + gbkBytes(u8("下课.wav"))));
    EXPECT_EQ(readAtBytes(music + gbkBytes(u8("下课.lrc"))), "[00:01.00]end");
}

TEST(FileMenu, CopyLeavesAFileThatIsItsOwnTarget) {
    ListFixture f;
    f.addFiles("music", {"a.mp3"});
    ASSERT_TRUE(f.start());
    // The music folder under another name: offered, but nothing is asked or written.
    ASSERT_TRUE(QFile::link(f.folder.file("music"), f.folder.file("alias")));
    f.showFolder("alias");
    f.clickEntry("a.mp3");
    f.rightClick(QPoint(5, 5));
    ASSERT_TRUE(f.item(3)->isEnabled());
    f.clickItem(3);
    EXPECT_TRUE(f.messages.shown.empty());
    EXPECT_EQ(f.folder.read("music/a.mp3"), "a.mp3");
}

} // namespace
