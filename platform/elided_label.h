#pragma once

#include <QLabel>

// A one-line label that shortens its text with "…" when the text is wider than the label: at the end, or
// where the elide mode says (a file path keeps its start and its file name when shortened in the middle).
// text() keeps the whole text; shownText() is what the label paints.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    void setElideMode(Qt::TextElideMode mode) {
        mode_ = mode;
        update();
    }
    QString shownText() const;
    bool isElided() const { return shownText() != text(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::TextElideMode mode_ = Qt::ElideRight;
};
