#pragma once

#include <QColor>

class QWidget;

// The classic 16-colour palette that the window's colours are given in (0 black .. 15 white).
QColor paletteColour(int index);

// Text colour of a label, box or button. Disabled controls keep the style's grey, so a locked label greys.
void setTextColour(QWidget* widget, const QColor& colour);
QColor textColour(const QWidget* widget);
// Back colour of a box, list or button.
void setBackColour(QWidget* widget, const QColor& colour);
QColor backColour(const QWidget* widget);
