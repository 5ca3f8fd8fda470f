#include "platform/backdrop_label.h"

#include "platform/picture_box.h"

#include <QPaintEvent>
#include <QPainter>

BackdropLabel::BackdropLabel(PictureBox* box) : QLabel(box), box_(box) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BackdropLabel::paintEvent(QPaintEvent* event) {
    {
        QPainter p(this);
        p.translate(-pos());
        box_->paintBox(p, event->rect().translated(pos()));
    }
    QLabel::paintEvent(event);
}
