#pragma once

#include <QColor>

class QWidget;

// The classic 16-colour palette that the window's colours are given in (0 black .. 15 white).
QColor paletteColour(int index);

// The status line's colour when it tells of a fault: a sound file missing or unplayable, no sound device,
// today's timetable unreadable, a bell that did not ring. White, which nothing else on the line is.
inline constexpr int kFailureColour = 15;

// Text colour of a label, box or button. Disabled controls keep the style's grey, so a locked label greys.
void setTextColour(QWidget* widget, const QColor& colour);
QColor textColour(const QWidget* widget);
// Back colour of a box, list or button.
void setBackColour(QWidget* widget, const QColor& colour);
QColor backColour(const QWidget* widget);

// Relative luminance (sRGB) and the contrast ratio of two colours (1..21), by which text is judged.
double relativeLuminance(const QColor& c);
double contrastRatio(const QColor& a, const QColor& b);
// The caption colour of a disabled button of the given face: the face's own hue, darker (lighter on a dark
// face) to a contrast that reads yet looks dimmer than the black caption of an enabled button.
QColor disabledCaptionColour(const QColor& face);
// Back colour of a button that shows it, with its caption colour for while it is disabled.
void setButtonColour(QWidget* button, const QColor& face);
