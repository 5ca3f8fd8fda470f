#pragma once

#include "dialogs/form4.h"

#include <QObject>

class Form1;

// The seven buttons below the grid: insert, add, delete, clear, mute settings, save and exit.
class GridCommands : public QObject {
    Q_OBJECT
public:
    explicit GridCommands(Form1& form);

    void Command2_Click(int index);

private:
    void insertRow();
    void addRow();
    void deleteRow();
    void clearTable();
    // The grid row (1..10) that shows table row r, or a number outside 1..10 when it is not shown.
    int gridRowOf(int r) const;

    Form1& w_;
    MuteDialogMemory muteDialogMemory_;
};
