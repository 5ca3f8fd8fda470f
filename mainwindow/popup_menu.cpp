/*
 * Runs the file list's right-click menu, a picture holding five labels. ShowFileMenu places it
 * beside the list, enables its items by the list's selection and gives it the focus; losing that
 * focus hides it. Filtered events light the label under the pointer and turn a left release on an
 * enabled label into its action, after which the menu hides. Delete and copy work on the selected
 * entries' path bytes, refresh the list and the next sound's warning, and gather failures into one
 * message.
 */
#include "mainwindow/popup_menu.h"

#include "common/file_name_bytes.h"
#include "common/utf8_text.h"
#include "engine/form1.h"
#include "engine/layout_numbers.h"
#include "engine/music_copy.h"
#include "engine/palette.h"
#include "platform/file_list_box.h"
#include "platform/messages.h"
#include "platform/scale.h"
#include "platform/trash.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <sys/stat.h>

namespace {

const QColor kHoverText(255, 255, 225);
const QColor kHoverBack(50, 105, 200);

// A file's name as the list shows it.
QString nameOf(const QByteArray& path) {
    // Takes the part after the last slash; for a path with no slash lastIndexOf gives -1, so
    // mid(0) keeps the whole path.
    return nameBytes::toText(path.mid(path.lastIndexOf('/') + 1));
}

} // namespace

PopupMenu::PopupMenu(Form1& form) : w_(form) {
    QWidget* menu = w_.ui.Picture5;
    // The menu has the desktop's window colour, not the skin's.
    setBackColour(menu, QApplication::palette().color(QPalette::Active, QPalette::Window));
    menu->setFocusPolicy(Qt::ClickFocus);
    menu->installEventFilter(this);
    for (QLabel* item : w_.ui.Label9) {
        // Tracking lets moves without a held button reach the filter, so the item under the
        // pointer lights up.
        item->setMouseTracking(true);
        item->setAutoFillBackground(true);
        item->installEventFilter(this);
        setTextColour(item, QColor(0, 0, 0));
        setBackColour(item, backColour(menu));
    }
}

bool PopupMenu::eventFilter(QObject* watched, QEvent* event) {
    if (watched == w_.ui.Picture5) {
        if (event->type() == QEvent::FocusOut) {
            Picture5_LostFocus();
        }
        return false;
    }
    for (int i = 0; i < 5; ++i) {
        QLabel* item = w_.ui.Label9[i];
        // A disabled item neither lights up nor acts.
        if (watched != item || !item->isEnabled()) {
            continue;
        }
        if (event->type() == QEvent::MouseMove) {
            Label9_MouseMove(i);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Only a left release inside the label acts, so a press dragged off the item does
            // nothing; returning true keeps the label from handling that release.
            if (mouse->button() == Qt::LeftButton && item->rect().contains(mouse->position().toPoint())) {
                Label9_Click(i);
                return true;
            }
        }
    }
    return false;
}

void PopupMenu::ShowFileMenu(double x, double y) {
    QWidget* menu = w_.ui.Picture5;
    const QRectF list = w_.units(w_.ui.File1);
    const QRectF size = w_.units(menu);
    // The press position, in units within the list, is capped at kMaxDown and kMaxRight, so the
    // menu never opens further into the list than that.
    const double top = list.top() + (y > kMaxDown ? kMaxDown : y);
    const double left = list.left() + (x > kMaxRight ? kMaxRight : x);
    menu->setGeometry(
        Scale(kClientPixelsWide, kClientPixelsHigh).rect(left, top, size.width(), size.height()));
    menu->raise();
    menu->show();
    menu->setFocus(Qt::PopupFocusReason);

    FileListBox* files = w_.ui.File1;
    const bool selected = files->hasSelection();
    // Play, insert, delete and copy (items 0 to 3) need a selection; refresh, item 4, is always
    // enabled.
    for (int i = 0; i < 4; ++i) {
        w_.ui.Label9[i]->setEnabled(selected);
    }
    // Copying the music folder into itself is never offered.
    w_.ui.Label9[3]->setEnabled(selected && files->path() != musicFolder());
    w_.ui.Label9[4]->setEnabled(true);
}

void PopupMenu::hide() {
    w_.ui.Picture5->hide();
}

void PopupMenu::Picture5_LostFocus() {
    hide();
}

void PopupMenu::Label9_MouseMove(int index) {
    const QColor plainBack = backColour(w_.ui.Picture5);
    for (int i = 0; i < 5; ++i) {
        QLabel* item = w_.ui.Label9[i];
        setTextColour(item, i == index ? kHoverText : QColor(0, 0, 0));
        setBackColour(item, i == index ? kHoverBack : plainBack);
    }
}

void PopupMenu::Label9_Click(int index) {
    switch (index) {
    case 0:
        w_.PlaySelection();
        break;
    case 1:
        w_.InsertSelectedFile();
        break;
    case 2:
        DeleteSelectedFiles();
        break;
    case 3:
        CopySelectedToMusicFolder();
        break;
    case 4:
        w_.ui.File1->refresh();
        break;
    default:
        break;
    }
    // The menu hides after every item, including an index that has no action.
    hide();
}

QString PopupMenu::musicFolder() const {
    return w_.programFolder() + QStringLiteral("/music");
}

void PopupMenu::reportFailures(const char* text, const QStringList& failures, const QString& closing) {
    if (failures.isEmpty()) {
        return;
    }
    // The message is the text with its %1 filled by the failed names, one per line, followed by
    // the closing sentence on a line of its own.
    w_.services().messages.show({u8(text).arg(failures.join(QLatin1Char('\n'))) + QLatin1Char('\n') + closing,
                                 u8("错误提示"), MessageIcon::Critical, MessageButtons::Ok,
                                 MessageAnswer::Ok});
}

void PopupMenu::DeleteSelectedFiles() {
    FileListBox* files = w_.ui.File1;
    // Each entry by the bytes of its name: of two names of one text, the one chosen goes.
    const QList<QByteArray> paths = files->selectedPathBytes();
    if (paths.isEmpty()) {
        return;
    }
    // The desktop's trash asks nothing itself.
    const MessageAnswer answer =
        w_.services().messages.show({u8("确实要把选定的文件移到回收站吗？"), u8("操作提示"),
                                     MessageIcon::Question, MessageButtons::YesNo, MessageAnswer::No});
    // Only an explicit Yes goes on; No is the default answer here, unlike in the clear and
    // overwrite questions.
    if (answer != MessageAnswer::Yes) {
        return;
    }
    QStringList failed;
    int moved = 0;
    for (const QByteArray& path : paths) {
        // Each file is tried on its own: a failure is noted with its shown name and error, and the
        // remaining files are still moved.
        if (const FileResult r = w_.services().trash->moveToTrash(path); !r) {
            failed << QStringLiteral("%1（%2）").arg(nameOf(path), r.error);
        } else {
            ++moved;
        }
    }
    files->refresh();
    // A sound that a timetable row names may have gone: the status line says so as for any missing file.
    w_.refreshNextSoundWarning();
    // The closing line gives the count of files that went, or says that none did.
    reportFailures("以下文件未能移到回收站：\n%1", failed,
                   moved == 0 ? u8("没有文件被移到回收站。") : u8("其余 %1 个文件已移到回收站。").arg(moved));
}

void PopupMenu::CopySelectedToMusicFolder() {
    FileListBox* files = w_.ui.File1;
    const QString music = musicFolder();
    QStringList failed;
    int copied = 0;
    for (const QByteArray& source : files->selectedPathBytes()) {
        // The target comes from the source's name bytes and the music folder; a source that
        // already is that file is skipped without a question.
        const QByteArray target = musicCopyTarget(source.mid(source.lastIndexOf('/') + 1), music);
        if (isSameFile(source, target)) {
            continue;
        }
        struct stat info {};
        // An existing target brings one question per file, with Yes as the default; answering No
        // skips only that file.
        if (::stat(target.constData(), &info) == 0) {
            const MessageAnswer answer = w_.services().messages.show(
                {u8("文件已存在，要覆盖现有文件吗？"), u8("操作提示"), MessageIcon::Question,
                 MessageButtons::YesNo, MessageAnswer::Yes});
            if (answer != MessageAnswer::Yes) {
                continue;
            }
        }
        // The failures and the copied count are the ones copySoundWithLyrics reports, so the
        // totals count what it did, not the sources tried.
        const SoundCopy copy = copySoundWithLyrics(source, music);
        failed << copy.failed;
        copied += copy.copied;
    }
    files->refresh();
    w_.refreshNextSoundWarning();
    reportFailures("以下文件未能复制到音乐文件夹：\n%1", failed,
                   copied == 0 ? u8("没有文件被复制。") : u8("其余 %1 个文件已复制。").arg(copied));
}
