#pragma once

#include "dialogs/dialog_window.h"
#include "dialogs/password_entry.h"

#include <QWidget>
#include <array>

class ElidedLabel;
class Form1;
class QLabel;
class QThread;
class QLineEdit;
class QPushButton;
struct SharedSettings;

// The password lock dialog: sets, changes or removes the password, and unlocks editing and closing. It lies
// over the main window, which is disabled while it is open; every way out enables the main window again.
class Form2 : public DialogWindow {
    Q_OBJECT
public:
    // The dialog's parent is the main window; it deletes itself when it closes.
    Form2(SharedSettings& module, QWidget& mainWindow, const QString& masterVerifier);
    // Waits for a check still running.
    ~Form2() override;

    // Reads the password file, sets the caption and the message lines and lays the dialog out.
    void Form_Load();
    // OK (index 0) runs the entry step; back (index 1) closes and gives the main window the focus.
    void Command1_Click(int index);

    const PasswordEntry& entry() const { return entry_; }
    // A check or a new password's hash is being made; OK, Enter and back wait for it.
    bool busy() const { return worker_ != nullptr; }

    QLineEdit* Text1 = nullptr;
    std::array<QPushButton*, 2> Command1{};
    // The two message lines. A line too wide for the dialog, a long file path, is shortened in its middle
    // and shown whole in its tooltip.
    std::array<ElidedLabel*, 2> Label1{};
    QLabel* Label2 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void runEntryStep();
    void finishEntryStep(const PasswordStep& step);
    void showLines(const PasswordLines& lines);
    // Keeps each message line within the dialog once it has its size.
    void fitLines();
    void layOut();

    SharedSettings& module_;
    QWidget& mainWindow_;
    PasswordEntry entry_;
    // Hashing is slow by design; it runs here so that the main window's timers keep their time.
    QThread* worker_ = nullptr;
    PasswordStep pending_;
    bool laidOut_ = false;
};

// The one way the main window opens the password dialog: it disables itself and shows the dialog over it.
// Nothing opens while a dialog is already open over the window (the window is disabled then) or after
// the dialog was locked out. Returns the dialog shown, or nothing.
Form2* openPasswordDialog(Form1& mainWindow);
