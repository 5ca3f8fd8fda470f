#pragma once

#include "dialogs/dialog_window.h"

#include <QWidget>
#include <array>
#include <memory>

class Messages;
class QPushButton;
struct SharedSettings;

// What the start-with-login dialog works with.
struct Form6Services {
    SharedSettings& module; // the screen ratios and the main window's place
    // Where the login entry lies, and the program it starts.
    QString autostartFolder;
    QString program;
    // The dialog's owner: disabled while the dialog is open, enabled again and given the keyboard when it
    // closes.
    QWidget* mainWindow = nullptr;
    // The dialog's message boxes; without one they are the dialog's own.
    Messages* messages = nullptr;
};

// Makes the program start when the user logs in to the desktop, or stops it from doing so, through the
// one login entry the installer's tick makes too.
class Form6 : public DialogWindow {
    Q_OBJECT
public:
    explicit Form6(Form6Services services);
    ~Form6() override;

    void Form_Load();
    // 0 sets the login entry, 1 removes it, 2 leaves the dialog.
    void Command1_Click(int index);

    std::array<QPushButton*, 3> Command1{};

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void tell(const QString& text, const char* title);
    Messages& messages();

    Form6Services services_;
    DialogMessages messages_;
};
