/*
 * Shows a stored picture one pixel in from the widget's edge over the window colour, inside a grey
 * frame, and turns mouse input into signals in picture coordinates. paintBox serves both the
 * widget's own painting and callers that repaint a patch of it. ShapeBox paints a bordered
 * rectangle and lets mouse events pass through.
 */
#include "platform/picture_box.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
}

void PictureBox::setPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

void PictureBox::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    paintBox(p, event->rect());
}

void PictureBox::paintBox(QPainter& p, const QRect& area) const {
    const QRect inside = area & rect();
    p.fillRect(inside, palette().color(QPalette::Window));
    // The picture starts at (1, 1), inside the frame; shifting by (-1, -1) gives the source
    // rectangle in picture pixels.
    const QRect picture = QRect(QPoint(1, 1), picture_.size()) & inside;
    if (!picture.isEmpty()) {
        p.drawImage(picture.topLeft(), picture_, picture.translated(-1, -1));
    }
    // The frame is redrawn only when the area reaches the outermost pixel ring.
    if (!rect().adjusted(1, 1, -1, -1).contains(inside)) {
        p.setPen(QColor(90, 90, 90));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
    emit mouseMoved(event->buttons(), event->position() - QPointF(1, 1));
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    emit mousePressed(event->button(), event->position() - QPointF(1, 1));
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    if (releaseEndsDoubleClick_) {
        releaseEndsDoubleClick_ = false;
        return;
    }
    // A release outside the box, after dragging out, is no click.
    if (rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent*) {
    releaseEndsDoubleClick_ = true;
    emit doubleClicked();
}

ShapeBox::ShapeBox(const QColor& fill, const QColor& border, int borderWidth, QWidget* parent)
    : QWidget(parent), fill_(fill), border_(border), borderWidth_(borderWidth) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShapeBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), border_);
    p.fillRect(rect().adjusted(borderWidth_, borderWidth_, -borderWidth_, -borderWidth_), fill_);
}
