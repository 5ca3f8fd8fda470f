#pragma once

class QWidget;

// Asks the window manager to let the user only move the window: no minimise, maximise or close in its
// frame. A dialog that could be minimised on its own would leave its disabled main window with nothing to
// click. Nothing happens off the X window system.
void offerOnlyMoving(QWidget* window);
