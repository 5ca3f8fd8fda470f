/*
 * Sizes and places a dialog on the primary screen from twip measures, assuming a 1024 x 768 area
 * at the origin when no primary screen is reported.
 */
#include "dialogs/dialog_placement.h"

#include "platform/scale.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace {

QRect primaryScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
}

} // namespace

QSizeF screenTwips() {
    const QRect screen = primaryScreen();
    return {pixelsToTwips(screen.width()), pixelsToTwips(screen.height())};
}

int twipsToWholePixels(double twips) {
    return static_cast<int>(std::lround(twipsToPixels(twips)));
}

void placeDialog(QWidget* dialog, double topTwips, double leftTwips, double widthTwips, double heightTwips) {
    const QRect screen = primaryScreen();
    dialog->setFixedSize(twipsToWholePixels(widthTwips), twipsToWholePixels(heightTwips));
    // The offsets start from the screen's own corner, so a screen that does not begin at 0,0 still
    // gets the dialog in place.
    dialog->move(screen.left() + twipsToWholePixels(leftTwips), screen.top() + twipsToWholePixels(topTwips));
}
