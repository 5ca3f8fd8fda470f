/*
 * Paints a label over its picture box by painting the box's patch under the label and then the
 * text, and keeps each finished picture under a key of everything that changes it. paintEvent
 * builds the key, looks for it among the kept looks, renders a new picture through paintLook only
 * when none matches, and copies the exposed rectangle to the widget.
 */
#include "platform/backdrop_label.h"

#include "platform/picture_box.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <iterator>

BackdropLabel::BackdropLabel(PictureBox* box) : QLabel(box), box_(box) {
    // The label covers every pixel itself, so Qt does not clear or paint what lies under it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The picture's cacheKey changes whenever the box's picture does, so a new picture never reuses an
// old look.
BackdropLabel::LookKey BackdropLabel::currentKey() const {
    return {text(),
            font(),
            palette().color(QPalette::WindowText).rgba(),
            geometry(),
            alignment(),
            box_->picture().cacheKey(),
            box_->palette().color(QPalette::Window).rgba(),
            box_->size(),
            devicePixelRatioF()};
}

void BackdropLabel::paintLook(QPainter& p) const {
    p.save();
    // Lines box coordinates up with the label: for a label at (40,10), the box's point (40,10)
    // lands at the label's (0,0).
    p.translate(-pos());
    box_->paintBox(p, geometry());
    p.restore();
    // What a label does for one line of plain text.
    p.setFont(font());
    const int flags =
        QStyle::visualAlignment(layoutDirection(), alignment()) |
        (layoutDirection() == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
    style()->drawItemText(&p, contentsRect(), static_cast<int>(flags), palette(), isEnabled(), text(),
                          foregroundRole());
}

void BackdropLabel::paintEvent(QPaintEvent* event) {
    LookKey key = currentKey();
    auto look = std::find_if(looks_.begin(), looks_.end(), [&](const Look& l) { return l.key == key; });
    if (look == looks_.end()) {
        // Looks are kept in the order made, so the oldest goes first and at most kMaxLooks stay.
        if (looks_.size() >= kMaxLooks) {
            looks_.erase(looks_.begin());
        }
        // Sized in device pixels: 100×20 at ratio 2 makes a 200×40 picture.
        QPixmap pixmap(size() * key.pixelRatio);
        pixmap.setDevicePixelRatio(key.pixelRatio);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        paintLook(p);
        p.end();
        looks_.push_back({std::move(key), std::move(pixmap)});
        look = std::prev(looks_.end());
    }
    QPainter p(this);
    // The source is scaled because the picture is in device pixels: exposed (5,0,10×20) at ratio 2
    // reads (10,0,20×40).
    p.drawPixmap(event->rect(), look->pixmap,
                 QRectF(QPointF(event->rect().topLeft()) * look->key.pixelRatio,
                        QSizeF(event->rect().size()) * look->key.pixelRatio));
}
