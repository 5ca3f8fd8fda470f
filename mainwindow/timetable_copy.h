#pragma once

#include <QObject>

class Form1;
class SetAndWeekdayChoice;

// The two labels above the grid copy a weekday's timetable of a set onto another: the copy remembers the
// weekday and set that the grid shows, once their file holds what the grid shows; the paste copies that
// file over the file of the weekday and set shown and reloads the grid.
class TimetableCopy : public QObject {
    Q_OBJECT
public:
    TimetableCopy(Form1& form, SetAndWeekdayChoice& choice);

    // Index 0 copies, index 1 pastes.
    void Label15_Click(int index);
    // The label under the pointer turns red, the other one back to its grey-blue.
    void Label15_MouseMove(int index);
    // The pointer over a column header or the weekday header: both labels grey-blue.
    void headerMouseMove();

    // The weekday (1 = Sunday) and set remembered by the copy; no weekday before the first copy.
    int copiedDay = 0;
    int copiedSet = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void copy();
    void paste();
    void message(const QString& text);
    void error(const QString& text);

    Form1& w_;
    SetAndWeekdayChoice& choice_;
};
