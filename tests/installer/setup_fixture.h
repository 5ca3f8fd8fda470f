#pragma once

#include "dialogs/fake_folder_picker.h"
#include "installer/fake_shell_links.h"
#include "installer/form1.h"
#include "platform/fake_messages.h"
#include "tests/fixtures/temp_folder.h"

#include <QStringList>
#include <memory>

// A small install package in a temporary folder: a program, an uninstaller, a two-row template, help and
// two sounds (and a hidden file that must not be copied).
void writeSamplePackage(const TempFolder& package);

// The permission bits of a file (0755 and so on); Qt's own flags also say what the present user may do,
// which differs for root.
int unixMode(const QString& path);

// GBK bytes of a timetable as the installer must write it from the sample package's template.
QByteArray expectedSampleTimetable(const QString& installPath);

// The installer window over a sample package and a temporary home, with fake services.
struct SetupFixture {
    TempFolder package;
    TempFolder home;
    QString packageFolder;
    FakeMessages messages;
    // Answers the boxes in place of messages when set before the window is made.
    Messages* otherMessages = nullptr;
    FakeFolderPicker picker;
    setup::FakeShellLinks links;
    bool probeSucceeds = true;
    bool programRunning = false;
    QStringList missing;
    setup::FolderMaker makeFolder = setup::makeFolderWithMkdir;
    int endCalls = 0;
    std::unique_ptr<setup::Form1> form;

    SetupFixture();
    void makeForm();
    bool load();
    // The default install folder, ~/Belvora.
    QString defaultFolder() const { return home.file(QStringLiteral("Belvora")); }
    // Fills in the boxes and presses start; true when the sequence was started.
    bool start(const QString& path, const QString& unit = QString::fromUtf8("实验小学校"));
    // Ticks the sequence until it ends (at most 20 ticks).
    void runSequence();
    QStringList shownTexts() const;
};
