// The open-file dialog of the music file list: its filter, and the real dialog answered as a user would.
#include "platform/file_chooser.h"
#include "tests/fixtures/temp_folder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QListView>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(FileChooserFilter, BecomesTheDialogsNameFilter) {
    EXPECT_EQ(dialogNameFilter(QString::fromUtf8("媒体文件|*.wav;*.mp3")),
              QString::fromUtf8("媒体文件 (*.wav *.mp3)"));
    EXPECT_EQ(dialogNameFilter("*.wav"), "*.wav");
}

// The real dialog, answered as a user would: the filter shows media files of any letter case, and the
// chosen file comes back as its full path.
TEST(FileChooser, ShowsMediaFilesOfAnyCaseAndReturnsTheChosenOne) {
    TempFolder folder;
    for (const char* n : {"a.mp3", "B.MP3", "c.Wav", "d.txt"}) {
        folder.write(QString::fromUtf8("music/") + n, "x");
    }
    QStringList shown;
    // Answers the dialog once it is up.
    QTimer poll;
    poll.setInterval(20);
    QElapsedTimer waited;
    waited.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* view = dialog ? dialog->findChild<QListView*>(QStringLiteral("listView")) : nullptr;
        if (!view) {
            return;
        }
        // The folder is read in the background; what has come after a while is judged.
        if (view->model()->rowCount(view->rootIndex()) < 3 && waited.elapsed() < 3000) {
            return;
        }
        poll.stop();
        for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r) {
            shown << view->model()->index(r, 0, view->rootIndex()).data().toString();
        }
        dialog->selectFile(QStringLiteral("B.MP3"));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    poll.start();
    QtFileChooser chooser;
    const QString chosen =
        chooser.chooseFile(nullptr, folder.file("music"), QStringLiteral("media|*.mp3;*.wav"));
    shown.sort(Qt::CaseInsensitive);
    EXPECT_EQ(shown, QStringList({"a.mp3", "B.MP3", "c.Wav"}));
    EXPECT_EQ(chosen, folder.file("music/B.MP3"));
}

} // namespace
