#pragma once

#include <QLabel>

class PictureBox;

// A label lying straight on a picture box that paints its own patch of the box beneath its text. It is
// opaque to the window, so a change of its text or colour repaints the label alone and not the picture
// under it. Nothing but the box may lie beneath it.
class BackdropLabel : public QLabel {
    Q_OBJECT
public:
    explicit BackdropLabel(PictureBox* box);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PictureBox* box_;
};
