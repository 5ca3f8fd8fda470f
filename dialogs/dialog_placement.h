#pragma once

#include <QSizeF>

class QWidget;

// The settings dialogs place themselves in twips, from the screen's size and the main window's position
// (mainTop, mainLeft), as the main window itself was placed.

// The primary screen's size in twips, 15 to a pixel.
QSizeF screenTwips();

int twipsToWholePixels(double twips);

// Moves a dialog window to top and left twips from the screen's corner and gives it a fixed inner size.
void placeDialog(QWidget* dialog, double topTwips, double leftTwips, double widthTwips, double heightTwips);
