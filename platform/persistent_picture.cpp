#include "platform/persistent_picture.h"

#include "platform/scale.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

PersistentPicture::PersistentPicture(QWidget* parent) : QWidget(parent) {
    // The drawing covers the box whole: a change repaints the bar alone, not the window beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    image_ = QImage(1, 1, QImage::Format_RGB32);
    image_.fill(back_);
}

void PersistentPicture::setBackColor(const QColor& colour) {
    back_ = colour;
}

void PersistentPicture::clearImage() {
    fitImage();
    image_.fill(back_);
    noteChange(image_.rect());
}

int PersistentPicture::pixelColumn(double twips) {
    return static_cast<int>(std::floor(twipsToPixels(twips)));
}

namespace {
int px(double twips) {
    return PersistentPicture::pixelColumn(twips);
}
} // namespace

void PersistentPicture::line(double x1, double y1, double x2, double y2, const QColor& colour) {
    fitImage();
    QPainter p(&image_);
    p.setPen(QPen(colour, 1));
    p.drawLine(px(x1), px(y1), px(x2), px(y2));
    noteChange(QRect(QPoint(px(x1), px(y1)), QPoint(px(x2), px(y2))).normalized());
}

void PersistentPicture::filledBox(double x1, double y1, double x2, double y2, const QColor& colour) {
    fitImage();
    const int l = px(std::min(x1, x2));
    const int r = px(std::max(x1, x2));
    const int t = px(std::min(y1, y2));
    const int b = px(std::max(y1, y2));
    const QRect area(QPoint(l, t), QPoint(r, b));
    QPainter p(&image_);
    p.fillRect(area, colour);
    noteChange(area);
}

void PersistentPicture::noteChange(const QRect& area) {
    // The progress fill is drawn again at every tick of a playing sound, mostly onto itself, and
    // its line and box overlap by a pixel. What is shown is compared once the drawing of the
    // moment is done: a repaint only where the result differs keeps a long sound from costing a
    // screen update ten times a second.
    ++drawings_;
    pending_ |= area;
    if (!showQueued_) {
        showQueued_ = true;
        QMetaObject::invokeMethod(this, &PersistentPicture::showChanges, Qt::QueuedConnection);
    }
}

void PersistentPicture::showChanges() {
    showQueued_ = false;
    const QRect area = pending_ & image_.rect();
    pending_ = QRect();
    if (shown_.size() != image_.size()) {
        shown_ = image_;
        update();
    } else if (!area.isEmpty() && shown_.copy(area) != image_.copy(area)) {
        shown_ = image_;
        update(area);
    }
}

void PersistentPicture::drawPicture(const QImage& picture, double dx, double dy, double dw, double dh,
                                    double sx, double sy, double sw, double sh) {
    fitImage();
    QPainter p(&image_);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF target(twipsToPixels(dx), twipsToPixels(dy), twipsToPixels(dw), twipsToPixels(dh));
    p.drawImage(target, picture,
                QRectF(twipsToPixels(sx), twipsToPixels(sy), twipsToPixels(sw), twipsToPixels(sh)));
    noteChange(target.toAlignedRect());
}

double PersistentPicture::scaleWidth() const {
    return pixelsToTwips(width());
}

void PersistentPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, image_);
}

void PersistentPicture::resizeEvent(QResizeEvent*) {
    fitImage();
}

void PersistentPicture::fitImage() {
    if (image_.size() == size() || width() <= 0 || height() <= 0) {
        return;
    }
    QImage grown(size(), QImage::Format_RGB32);
    grown.fill(back_);
    QPainter p(&grown);
    p.drawImage(0, 0, image_);
    p.end();
    image_ = grown;
    ++drawings_;
}

void PersistentPicture::mouseMoveEvent(QMouseEvent* event) {
    emit mouseMoved(event->buttons(), pixelsToTwips(event->position().x()));
}

void PersistentPicture::mousePressEvent(QMouseEvent* event) {
    // A press alone moves nothing: a click without a drag applies the knob where it stands.
    event->accept();
}

void PersistentPicture::mouseReleaseEvent(QMouseEvent* event) {
    emit mouseReleased(event->button(), pixelsToTwips(event->position().x()));
}
