#pragma once

#include <QFont>
#include <QSize>
#include <QString>

// How a status text is set in the room that the status line has: never shortened. In the line's own font
// on one line when it fits; else one pixel smaller, which keeps the look of the line; else on two lines in
// the line's place, going down in size to the smallest that still reads well.
struct StatusTextFit {
    QFont font;
    QSize size; // the label's size in pixels
    bool twoLines = false;
    // False only when not even the smallest size on two lines holds the text: it is then set at that size
    // in the whole room, and its end may be cut.
    bool whole = true;
};

// The smallest size a status text is set in, in pixels: 7.5 points.
inline constexpr int kSmallestStatusPixels = 10;

StatusTextFit fitStatusText(const QString& text, const QFont& ownFont, const QSize& room);
