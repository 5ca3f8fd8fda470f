#pragma once

#include <QLabel>

// A one-line label that shortens its text at the end with "…" when the text is wider than the label.
// text() keeps the whole text; shownText() is what the label paints.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    QString shownText() const;
    bool isElided() const { return shownText() != text(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
