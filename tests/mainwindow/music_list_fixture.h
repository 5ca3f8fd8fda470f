/*
 * Extends the main-window fixture with helpers that fill folders under the program folder, read
 * the file list's entries back and drive the list and its menu with real mouse events. Entries are
 * found by their shown text, so pointOf and clickEntry act on the first entry with that text. When
 * no entry matches, pointOf records a test failure and returns a null point. Tests add their files
 * before start so the list already shows them once the window is up.
 */
#pragma once

#include "platform/file_list_box.h"
#include "tests/mainwindow/main_window_fixture.h"

#include <QLabel>

// The shown main window with files to list, and the mouse on the list and its menu.
struct ListFixture : MainWindowFixture {
    FileListBox* list() { return form->ui.File1; }
    QLabel* item(int i) { return form->ui.Label9[i]; }
    QWidget* menu() { return form->ui.Picture5; }

    // Sound files in a folder of the program folder; each holds its own name.
    void addFiles(const QString& folder, const QStringList& names) {
        for (const QString& n : names) {
            // The name's UTF-8 bytes become the content, so a test can read a copy back and tell
            // which source file it came from.
            this->folder.write(folder + "/" + n, n.toUtf8());
        }
    }
    void showFolder(const QString& folder) { list()->setPath(this->folder.file(folder)); }
    QStringList entries() {
        QStringList names;
        for (int i = 0; i < list()->count(); ++i) {
            names << list()->item(i)->text();
        }
        return names;
    }
    QPoint pointOf(const QString& name) {
        for (int i = 0; i < list()->count(); ++i) {
            if (list()->item(i)->text() == name) {
                return list()->visualItemRect(list()->item(i)).center();
            }
        }
        // ADD_FAILURE marks the test failed but lets it go on, so a caller then clicks at the null
        // point instead of stopping.
        ADD_FAILURE() << "no entry " << name.toStdString();
        return {};
    }
    void clickEntry(const QString& name, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, modifiers, pointOf(name));
    }
    void rightClick(const QPoint& inViewport) {
        QTest::mousePress(list()->viewport(), Qt::RightButton, Qt::NoModifier, inViewport);
        QTest::mouseRelease(list()->viewport(), Qt::RightButton, Qt::NoModifier, inViewport);
    }
    // One flag per menu label, in Label9 order, compared against lists such as {true, true, true,
    // false, true}.
    QList<bool> enabledItems() {
        QList<bool> enabled;
        for (QLabel* l : form->ui.Label9) {
            enabled << l->isEnabled();
        }
        return enabled;
    }
    void clickItem(int i) { QTest::mouseClick(item(i), Qt::LeftButton); }
};
