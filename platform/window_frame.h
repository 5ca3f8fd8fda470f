#pragma once

#include <QMargins>
#include <QString>
#include <functional>

class QFont;
class QWidget;

// Asks the window manager to let the user only move the window: no minimise, maximise or close in its
// frame. A dialog that could be minimised on its own would leave its disabled main window with nothing to
// click. Nothing happens off the X window system.
void offerOnlyMoving(QWidget* window);

// The least inner width of a window whose frame shows the whole title. Beside the title a window manager's
// bar holds an icon and up to three buttons, each at most as wide as the bar is high, with margins
// between them that all together take less than two bars more; it draws the title in a font of its own,
// often bold and a size larger than the program's. titleBarHeight is the bar's height with the frame's
// border above it.
int titleFittingWidth(const QString& title, const QFont& programFont, int titleBarHeight);

// The frame that the window manager has put around the window, as it tells it (left, top, right and
// bottom); null while the window has none or off the X window system.
QMargins frameExtents(const QWidget* window);

// Keeps the window wide enough for its whole title in the window manager's bar: at once by the frame of
// the window it belongs to, and once the window manager has framed it, by its own frame. Called once, when
// the window has its size and before it is shown. widen is given the least width each time a frame tells
// it; without one the window is given that width, fixed, if it is narrower. A window that no window
// manager frames keeps its size.
void keepTitleWhole(QWidget* window, std::function<void(int)> widen = {});
