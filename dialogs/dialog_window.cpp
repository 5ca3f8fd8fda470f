/*
 * Gives the settings dialogs their shared window, placement and message boxes. DialogWindow is
 * built with dialog flags under the main window, and on its first show its frame is widened for
 * the whole title. dialogPosition and placeDialog turn twip measures into pixel places.
 * DialogMessages hands out the given message service, or one it makes itself and owns.
 */
#include "dialogs/dialog_window.h"

#include "common/shared_settings.h"
#include "platform/messages.h"
#include "platform/scale.h"
#include "platform/window_frame.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <cmath>

namespace {

QRect primaryScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
}

constexpr Qt::WindowFlags kDialogWindowFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;

} // namespace

DialogWindow::DialogWindow(QWidget* mainWindow) : QWidget(mainWindow, kDialogWindowFlags) {
    offerOnlyMoving(this);
}

void DialogWindow::showEvent(QShowEvent* event) {
    // The first showing comes before the window is mapped, once the dialog has its title and size: the
    // width it needs is set before the window manager frames it.
    if (!keepsTitle_) {
        // Set before the call, so the frame is adjusted only once, however often the dialog is
        // shown again.
        keepsTitle_ = true;
        keepTitleWhole(this);
    }
    QWidget::showEvent(event);
}

QSizeF screenTwips() {
    const QRect screen = primaryScreen();
    return {pixelsToTwips(screen.width()), pixelsToTwips(screen.height())};
}

QPoint dialogPosition(const SharedSettings& module, double leftFraction, double topFraction) {
    const QSizeF screen = screenTwips();
    // Before the main window has measured the screen the ratios are unknown; a 1024 x 768 screen is assumed.
    const double sx = module.scaleX > 0 ? module.scaleX : 1.0;
    const double sy = module.scaleY > 0 ? module.scaleY : 1.0;
    // With a 19200-twip width, leftFraction 0.25 and scaleX 1.5, this gives 3200 twips plus
    // mainLeft; unlike placeDialog, no screen offset is added.
    const double left = screen.width() * leftFraction / sx + module.mainLeft;
    const double top = screen.height() * topFraction / sy + module.mainTop;
    return {twipsToWholePixels(left), twipsToWholePixels(top)};
}

int twipsToWholePixels(double twips) {
    return static_cast<int>(std::lround(twipsToPixels(twips)));
}

void placeDialog(QWidget* dialog, double topTwips, double leftTwips, double widthTwips, double heightTwips) {
    const QRect screen = primaryScreen();
    dialog->setFixedSize(twipsToWholePixels(widthTwips), twipsToWholePixels(heightTwips));
    dialog->move(screen.left() + twipsToWholePixels(leftTwips), screen.top() + twipsToWholePixels(topTwips));
}

void setRoleColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    // Only the one role changes; the rest of the widget's palette is kept.
    QPalette p = widget->palette();
    p.setColor(role, colour);
    widget->setPalette(p);
}

DialogMessages::DialogMessages(QWidget* owner, Messages* given) : owner_(owner), given_(given) {}

// Defined here, where the message types are complete, because the unique_ptr needs the full type
// to delete it.
DialogMessages::~DialogMessages() = default;

Messages& DialogMessages::get() {
    if (given_ != nullptr) {
        return *given_;
    }
    // Made on first need and reused after that; it is destroyed along with this object.
    if (!own_) {
        own_ = std::make_unique<QtMessages>(owner_);
    }
    return *own_;
}
