// A label that paints its own patch of the picture beneath it must look exactly like a plain label lying
// on the picture, where it lies and after its colour changed, with the picture drawn only for the box.
#include "platform/backdrop_label.h"
#include "platform/picture_box.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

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

// The label keeps its earlier looks as pictures; a kept look must never stand in for a changed one: a colour
// it had before, a new text, another skin under it, a move.
TEST(BackdropLabel, KeptLooksFollowEveryChange) {
    Box plain(false);
    Box backdrop(true);
    QImage otherSkin = gradient().mirrored(true, false);
    const std::vector<std::pair<const char*, std::function<void(Box&)>>> steps = {
        {"red", [](Box& b) { setColour(b.label, Qt::red); }},
        {"yellow again", [](Box& b) { setColour(b.label, Qt::yellow); }},
        {"red again", [](Box& b) { setColour(b.label, Qt::red); }},
        {"new text", [](Box& b) { b.label->setText(QString::fromUtf8("枫")); }},
        {"another skin", [&](Box& b) { b.box.setPicture(otherSkin); }},
        {"moved", [](Box& b) { b.label->move(40, 10); }},
        {"first skin again", [](Box& b) { b.box.setPicture(gradient()); }},
        {"box colour",
         [](Box& b) {
             QPalette p = b.box.palette();
             p.setColor(QPalette::Window, Qt::darkGreen);
             b.box.setPalette(p);
         }},
        {"larger font",
         [](Box& b) {
             QFont f = b.label->font();
             f.setPointSize(f.pointSize() + 3);
             b.label->setFont(f);
         }},
    };
    for (const auto& [what, change] : steps) {
        change(plain);
        change(backdrop);
        QApplication::processEvents();
        EXPECT_EQ(backdrop.box.grab().toImage(), plain.box.grab().toImage()) << what;
    }
}

// A marquee letter goes round a few colours all day: the looks it keeps stay few.
TEST(BackdropLabel, KeepsOnlyAFewLooks) {
    Box backdrop(true);
    auto* label = static_cast<BackdropLabel*>(backdrop.label);
    for (int round = 0; round < 3; ++round) {
        for (int hue = 0; hue < 300; hue += 10) {
            setColour(label, QColor::fromHsv(hue, 255, 255));
            label->repaint();
        }
    }
    EXPECT_LE(label->keptLooks(), BackdropLabel::kMaxLooks);
    EXPECT_GE(label->keptLooks(), 1U);
}

} // namespace
