#pragma once

#include <QObject>

class Form1;

// The set labels 壹..捌 choose the timetable set in use; the weekday labels choose the weekday the grid
// edits. Each choice offers to save pending edits and reloads the grid from the chosen file.
class SetAndWeekdayChoice : public QObject {
    Q_OBJECT
public:
    explicit SetAndWeekdayChoice(Form1& form);

    void Label12_Click(int index);
    void Label12_MouseMove(int index);
    void Label3_Click(int index);
    void Label3_MouseMove(int index);

    // Reloads the edit table for editDay and currentSet; today's file reloads the scheduler's table too.
    void LoadChosenTimetable();
    // Puts the focus on the name box of the cursor row when the grid shows it.
    void focusCursorRow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The question about unsaved edits; false when the choice must stop (Cancel, or a save that failed).
    bool saveQuestion();
    void writeStatusLine();

    Form1& w_;
};
