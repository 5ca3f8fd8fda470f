/*
 * Checks what closing the main window does: a locked window, an open dialog or a modal box refuse
 * the close silently; otherwise the close stops a playing player, writes a changed skin back into
 * the settings line and ends the program once. FormFixture counts the end calls, records the
 * message boxes and feeds their answers, and exposes the settings file for byte-for-byte
 * comparison.
 */
#include "tests/fixtures/form_fixture.h"

#include <QDialog>
#include <gtest/gtest.h>

namespace {

// A password lock makes close() return false without a message and without ending the program.
TEST(FormUnload, LockedWindowRefusesSilently) {
    FormFixture f;
    f.lockWithPassword();
    ASSERT_TRUE(f.load());
    f.form->show();
    EXPECT_FALSE(f.form->close());
    EXPECT_TRUE(f.form->isVisible());
    EXPECT_EQ(f.endCalls, 0);
    EXPECT_TRUE(f.messages.shown.empty());
}

TEST(FormUnload, AnOpenDialogOrAWaitingBoxKeepsTheWindowOpenWithoutAWord) {
    // A settings dialog disables the window while it is open; a box waits modally for its answer, and a
    // close request can come in meanwhile, the close's own question included.
    for (const bool modalBox : {false, true}) {
        SCOPED_TRACE(modalBox ? "modal box" : "dialog over the disabled window");
        FormFixture f;
        ASSERT_TRUE(f.load());
        f.form->show();
        // A changed skin and unsaved grid data are both pending, so the test shows that neither is
        // written nor cleared while the close is refused.
        f.module.skinIndex = 4;
        f.form->grid.dataModified = true;
        const QByteArray settings = f.folder.read("zv.log");
        QDialog dialog(f.form.get());
        if (modalBox) {
            dialog.setModal(true);
        } else {
            f.form->setEnabled(false);
        }
        dialog.show();

        EXPECT_FALSE(f.form->close());
        EXPECT_TRUE(f.form->isVisible());
        EXPECT_EQ(f.endCalls, 0);
        EXPECT_TRUE(f.messages.shown.empty());
        EXPECT_EQ(f.folder.read("zv.log"), settings);
        EXPECT_TRUE(f.form->grid.dataModified);

        // Once the dialog is gone the close goes its usual way.
        dialog.close();
        f.form->setEnabled(true);
        // With the dialog gone, the close asks about the unsaved grid, and the answer No lets it
        // end the program once.
        f.messages.answers = {MessageAnswer::No};
        EXPECT_TRUE(f.form->close());
        EXPECT_EQ(f.endCalls, 1);
    }
}

// Only the skin field of the settings line changes on close: set 2 stays and skin 1 becomes 4,
// every other byte kept.
TEST(FormUnload, ChangedSkinIsStoredWithEveryOtherItemKept) {
    FormFixture f;
    const QByteArray log =
        gbkBytes(QString::fromUtf8("\"一小\",\"/c\",\"/d\",\"/s\",\"/p\",2,1,0,0,0,0,0,0,1\r\n"));
    f.folder.write("zv.log", log);
    ASSERT_TRUE(f.load());
    f.module.skinIndex = 4;
    EXPECT_TRUE(f.form->close());
    EXPECT_EQ(f.endCalls, 1);
    EXPECT_TRUE(f.messages.shown.empty());
    QByteArray expected = log;
    expected.replace(",2,1,", ",2,4,");
    EXPECT_EQ(f.folder.read("zv.log"), expected);
    EXPECT_EQ(f.module.savedSkin, 4);
}

// A close with nothing changed leaves the fixture's settings file exactly as it was.
TEST(FormUnload, UnchangedSettingsAreNotRewritten) {
    FormFixture f;
    const QByteArray before = f.folder.read("zv.log");
    ASSERT_TRUE(f.load());
    EXPECT_TRUE(f.form->close());
    EXPECT_EQ(f.folder.read("zv.log"), before); // still the short form
    EXPECT_EQ(f.endCalls, 1);
}

TEST(FormUnload, PlayingPlayerIsStoppedAndClosedPausedOneLeftAlone) {
    for (bool paused : {false, true}) {
        FormFixture f;
        ASSERT_TRUE(f.load());
        f.player.setURL("/m/a.wav");
        f.player.play();
        if (paused) {
            f.player.pause();
        }
        // Clearing the recorded calls leaves only those made by the close itself.
        f.player.calls.clear();
        EXPECT_TRUE(f.form->close());
        // A playing player gets stop and then close; a paused one gets no call at all.
        const QStringList expected = paused ? QStringList{} : QStringList{"stop", "close"};
        EXPECT_EQ(f.player.calls, expected);
        EXPECT_EQ(f.endCalls, 1);
    }
}

TEST(FormUnload, ASkinThatCannotBeStoredIsReportedAndTheWindowStillCloses) {
    FormFixture f;
    ASSERT_TRUE(f.load());
    f.module.skinIndex = 3;
    // A folder in the settings file's place makes the write fail.
    QFile::remove(f.folder.file("zv.log"));
    // The close still ends the program once after reporting the failed write in a single error
    // box.
    f.folder.makeFolder("zv.log");
    EXPECT_TRUE(f.form->close());
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].title, QString::fromUtf8("错误提示"));
    EXPECT_EQ(f.endCalls, 1);
}

} // namespace
