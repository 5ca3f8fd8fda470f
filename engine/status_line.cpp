// The status line shares its line with "后台运行" on the right: a text too long for the room left ends in
// "…", and its tooltip then gives it whole.
#include "engine/form1.h"
#include "platform/elided_label.h"

namespace {

// Room kept between the status line and "后台运行", in the window's units.
constexpr double kGapBeforeBackgroundLabel = 100;

} // namespace

void Form1::fitStatusLine() {
    auto* line = static_cast<ElidedLabel*>(ui.Label5);
    const QRectF u = units(line);
    const QRectF background = units(ui.Label16);
    const double room = background.left() - kGapBeforeBackgroundLabel - u.left();
    if (!background.isNull() && room > 0 && u.width() > room) {
        place(line, u.left(), u.top(), room, u.height());
    }
    line->setToolTip(line->isElided() ? line->text() : QString());
}
