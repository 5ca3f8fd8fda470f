// The picture box that keeps its drawing: a drawing that changes no pixel asks for no repaint, so a
// progress fill drawn again at every tick of a long sound costs no screen update.
#include "platform/persistent_picture.h"

#include <QApplication>
#include <QEvent>
#include <gtest/gtest.h>

namespace {

struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
};

TEST(PersistentPicture, RepaintsOnlyWhatADrawingChanged) {
    PersistentPicture picture;
    picture.resize(200, 10);
    picture.setBackColor(Qt::black);
    picture.show();
    picture.clearImage();
    QApplication::processEvents();
    PaintCounter counter;
    picture.installEventFilter(&counter);

    struct Step {
        const char* what;
        double right; // twips; 15 a pixel
        bool repaints;
    } steps[] = {
        {"the fill grows", 300, true},
        {"drawn again where it stands", 300, false},
        {"moved by less than a pixel", 310, false},
        {"grows by a pixel", 315, true},
    };
    for (const Step& s : steps) {
        const int before = counter.paints;
        // As the progress bar is drawn at a tick: its line, then its fill over the line's first pixel.
        picture.line(s.right, 50, 3000, 50, Qt::black);
        picture.filledBox(0, 35, s.right, 60, Qt::green);
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(counter.paints > before, s.repaints) << s.what;
    }
}

} // namespace
