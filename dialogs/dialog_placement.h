#pragma once

#include <QPoint>
#include <QSizeF>

struct SharedSettings;

// The screen's size in twips (15 to a pixel).
QSizeF screenTwips();

// Where a dialog's top-left corner goes, in pixels: fractions of the screen's size, divided by the screen
// ratios, measured from the main window's position.
QPoint dialogPosition(const SharedSettings& module, double leftFraction, double topFraction);
