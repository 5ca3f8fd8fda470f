/*
 * Paints an elided copy of the text in place of QLabel's painting, while text() stays whole.
 */
#include "platform/elided_label.h"

#include <QPainter>
#include <QStyle>

QString ElidedLabel::shownText() const {
    return fontMetrics().elidedText(text(), mode_, contentsRect().width());
}

void ElidedLabel::paintEvent(QPaintEvent* event) {
    // Only the frame is painted, so the whole text is never drawn underneath.
    QFrame::paintEvent(event);
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), QStyle::visualAlignment(layoutDirection(), alignment()),
                          palette(), isEnabled(), shownText(), foregroundRole());
}
