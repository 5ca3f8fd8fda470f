#pragma once

#include "mainwindow/grid_commands.h"
#include "mainwindow/grid_editor.h"
#include "mainwindow/password_double_click.h"
#include "mainwindow/set_and_weekday_choice.h"
#include "mainwindow/timetable_copy.h"

class Form1;

// The main window's own interaction, attached to a loaded window; the window must outlive the handlers.
class MainWindowHandlers {
public:
    explicit MainWindowHandlers(Form1& form)
        : gridEditor(form), gridCommands(form), setAndWeekdayChoice(form),
          timetableCopy(form, setAndWeekdayChoice), passwordDoubleClick(form) {}

    GridEditor gridEditor;
    GridCommands gridCommands;
    SetAndWeekdayChoice setAndWeekdayChoice;
    TimetableCopy timetableCopy;
    PasswordDoubleClick passwordDoubleClick;
};
