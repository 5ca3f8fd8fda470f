/*
 * Connects the browse button and the file list's click, double click and press signals to
 * handlers. These enable two buttons and hide the popup menu, insert the current file, or open the
 * menu at the press. Browsing moves the list, the music folder and the chooser's start to the
 * folder of the chosen file.
 */
#include "mainwindow/music_file_list.h"

#include "engine/form1.h"
#include "engine/layout_numbers.h"
#include "mainwindow/popup_menu.h"
#include "platform/file_chooser.h"
#include "platform/file_list_box.h"
#include "platform/scale.h"

#include <QPushButton>

MusicFileList::MusicFileList(Form1& form, PopupMenu& menu) : w_(form), menu_(menu) {
    FileListBox* list = w_.ui.File1;
    connect(w_.ui.Command1, &QPushButton::clicked, this, &MusicFileList::Command1_Click);
    connect(list, &FileListBox::Click, this, &MusicFileList::File1_Click);
    connect(list, &FileListBox::DblClick, this, &MusicFileList::File1_DblClick);
    connect(list, &FileListBox::MouseDown, this, &MusicFileList::File1_MouseDown);
}

void MusicFileList::Command1_Click() {
    BrowseMusicFile();
}

void MusicFileList::File1_Click() {
    w_.ui.Command4[0]->setEnabled(true);
    w_.ui.Command4[3]->setEnabled(true);
    menu_.hide();
}

void MusicFileList::File1_DblClick() {
    w_.InsertSelectedFile();
}

void MusicFileList::File1_MouseDown(Qt::MouseButton button, QPoint pos) {
    if (button != Qt::RightButton) {
        return;
    }
    // The press position in the list's pixels is turned into units by the client area's scale, and
    // the menu then places itself relative to the list.
    const Scale scale(kClientPixelsWide, kClientPixelsHigh);
    menu_.ShowFileMenu(scale.unitsX(pos.x()), scale.unitsY(pos.y()));
}

void MusicFileList::BrowseMusicFile() {
    const QString chosen =
        w_.services().fileChooser->chooseFile(&w_, w_.openFileDialog.initDir, w_.openFileDialog.filter);
    if (chosen.isEmpty()) {
        return;
    }
    // A chosen path with no slash gives no folder, so the list and folders are left as they were.
    const qsizetype slash = chosen.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) {
        return;
    }
    // A file in the root folder has "/" as its folder.
    const QString folder = slash == 0 ? QStringLiteral("/") : chosen.left(slash);
    w_.tables.musicFolder = folder;
    w_.openFileDialog.initDir = folder;
    w_.ui.File1->setPath(folder);
    w_.ui.File1->selectPath(chosen);
}
