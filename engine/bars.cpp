// The three hand-drawn bars: each drawing starts from a piece of the skin's picture. Dragging on the
// progress bar seeks; the balance and volume knobs set the player when released.
#include "engine/bar_rules.h"
#include "engine/form1.h"
#include "engine/palette.h"
#include "platform/media_player.h"
#include "platform/persistent_picture.h"
#include "platform/picture_box.h"

namespace {

// Fixed colours: the black base line along every bar, the knob's body, its two side marks, and its
// centre mark, which differs slightly between the balance and the volume knob.
const QColor kBaseLine(0, 0, 0);
const QColor kKnobBody(100, 50, 150);
const QColor kKnobSides(140, 105, 175);
const QColor kBalanceCentre(200, 160, 250);
const QColor kVolumeCentre(200, 150, 250);

// A button state that drags: exactly the left or exactly the right button.
bool dragButtons(Qt::MouseButtons buttons) {
    // The state is compared whole, so holding both buttons, or either with another button, does
    // not drag.
    return buttons == Qt::LeftButton || buttons == Qt::RightButton;
}

} // namespace

// With clearFirst the bar's kept image is wiped, so an earlier knob or fill cannot show through;
// without it the background is painted over the old drawing.
void Form1::PaintBarBackground(PersistentPicture* bar, bool clearFirst) {
    if (clearFirst) {
        bar->clearImage();
    }
    // The bar's window-unit numbers are taken as twips of the picture: the piece drawn is a little
    // stretched and need not lie exactly behind the bar, which the skins are drawn to allow for.
    const QRectF u = units(bar);
    // For a bar at units (100, 200) that is 1000 wide and 150 high, the picture's 1000 by 150
    // piece from (100, 200) is drawn 1200 wide from the bar's own origin.
    bar->drawPicture(ui.Picture4->picture(), 0, 0, 1.2 * u.width(), u.height(), u.left(), u.top(), u.width(),
                     u.height());
}

void Form1::DrawProgress(bool fillAtZero) {
    ui.Picture1->line(bars.progressPos, 50, bars.progressLen, 50, kBaseLine);
    if (fillAtZero || bars.progressPos > 0) {
        ui.Picture1->filledBox(0, 35, bars.progressPos, 60, paletteColour(10));
    }
}

// Leaves bars.progressPos as it is: only the drawing shows no fill, with the base line across the
// whole length.
void Form1::ResetProgress() {
    PaintBarBackground(ui.Picture1, true);
    ui.Picture1->line(0, 50, bars.progressLen, 50, kBaseLine);
}

// The bar is told apart by pointer: Picture2 uses the balance length and any other bar the volume
// length. The base line is always drawn; the knob only on a usable bar. For pos 300 the body spans
// 240..360 with marks at 270, 330 and 300.
void Form1::DrawKnob(PersistentPicture* bar, double pos, const QColor& centreColour) {
    bar->line(0, 50, bar->scaleWidth(), 50, kBaseLine);
    const double length = bar == ui.Picture2 ? bars.balanceLen : bars.volumeLen;
    if (!knobBarUsable(length)) {
        return;
    }
    bar->filledBox(pos - kKnobHalfWidth, 0, pos + kKnobHalfWidth, units(bar).height(), kKnobBody);
    bar->filledBox(pos - 30, 0, pos - 30, 150, kKnobSides);
    bar->filledBox(pos + 30, 0, pos + 30, 150, kKnobSides);
    bar->filledBox(pos, 0, pos, 150, centreColour);
}

// Clears first, so the knob's old place is gone after each drag step.
void Form1::redrawKnobBar(PersistentPicture* bar) {
    PaintBarBackground(bar, true);
    if (bar == ui.Picture2) {
        DrawKnob(bar, bars.balancePos, kBalanceCentre);
    } else {
        DrawKnob(bar, bars.volumePos, kVolumeCentre);
    }
}

// Paints over without clearing and draws the progress fill even at zero.
void Form1::RepaintBars() {
    PaintBarBackground(ui.Picture1, false);
    DrawProgress(true);
    PaintBarBackground(ui.Picture2, false);
    DrawKnob(ui.Picture2, bars.balancePos, kBalanceCentre);
    PaintBarBackground(ui.Picture3, false);
    DrawKnob(ui.Picture3, bars.volumePos, kVolumeCentre);
}

// UniqueConnection refuses a second identical connection, so calling this again does not double
// the handlers.
void Form1::connectBars() {
    connect(ui.Picture1, &PersistentPicture::mouseMoved, this, &Form1::Picture1_MouseMove,
            Qt::UniqueConnection);
    connect(ui.Picture1, &PersistentPicture::mouseReleased, this, &Form1::Picture1_MouseUp,
            Qt::UniqueConnection);
    connect(ui.Picture2, &PersistentPicture::mouseMoved, this, &Form1::Picture2_MouseMove,
            Qt::UniqueConnection);
    connect(ui.Picture2, &PersistentPicture::mouseReleased, this, &Form1::Picture2_MouseUp,
            Qt::UniqueConnection);
    connect(ui.Picture3, &PersistentPicture::mouseMoved, this, &Form1::Picture3_MouseMove,
            Qt::UniqueConnection);
    connect(ui.Picture3, &PersistentPicture::mouseReleased, this, &Form1::Picture3_MouseUp,
            Qt::UniqueConnection);
}

// Does nothing while the player is stopped. The fill end is kept within 0..progressLen and
// progressDragging stays set until the button comes up.
void Form1::Picture1_MouseMove(Qt::MouseButtons buttons, double x) {
    if (services_.player.playState() == kPlayStopped || !dragButtons(buttons)) {
        return;
    }
    bars.progressPos = progressPositionFor(x, bars.progressLen);
    PaintBarBackground(ui.Picture1, true);
    DrawProgress(true);
    bars.progressDragging = true;
}

// Seeks only while paused or playing, but ends the drag in any state. On a 1000-twip bar with a
// 240 s medium, a fill end at 500 seeks to 120 s; an unknown length seeks to 0.
void Form1::Picture1_MouseUp(Qt::MouseButton button, double) {
    if (button != Qt::LeftButton && button != Qt::RightButton) {
        return;
    }
    MediaPlayer& player = services_.player;
    const int state = player.playState();
    if (state == kPlayPaused || state == kPlayPlaying) {
        player.setCurrentPosition(seekSecondsFor(bars.progressPos, bars.progressLen, player.duration()));
    }
    bars.progressDragging = false;
}

// The knob centre is kept 60 twips inside each end: on a 1000-twip bar x = 20 gives 60 and x = 990
// gives 940.
void Form1::Picture2_MouseMove(Qt::MouseButtons buttons, double x) {
    if (!dragButtons(buttons) || !knobBarUsable(bars.balanceLen)) {
        return;
    }
    bars.balancePos = knobPositionFor(x, bars.balanceLen);
    redrawKnobBar(ui.Picture2);
}

// Any button's release sets the balance. On a 1120-twip bar the travel is 1000: position 560 gives
// 0, position 60 gives -100 and position 1060 gives 100.
void Form1::Picture2_MouseUp(Qt::MouseButton, double) {
    // The knob's position counts, not where the button came up.
    if (const auto balance = balanceForKnob(bars.balancePos, bars.balanceLen)) {
        services_.player.setBalance(*balance);
    }
}

// Works like the balance drag, on Picture3 and the volume's length and position.
void Form1::Picture3_MouseMove(Qt::MouseButtons buttons, double x) {
    if (!dragButtons(buttons) || !knobBarUsable(bars.volumeLen)) {
        return;
    }
    bars.volumePos = knobPositionFor(x, bars.volumeLen);
    redrawKnobBar(ui.Picture3);
}

// On a 1120-twip bar, position 310 is a quarter of the travel and sets volume 25; an unusable bar
// leaves the volume unchanged.
void Form1::Picture3_MouseUp(Qt::MouseButton, double) {
    if (const auto volume = volumeForKnob(bars.volumePos, bars.volumeLen)) {
        services_.player.setVolume(*volume);
    }
}
