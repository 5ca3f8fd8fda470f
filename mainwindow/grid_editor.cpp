// The grid's boxes and scroll bar: editing, the cursor row, the modified mark and keyboard navigation.
#include "mainwindow/grid_editor.h"

#include "common/gbk.h"
#include "common/text_record.h"
#include "engine/form1.h"
#include "engine/palette.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>

bool gridShowsToday(const Form1& w) {
    return w.tables.editDay == w.today();
}

void focusGridBox(Form1& w, int k, int c) {
    w.ui.Text[k][c]->setFocus(Qt::OtherFocusReason);
    w.grid.cursorRow = w.grid.topRow + k - 1;
}

GridEditor::GridEditor(Form1& form) : w_(form) {
    for (int k = 1; k <= 10; ++k) {
        for (int c = 0; c < 5; ++c) {
            QLineEdit* box = w_.ui.Text[k][c];
            box->installEventFilter(this);
            connect(box, &QLineEdit::textChanged, this, [this, k, c] { Text_Change(k, c); });
            connect(box, &QLineEdit::textEdited, this, [this, k, c] { Text_Edited(k, c); });
        }
    }
    QScrollBar* bar = w_.ui.VScroll1;
    // An arrow or a click on the track moves the grid by one row; a dragged thumb moves it once, on release.
    bar->setSingleStep(1);
    bar->setPageStep(1);
    bar->setTracking(false);
    connect(bar, &QScrollBar::valueChanged, this, &GridEditor::VScroll1_Change);
}

bool GridEditor::locate(const QObject* box, int& k, int& c) const {
    for (k = 1; k <= 10; ++k) {
        for (c = 0; c < 5; ++c) {
            if (w_.ui.Text[k][c] == box) {
                return true;
            }
        }
    }
    return false;
}

bool GridEditor::eventFilter(QObject* watched, QEvent* event) {
    int k = 0;
    int c = 0;
    if (event->type() == QEvent::FocusIn && locate(watched, k, c)) {
        Text_GotFocus(k, c);
    } else if (event->type() == QEvent::KeyPress && locate(watched, k, c)) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        // The scheduler may have scrolled the grid under the focus since it arrived.
        w_.grid.cursorRow = w_.grid.topRow + k - 1;
        Text_KeyDown(k, c, key.key());
        // The character counts for the box it was typed in, even after the key moved the focus away.
        Text_KeyPress(c, key);
    }
    // The box still handles the key itself.
    return false;
}

void GridEditor::Text_GotFocus(int k, int) {
    w_.grid.cursorRow = w_.grid.topRow + k - 1;
}

void GridEditor::Text_Change(int k, int c) {
    const int row = w_.grid.topRow + k - 1;
    if (row >= 1 && row <= kMaxTimetableRows) {
        w_.tables.editTable.at(row, c) = w_.ui.Text[k][c]->text();
    }
}

void GridEditor::Text_Edited(int k, int c) {
    QLineEdit* box = w_.ui.Text[k][c];
    const QString text = box->text();
    // A double quote or a line break would split the item in the file, and a character that GBK cannot
    // hold would be stored as "?": the box refuses them, so that what it shows is what is saved.
    const auto storable = [](const QString& t) { return gbk::dropUnencodable(stripRecordBreakers(t)); };
    const QString clean = storable(text);
    if (clean != text) {
        const auto caret = storable(text.left(box->cursorPosition())).size();
        box->setText(clean);
        box->setCursorPosition(static_cast<int>(caret));
    }
    markModified(c);
}

void GridEditor::markModified(int c) {
    if (c != kColFile && w_.module.accessGranted) {
        w_.grid.dataModified = true;
    }
}

void GridEditor::Text_KeyPress(int c, const QKeyEvent& event) {
    // Tab only moves the focus; every other key with a character (Enter, Backspace, Ctrl+V...) counts.
    if (event.text().isEmpty() || event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab) {
        return;
    }
    markModified(c);
}

void GridEditor::Text_KeyDown(int k, int c, int key) {
    GridState& g = w_.grid;
    QLineEdit* box = w_.ui.Text[k][c];
    const int caret = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
    switch (key) {
    case Qt::Key_Left:
        if (c > 0 && caret == 0) {
            focusGridBox(w_, k, c - 1);
        }
        break;
    case Qt::Key_Up:
        if (k > 1) {
            focusGridBox(w_, k - 1, c);
        } else if (g.topRow > 1) {
            --g.cursorRow;
            --g.topRow;
            if (gridShowsToday(w_)) {
                --g.schedTopRow;
            }
            w_.RefreshGrid();
        }
        break;
    case Qt::Key_Right:
        if (c < 4 && caret == box->text().size()) {
            focusGridBox(w_, k, c + 1);
        }
        break;
    case Qt::Key_Down:
        if (k < 10) {
            focusGridBox(w_, k + 1, c);
        } else if (g.cursorRow < w_.tables.rowCount) {
            ++g.cursorRow;
            ++g.topRow;
            if (gridShowsToday(w_)) {
                ++g.schedTopRow;
            }
            w_.RefreshGrid();
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (c < 4) {
            focusGridBox(w_, k, c + 1);
        } else {
            // Chosen on the cursor row as the key went down; row 150 has no row after it.
            const int row = g.cursorRow;
            if (row > w_.tables.rowCount || row >= kMaxTimetableRows) {
                break;
            }
            if (k < 10) {
                focusGridBox(w_, k + 1, 0);
            } else {
                ++g.topRow;
                w_.RefreshGrid();
                focusGridBox(w_, 10, 0);
            }
            if (row == w_.tables.rowCount) {
                w_.tjsumrec();
            }
        }
        break;
    case Qt::Key_Delete:
        markModified(c);
        break;
    default:
        break;
    }
}

void GridEditor::VScroll1_Change() {
    if (w_.grid.suppressScroll) {
        return;
    }
    w_.grid.topRow = w_.ui.VScroll1->value();
    if (gridShowsToday(w_)) {
        w_.grid.schedTopRow = w_.grid.topRow;
        for (int k = 1; k <= 10; ++k) {
            setBackColour(w_.ui.Text[k][0], paletteColour(15));
        }
    }
    w_.RefreshGrid();
}
