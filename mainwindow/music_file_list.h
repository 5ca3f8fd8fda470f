#pragma once

#include <QObject>
#include <QPoint>

class Form1;
class PopupMenu;

// The music file list and its browse button: a click arms the play and insert buttons, a double click
// inserts the current file into the grid, the right button opens the list's menu, and the browse button
// moves the list to the folder of a file chosen in the open-file dialog.
class MusicFileList : public QObject {
    Q_OBJECT
public:
    MusicFileList(Form1& form, PopupMenu& menu);

    void Command1_Click();
    void File1_Click();
    void File1_DblClick();
    // pos in the list's pixels.
    void File1_MouseDown(Qt::MouseButton button, QPoint pos);

    // Shows the dialog and moves the list, musicFolder and the dialog's start to the chosen file's folder,
    // with that file selected.
    void BrowseMusicFile();

private:
    Form1& w_;
    PopupMenu& menu_;
};
