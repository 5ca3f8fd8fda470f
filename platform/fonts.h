#pragma once

#include <QFont>
#include <QString>

// The window's text is designed for a Song-style Chinese font; a Song font of the machine is taken when
// there is one, else a sans-serif CJK font. Sizes are points at 96 dots per inch, fixed in pixels so that
// the layout does not depend on the screen's resolution setting.
QString songFontFamily();
QFont songFont(double points, bool bold = false);
