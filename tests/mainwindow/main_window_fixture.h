#pragma once

#include "mainwindow/main_window_handlers.h"
#include "tests/fixtures/form_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

// The loaded main window with its handlers attached, shown and active so that focus moves are real.
struct MainWindowFixture : FormFixture {
    std::unique_ptr<MainWindowHandlers> handlers;

    bool start() {
        if (!load()) {
            return false;
        }
        handlers = std::make_unique<MainWindowHandlers>(*form);
        form->show();
        QApplication::setActiveWindow(form.get());
        return QTest::qWaitForWindowActive(form.get());
    }

    Form1& w() { return *form; }
    QLineEdit* box(int k, int c) { return form->ui.Text[k][c]; }
    // The grid box that has the focus as "Kk_c", for readable failures.
    QString focused() const {
        for (int k = 1; k <= 10; ++k) {
            for (int c = 0; c < 5; ++c) {
                if (form->ui.Text[k][c]->hasFocus()) {
                    return QStringLiteral("K%1_%2").arg(k).arg(c);
                }
            }
        }
        return QStringLiteral("none");
    }
    // Puts the focus into box (k, c), as a click would, and presses a key there.
    void press(int k, int c, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        focus(k, c);
        QTest::keyClick(box(k, c), key, modifiers);
    }
    void focus(int k, int c) {
        box(k, c)->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
    }
    // Clicks a grid command button.
    void click(int command) { QTest::mouseClick(form->ui.Command2[command], Qt::LeftButton); }
    // Column c of table rows from..to of the edit table.
    QStringList column(int c, int from, int to) const {
        QStringList cells;
        for (int r = from; r <= to; ++r) {
            cells << form->tables.editTable.at(r, c);
        }
        return cells;
    }
    // The name boxes of grid rows from..to.
    QStringList shownNames(int from, int to) const {
        QStringList cells;
        for (int k = from; k <= to; ++k) {
            cells << form->ui.Text[k][0]->text();
        }
        return cells;
    }
};
