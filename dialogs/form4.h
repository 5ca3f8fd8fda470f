#pragma once

#include "dialogs/dialog_window.h"
#include "dialogs/mute_period_input.h"

#include <QWidget>
#include <array>

class Form1;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// What the mute dialog remembers between its openings for the life of the main window: weekday boxes
// clicked and not yet saved are asked about when the dialog is next left through its weekday row.
struct MuteDialogMemory {
    bool weekdaysChanged = false;
};

// The mute period and silent weekdays dialog. Its two rows work apart, each with its own save, cancel and
// back buttons; a weekday box takes effect at once, the period when it is saved.
class Form4 : public DialogWindow {
    Q_OBJECT
public:
    // The dialog's parent is the main window; it deletes itself when it closes.
    Form4(Form1& mainWindow, MuteDialogMemory& memory);

    // Places the controls, ticks the weekday boxes and fills the period boxes.
    void Form_Load();
    // The period row: 0 save, 1 cancel the period, 2 back.
    void Command1_Click(int index);
    // The weekday row: 0 save, 1 cancel the silent weekdays, 2 back.
    void Command2_Click(int index);
    // A weekday box changed its tick.
    void Check1_Click(int index);

    bool periodChanged() const { return periodChanged_; }

    std::array<QLineEdit*, 5> Text1{}; // start year, month, day, hour, minute
    std::array<QLineEdit*, 5> Text2{}; // the same for the end
    std::array<QLabel*, 2> Label1{};
    std::array<QLabel*, 5> Label2{};
    std::array<QLabel*, 5> Label3{};
    QLabel* Label4 = nullptr;
    std::array<QCheckBox*, 7> Check1{}; // index = weekday - 1, Sunday first
    std::array<QPushButton*, 3> Command1{};
    std::array<QPushButton*, 3> Command2{};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void layOut();
    void fillPeriodBoxes();
    PeriodBoxes periodBoxes() const;
    QLineEdit* periodBox(int i) const;
    QString muteFilePath() const;
    // Checks and stores the period and writes the mute file; false after a fault or a failed write, which
    // have been reported and left the dialog open with the period as it was.
    bool savePeriod();
    void cancelPeriod();
    void backFromPeriod();
    // Writes the settings file with the weekday flags in force; false after a reported failure.
    bool writeWeekdays();
    void saveWeekdays();
    void cancelWeekdays();
    void backFromWeekdays();
    void showMessage(const QString& text);
    void showError(const QString& text, const QString& title);
    bool ask(const QString& question);
    void leave();

    Form1& main_;
    MuteDialogMemory& memory_;
    bool periodChanged_ = false;
    bool loadingChecks_ = false;
};

// Opens the mute dialog over the main window, which disables itself first. Returns the dialog shown, or
// nothing while a dialog is open already.
Form4* openMuteDialog(Form1& mainWindow, MuteDialogMemory& memory);
