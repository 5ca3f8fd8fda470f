/*
 * Holds a picture as an RGB32 image, lets callers paint filled boxes on it and read its pixels in
 * a 12000 x 9000 unit scale, and draws the installer's own background picture. Call setPicture
 * first: it fixes the widget's size, and scale() is worked out from width and height, so
 * unit-to-pixel mapping only matches the canvas once the sizes agree. Drawing goes into canvas_,
 * and paintEvent copies that whole image, so marks stay until painted over. A click is reported
 * through clicked only when a left press and its release both land on the picture itself.
 */
#include "installer/installer_picture.h"

#include "platform/fonts.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace setup {

InstallerPicture::InstallerPicture(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(false);
}

void InstallerPicture::setPicture(const QImage& picture) {
    // Converting to RGB32 gives painting and pixelColor one pixel format, whatever format the
    // caller passed.
    canvas_ = picture.convertToFormat(QImage::Format_RGB32);
    // Fixing the size to the picture's keeps scale() in step with canvas_. At 800 x 600 pixels,
    // 12000 / 800 and 9000 / 600 both give 15 units a pixel.
    setFixedSize(canvas_.size());
    update();
}

void InstallerPicture::fillBox(double x1, double y1, double x2, double y2, const QColor& colour) {
    const Scale s = scale();
    // min and max order the corners, so swapped coordinates fill the same box. A QRect built from
    // two points includes both corner pixels, which gives the edges-included rule.
    const QRect r(QPoint(s.x(std::min(x1, x2)), s.y(std::min(y1, y2))),
                  QPoint(s.x(std::max(x1, x2)), s.y(std::max(y1, y2))));
    QPainter p(&canvas_);
    p.fillRect(r, colour);
    p.end();
    // Only the changed rectangle is repainted.
    update(r);
}

QColor InstallerPicture::colourAt(double x, double y) const {
    const Scale s = scale();
    // A point outside the canvas gives an invalid QColor rather than a pixel.
    return canvas_.pixelColor(s.x(x), s.y(y));
}

void InstallerPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, canvas_);
}

bool InstallerPicture::onPicture(const QMouseEvent* event) const {
    const QPoint at = event->position().toPoint();
    // The rect test rejects a release dragged off the widget. A non-null childAt means a control
    // lies at that point.
    return rect().contains(at) && childAt(at) == nullptr;
}

void InstallerPicture::mousePressEvent(QMouseEvent* event) {
    pressedOnPicture_ = event->button() == Qt::LeftButton && onPicture(event);
}

void InstallerPicture::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressedOnPicture_ && event->button() == Qt::LeftButton && onPicture(event);
    // Cleared on every release, so a later release without a fresh press on the picture never
    // counts as a click.
    pressedOnPicture_ = false;
    if (click) {
        emit clicked();
    }
}

namespace {

// top is the crown's centre and size is the bell's width. Its height is 1.05 times that, and the
// body runs symmetrically about top.x from 8% to 90% of the height.
void drawBell(QPainter& p, const QPointF& top, double size) {
    const double w = size;
    const double h = size * 1.05;
    const double x = top.x();
    const double y = top.y();
    QPainterPath bell;
    bell.moveTo(x - w * 0.12, y + h * 0.08);
    bell.cubicTo(x - w * 0.30, y + h * 0.10, x - w * 0.32, y + h * 0.45, x - w * 0.36, y + h * 0.70);
    bell.cubicTo(x - w * 0.38, y + h * 0.82, x - w * 0.50, y + h * 0.86, x - w * 0.50, y + h * 0.90);
    bell.lineTo(x + w * 0.50, y + h * 0.90);
    bell.cubicTo(x + w * 0.50, y + h * 0.86, x + w * 0.38, y + h * 0.82, x + w * 0.36, y + h * 0.70);
    bell.cubicTo(x + w * 0.32, y + h * 0.45, x + w * 0.30, y + h * 0.10, x + w * 0.12, y + h * 0.08);
    bell.closeSubpath();

    QLinearGradient gold(x - w * 0.5, 0, x + w * 0.5, 0);
    gold.setColorAt(0.0, QColor(150, 100, 10));
    gold.setColorAt(0.35, QColor(255, 225, 110));
    gold.setColorAt(0.55, QColor(240, 190, 40));
    gold.setColorAt(1.0, QColor(130, 80, 5));
    p.setPen(QPen(QColor(90, 50, 0), 2));
    p.setBrush(gold);
    p.drawPath(bell);
    // The crown and the clapper.
    p.drawEllipse(QPointF(x, y + h * 0.04), w * 0.07, h * 0.06);
    p.setBrush(QColor(200, 150, 30));
    p.drawEllipse(QPointF(x, y + h * 0.97), w * 0.09, h * 0.07);
    // A band near the rim.
    p.setPen(QPen(QColor(120, 70, 0, 180), 3));
    p.drawLine(QPointF(x - w * 0.40, y + h * 0.78), QPointF(x + w * 0.40, y + h * 0.78));
    // The ring, spreading on both sides.
    for (int i = 1; i <= 3; ++i) {
        // The radii are 0.71, 0.87 and 1.03 times the width, with alpha 150, 100 and 50, so the
        // rings fade outward. Each arc spans 50 degrees, centred right at 0 degrees and left at
        // 180 degrees. QPainter angles are in sixteenths of a degree.
        const double r = w * (0.55 + 0.16 * i);
        p.setPen(QPen(QColor(255, 220, 120, 200 - 50 * i), 3));
        p.setBrush(Qt::NoBrush);
        const QRectF arc(x - r, y + h * 0.45 - r, 2 * r, 2 * r);
        p.drawArc(arc, -25 * 16, 50 * 16);
        p.drawArc(arc, 155 * 16, 50 * 16);
    }
}

} // namespace

QImage drawSetupBackground() {
    // 800 x 600 pixels: the box's 12000 x 9000 units at 15 units a pixel, like twips.
    QImage image(800, 600, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // The stop at 0.30 falls at y 180, just below the lower gold rule at 178, so the red ends with
    // the title band.
    QLinearGradient sky(0, 0, 0, image.height());
    // Dark below the title band, so the red and yellow texts of the install stand out.
    sky.setColorAt(0.0, QColor(170, 10, 10));
    sky.setColorAt(0.30, QColor(80, 0, 0));
    sky.setColorAt(0.48, QColor(22, 4, 14));
    sky.setColorAt(1.0, QColor(12, 8, 22));
    p.fillRect(image.rect(), sky);

    // A soft glow behind the bell.
    QRadialGradient glow(QPointF(130, 330), 140);
    glow.setColorAt(0.0, QColor(255, 190, 60, 90));
    glow.setColorAt(1.0, QColor(255, 190, 60, 0));
    p.fillRect(image.rect(), glow);

    // Gold rules framing the title.
    p.setPen(QPen(QColor(230, 180, 60), 2));
    p.drawLine(40, 40, 760, 40);
    p.drawLine(40, 178, 760, 178);

    QFont title = songFont(36, true);
    p.setFont(title);
    p.setPen(QColor(255, 215, 80));
    // The title at y 52 to 116 and the subtitle at 118 to 158 both sit between the rules at 40 and
    // 178.
    p.drawText(QRect(0, 52, 800, 64), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("Belvora"));
    p.setFont(songFont(18, true));
    p.setPen(QColor(255, 240, 200));
    p.drawText(QRect(0, 118, 800, 40), Qt::AlignHCenter | Qt::AlignVCenter,
               QString::fromUtf8("校园铃声与音乐定时播放系统  安装程序"));

    // A bell of width 150 spans x 55 to 205, and from y 232 down to about 396 at the clapper's
    // foot.
    drawBell(p, QPointF(130, 232), 150);

    p.setFont(songFont(9));
    p.setPen(QColor(200, 160, 160));
    // A rectangle 790 wide, aligned right, leaves a 10 pixel margin at the image's right edge.
    p.drawText(QRect(0, 560, 790, 30), Qt::AlignRight | Qt::AlignVCenter,
               QString::fromUtf8("按时响铃，准点播放"));
    p.end();
    return image;
}

} // namespace setup
