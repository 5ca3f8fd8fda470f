#pragma once

#include <QObject>

class Form1;
class QKeyEvent;
class QLineEdit;

// True when the grid shows today's timetable of the set in use, the one the scheduler plays.
bool gridShowsToday(const Form1& w);

// Gives the focus to box (k, c) of the grid and makes its row the cursor row. The cursor row is set here as
// well as by the box's focus event, so that it follows a move made while the window is not active.
void focusGridBox(Form1& w, int k, int c = 0);

// The ten-row grid as a window onto rows 1..150 of the edit table: the fifty boxes keep the table equal to
// what they show, track the cursor row, mark the table modified and move through the grid by the keys; the
// scroll bar moves the window.
class GridEditor : public QObject {
    Q_OBJECT
public:
    explicit GridEditor(Form1& form);

    void Text_GotFocus(int k, int c);
    void Text_Change(int k, int c);
    // Navigation by Left, Up, Right, Down, Enter; Delete marks the table modified.
    void Text_KeyDown(int k, int c, int key);
    // A key that produces a character marks the table modified.
    void Text_KeyPress(int c, const QKeyEvent& event);
    void VScroll1_Change();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Every change the user makes to a box's text, whatever its way in (typing, an input method, paste, cut,
    // undo, drag and drop); text set by the program does not count.
    void Text_Edited(int k, int c);
    bool locate(const QObject* box, int& k, int& c) const;
    void markModified(int c);

    Form1& w_;
};
