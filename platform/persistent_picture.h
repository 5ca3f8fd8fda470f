#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

// A picture box that keeps what is drawn into it: drawing goes to an image, and painting shows the image.
// Coordinates of the drawing calls are twips from the top-left corner, as the bars use them.
class PersistentPicture : public QWidget {
    Q_OBJECT
public:
    explicit PersistentPicture(QWidget* parent = nullptr);

    void setBackColor(const QColor& colour);
    QColor backColor() const { return back_; }

    // Empties the image to the back colour.
    void clearImage();
    // A line from (x1, y1) to (x2, y2), both ends included.
    void line(double x1, double y1, double x2, double y2, const QColor& colour);
    // A filled box with its edges; a zero-width box still draws one pixel column.
    void filledBox(double x1, double y1, double x2, double y2, const QColor& colour);
    // Draws part of a picture, scaled into the destination rectangle; all numbers in twips.
    void drawPicture(const QImage& picture, double dx, double dy, double dw, double dh, double sx, double sy,
                     double sw, double sh);

    const QImage& image() const { return image_; }
    // Counts every drawing into the image, so that a caller can tell that nobody drew since its own.
    quint64 drawings() const { return drawings_; }
    // The pixel column that a position in twips falls in.
    static int pixelColumn(double twips);
    // The width of the drawing area in twips.
    double scaleWidth() const;

signals:
    void mouseMoved(Qt::MouseButtons buttons, double xTwips);
    void mouseReleased(Qt::MouseButton button, double xTwips);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // A hidden widget gets its resize event only when shown; drawing before that must still land.
    void fitImage();
    // Marks an area drawn into; once the drawing of the moment is done, the parts that differ from
    // what is shown are repainted.
    void noteChange(const QRect& area);
    void showChanges();

    QImage image_;
    QImage shown_;  // the image as last given to the screen
    QRect pending_; // drawn into since then
    bool showQueued_ = false;
    quint64 drawings_ = 0;
    QColor back_ = Qt::white;
};
