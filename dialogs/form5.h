#pragma once

#include "dialogs/dialog_window.h"
#include "dialogs/folder_copy.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class Clock;
class DriveTypes;
class FolderPicker;
class Messages;
class QLabel;
class QLineEdit;
class QProgressDialog;
class QPushButton;
struct FolderCopyOutcome;
struct SharedSettings;

// What the backup and restore dialog works with.
struct Form5Services {
    SharedSettings& module; // backupMode chooses the direction; the screen ratios place the dialog
    FolderPicker& folderPicker;
    const DriveTypes& drives;
    const Clock& clock; // the date in the default backup folder's name
    QString programFolder;
    QString homeFolder;
    // The dialog's owner: disabled while the dialog is open, enabled again and given the keyboard when it
    // closes.
    QWidget* mainWindow = nullptr;
    // The dialog's message boxes; without one they are the dialog's own.
    Messages* messages = nullptr;
    FileCopier copyFile = copyIntoFolder;
};

// Backs the music and table folders up into a folder the user names, or restores them from one. The
// copy runs on a thread of its own behind a progress dialog, so the bells keep ringing meanwhile.
class Form5 : public DialogWindow {
    Q_OBJECT
public:
    explicit Form5(Form5Services services);
    ~Form5() override;

    // Texts by direction, the default folder and the layout.
    void Form_Load();
    // OK: the checks, then the backup or the restore.
    void Command1_Click();
    // Back.
    void Command2_Click();
    // Browse.
    void Command3_Click();

    bool copying() const { return job_ != nullptr; }

    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void backUp(const QString& typed);
    void restore(const QString& typed);
    void startCopy(FolderCopyPlan plan);
    void copyFinished(const FolderCopyOutcome& outcome);
    // A message of the dialog with the title 操作提示; the focus goes back to the folder box.
    void refuse(const char* text);
    void unload();
    Messages& messages();

    Form5Services services_;
    DialogMessages messages_;
    std::unique_ptr<FolderCopyJob> job_;
    QPointer<QProgressDialog> progress_;
    bool backingUp_ = true;
};
