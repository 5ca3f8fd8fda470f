#pragma once

#include <QImage>
#include <QWidget>

class QPainter;

// A box that shows one picture at its natural size inside a one-pixel border; child controls lie on it.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }
    // Paints the area of the box given in its own coordinates: for the box itself, and for a control on it
    // that paints its own patch of the box.
    void paintBox(QPainter& painter, const QRect& area) const;

signals:
    void mouseMoved(Qt::MouseButtons buttons, QPointF position);
    void mousePressed(Qt::MouseButton button, QPointF position);
    void clicked();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QImage picture_;
    // The release that ends a double click is no click of its own.
    bool releaseEndsDoubleClick_ = false;
};

// A rectangle with a fill and a border, drawn over the picture (the clock panel).
class ShapeBox : public QWidget {
    Q_OBJECT
public:
    ShapeBox(const QColor& fill, const QColor& border, int borderWidth, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
    QColor border_;
    int borderWidth_;
};
