#pragma once

#include <QColor>
#include <QPalette>
#include <QPoint>
#include <QSizeF>
#include <QWidget>
#include <memory>

class Messages;
struct SharedSettings;

// What the settings dialogs share: their window, their colour, their place by the main window, their
// message boxes.

inline const QColor kDialogBackColour(75, 120, 225);

// The window of every settings dialog. It is made with the main window as its parent and as a dialog: the
// window system then keeps it above the main window and a click on the disabled main window cannot hide
// it. It has a title and a fixed size; its frame offers the user only to move it, and is as wide as the
// window manager's bar needs for the whole title. The dialog sets its title and size before it is first
// shown. The flags go to the constructor: a window made under a disabled parent stays enabled only then.
class DialogWindow : public QWidget {
    Q_OBJECT
public:
    explicit DialogWindow(QWidget* mainWindow);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool keepsTitle_ = false;
};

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
