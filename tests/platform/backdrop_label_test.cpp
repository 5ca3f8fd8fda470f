// A label that paints its own patch of the picture beneath it must look exactly like a plain label lying
// on the picture, where it lies and after its colour changed, with the picture drawn only for the box.
#include "platform/backdrop_label.h"
#include "platform/picture_box.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// A picture whose every pixel differs from its neighbours, so a patch taken from the wrong place shows.
QImage gradient() {
    QImage image(120, 60, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.setPixel(x, y, qRgb(x * 2, y * 4, (x * 7 + y * 3) % 256));
        }
    }
    return image;
}

void setColour(QLabel* label, const QColor& colour) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

struct Box {
    PictureBox box;
    QLabel* label;
    explicit Box(bool backdrop) {
        // Larger than its picture, so the window colour around the picture is part of a patch too.
        box.resize(130, 70);
        box.setPicture(gradient());
        label = backdrop ? new BackdropLabel(&box) : new QLabel(&box);
        label->setText(QString::fromUtf8("澄"));
        label->setGeometry(110, 50, 18, 18);
        setColour(label, Qt::yellow);
        box.show();
        QApplication::processEvents();
    }
};

TEST(BackdropLabel, LooksLikeALabelOnThePicture) {
    Box plain(false);
    Box backdrop(true);
    EXPECT_EQ(backdrop.box.grab().toImage(), plain.box.grab().toImage());
    EXPECT_TRUE(backdrop.label->testAttribute(Qt::WA_OpaquePaintEvent));

    for (Box* b : {&plain, &backdrop}) {
        setColour(b->label, Qt::red);
        b->label->move(30, 20);
    }
    QApplication::processEvents();
    EXPECT_EQ(backdrop.box.grab().toImage(), plain.box.grab().toImage());
}

} // namespace
