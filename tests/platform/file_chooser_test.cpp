// The open-file dialog of the music file list: its filter, and the real dialog answered as a user would.
#include "platform/file_chooser.h"
#include "tests/fixtures/temp_folder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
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
    QStringList otherBoxes;
    // Answers the dialog once it is up, as often as it takes: on a busy machine the dialog may not have
    // read its folder yet when the first answer comes, and it then keeps itself open.
    QTimer poll;
    poll.setInterval(20);
    QElapsedTimer waited;
    waited.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (waited.elapsed() > 30000) {
            poll.stop();
            ADD_FAILURE() << "the dialog never took the chosen file";
            if (modal) {
                modal->close();
            }
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            otherBoxes << box->text();
            box->close();
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        auto* view = dialog ? dialog->findChild<QListView*>(QStringLiteral("listView")) : nullptr;
        if (!view) {
            return;
        }
        // The folder is read in the background; what has come after a while is judged.
        if (view->model()->rowCount(view->rootIndex()) < 3 && waited.elapsed() < 3000) {
            return;
        }
        if (shown.isEmpty()) {
            for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r) {
                shown << view->model()->index(r, 0, view->rootIndex()).data().toString();
            }
        }
        // Typed into the name box, as a user would: the dialog's own selectFile() leaves the box alone
        // once it has the focus, and the answer would then be lost on a busy machine.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QStringLiteral("B.MP3"));
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    poll.start();
    QtFileChooser chooser;
    const QString chosen =
        chooser.chooseFile(nullptr, folder.file("music"), QStringLiteral("media|*.mp3;*.wav"));
    poll.stop();
    shown.sort(Qt::CaseInsensitive);
    EXPECT_EQ(shown, QStringList({"a.mp3", "B.MP3", "c.Wav"}));
    EXPECT_EQ(chosen, folder.file("music/B.MP3"));
    EXPECT_TRUE(otherBoxes.isEmpty()) << otherBoxes.join(QLatin1Char('\n')).toStdString();
}

} // namespace
