/*
 * Gathers the main window's handlers into one object built from a single loaded window, where some
 * handlers are handed a sibling built before them.
 */
#pragma once

#include "engine/form1.h"
#include "mainwindow/dialog_recall.h"
#include "mainwindow/grid_commands.h"
#include "mainwindow/grid_editor.h"
#include "mainwindow/hot_areas.h"
#include "mainwindow/music_file_list.h"
#include "mainwindow/popup_menu.h"
#include "mainwindow/set_and_weekday_choice.h"
#include "mainwindow/timetable_copy.h"
#include "mainwindow/window_extras.h"

// The main window's own interaction, attached to a loaded window; the window must outlive the handlers.
class MainWindowHandlers {
public:
    explicit MainWindowHandlers(Form1& form)
        : gridEditor(form), gridCommands(form), setAndWeekdayChoice(form), popupMenu(form),
          musicFileList(form, popupMenu), timetableCopy(form, setAndWeekdayChoice), windowExtras(form),
          hotAreas(form, windowExtras), dialogRecall(form) {}

    // Members are built in the order declared here: popupMenu comes before musicFileList,
    // setAndWeekdayChoice before timetableCopy, and windowExtras before hotAreas, so each
    // reference handed over is to a handler that already exists.
    GridEditor gridEditor;
    GridCommands gridCommands;
    SetAndWeekdayChoice setAndWeekdayChoice;
    PopupMenu popupMenu;
    MusicFileList musicFileList;
    TimetableCopy timetableCopy;
    WindowExtras windowExtras;
    BackgroundHotAreas hotAreas;
    DialogRecall dialogRecall;
};
