#pragma once

#include "platform/scale.h"

#include <QColor>
#include <QImage>
#include <QWidget>

namespace setup {

// The installer's picture box: its background picture, with what is drawn on it kept until drawn over.
// Drawing uses the box's own scale of 12000 x 9000 units.
class InstallerPicture : public QWidget {
    Q_OBJECT
public:
    static constexpr double kUnitsWide = 12000.0;
    static constexpr double kUnitsHigh = 9000.0;

    explicit InstallerPicture(QWidget* parent = nullptr);
    // The box takes the picture's size.
    void setPicture(const QImage& picture);
    // A filled box from (x1, y1) to (x2, y2), edges included.
    void fillBox(double x1, double y1, double x2, double y2, const QColor& colour);
    QColor colourAt(double x, double y) const;

    Scale scale() const { return Scale(width(), height(), kUnitsWide, kUnitsHigh); }
    const QImage& canvas() const { return canvas_; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // A click on a control lying on the picture is the control's, even when the control lets it pass.
    bool onPicture(const QMouseEvent* event) const;

    QImage canvas_;
    bool pressedOnPicture_ = false;
};

// The installer's background: the program's name over a bell, drawn at start so the package carries no
// picture file.
QImage drawSetupBackground();

} // namespace setup
