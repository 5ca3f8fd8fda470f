/*
 * Opens the password dialog on each double click that reaches the background picture, and still
 * lets the picture handle the event itself.
 */
#include "mainwindow/password_double_click.h"

#include "dialogs/form2.h"
#include "engine/form1.h"
#include "platform/picture_box.h"

#include <QEvent>

PasswordDoubleClick::PasswordDoubleClick(Form1& form) : w_(form) {
    w_.ui.Picture4->installEventFilter(this);
}

bool PasswordDoubleClick::eventFilter(QObject* watched, QEvent* event) {
    if (watched == w_.ui.Picture4 && event->type() == QEvent::MouseButtonDblClick) {
        openPasswordDialog(w_);
    }
    return false;
}
