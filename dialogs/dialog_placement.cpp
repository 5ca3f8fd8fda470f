#include "dialogs/dialog_placement.h"

#include "common/shared_settings.h"
#include "platform/scale.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

QSizeF screenTwips() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->geometry().size() : QSize(1024, 768);
    return {pixelsToTwips(size.width()), pixelsToTwips(size.height())};
}

QPoint dialogPosition(const SharedSettings& module, double leftFraction, double topFraction) {
    const QSizeF screen = screenTwips();
    // Before the main window has measured the screen the ratios are unknown; a 1024 x 768 screen is assumed.
    const double sx = module.scaleX > 0 ? module.scaleX : 1.0;
    const double sy = module.scaleY > 0 ? module.scaleY : 1.0;
    const double left = screen.width() * leftFraction / sx + module.mainLeft;
    const double top = screen.height() * topFraction / sy + module.mainTop;
    return {static_cast<int>(std::lround(twipsToPixels(left))),
            static_cast<int>(std::lround(twipsToPixels(top)))};
}
