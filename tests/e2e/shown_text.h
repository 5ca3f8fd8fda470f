#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

// Reads a line of text off a picture of the screen the way a person does: by the shapes of its letters in
// the colour they are drawn in. Each candidate text is drawn here in the font and colour given, and laid
// over the picture at every place within the area; the candidate that matches best is what the picture
// shows.

struct ShownText {
    QString text;       // the best candidate, empty when none matches well
    double match = 0.0; // 1 when its letters and nothing else in their colour are where it lies
    QPoint at;          // where its box lies in the picture
};

// How well the text, drawn in the font and colour given, matches the picture at its best place in the area.
ShownText matchShownText(const QImage& shot, const QRect& area, const QString& text, const QFont& font,
                         const QColor& colour);
// The candidate the picture shows in the area, in its colour; a match below minMatch counts as none.
ShownText readShownText(const QImage& shot, const QRect& area, const QStringList& candidates,
                        const QFont& font, const QColor& colour, double minMatch = 0.8);
