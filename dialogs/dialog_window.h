#pragma once

#include <QColor>
#include <QPalette>
#include <QPoint>
#include <QSizeF>
#include <Qt>
#include <memory>

class Messages;
class QWidget;
struct SharedSettings;

// What the settings dialogs share: their colour, their place by the main window, their message boxes.

inline const QColor kDialogBackColour(75, 120, 225);

// The frame of every dialog. A dialog is made with the main window as its parent and these flags: the
// window system then keeps it above the main window, a click on the disabled main window cannot hide it,
// and a window manager that minimises it takes the main window along instead of leaving a disabled window
// with nothing to click. It has a title and a fixed size, and no buttons of its own in the frame. The flags
// go to the constructor: a window made under a disabled parent stays enabled only then.
Qt::WindowFlags dialogWindowFlags();

// The screen's size in twips (15 to a pixel).
QSizeF screenTwips();

// Where a dialog's top-left corner goes, in pixels: fractions of the screen's size, divided by the screen
// ratios, measured from the main window's position.
QPoint dialogPosition(const SharedSettings& module, double leftFraction, double topFraction);

// Twips to whole pixels.
int twipsToWholePixels(double twips);

// Moves a dialog window to top and left twips from the screen's corner and gives it a fixed inner size.
void placeDialog(QWidget* dialog, double topTwips, double leftTwips, double widthTwips, double heightTwips);

void setRoleColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour);

// A dialog's message boxes: the service it was given, or boxes of its own. Boxes must belong to the
// dialog: the main window is disabled while it is open, and boxes of a disabled window take no clicks.
class DialogMessages {
public:
    DialogMessages(QWidget* owner, Messages* given);
    ~DialogMessages();
    Messages& get();

private:
    QWidget* owner_;
    Messages* given_;
    std::unique_ptr<Messages> own_;
};
