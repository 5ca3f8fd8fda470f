// The status line shares its line with "后台运行" on its right and has the grid's buttons below it: every
// text it shows is set whole in the room between them.
#include "engine/form1.h"
#include "engine/layout_numbers.h"
#include "engine/status_text_fit.h"
#include "platform/fonts.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Room kept between the status line and "后台运行", in the window's units.
constexpr double kGapBeforeBackgroundLabel = 100;
// Room kept above the grid's buttons when the line takes two lines, in the window's units.
constexpr double kGapAboveButtons = 50;

} // namespace

void Form1::fitStatusLine() {
    QLabel* line = ui.Label5;
    const QFont ownFont = songFont(kStatusLinePoints);
    if (!unitGeometry_.contains(line) || !unitGeometry_.contains(ui.Label16) ||
        !unitGeometry_.contains(ui.Command2[0])) {
        // Not laid out yet: the layout sizes the line to its own font.
        line->setFont(ownFont);
        line->setWordWrap(false);
        return;
    }
    const QRectF u = units(line);
    const QRect room =
        pixels(QRectF(u.left(), u.top(), units(ui.Label16).left() - kGapBeforeBackgroundLabel - u.left(),
                      units(ui.Command2[0]).top() - kGapAboveButtons - u.top()));
    const StatusTextFit fit = fitStatusText(line->text(), ownFont, room.size());
    line->setFont(fit.font);
    line->setWordWrap(fit.twoLines);
    placeSized(line, u.left(), u.top(), fit.size);
    line->setToolTip(fit.whole ? QString() : line->text());
}
