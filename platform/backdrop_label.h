#pragma once

#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <vector>

class PictureBox;
class QPainter;

// A label lying straight on a picture box that paints its own patch of the box beneath its text. It is
// opaque to the window, so a change of its text or colour repaints the label alone and not the picture
// under it. Nothing but the box may lie beneath it, and it shows one line of plain text.
//
// It keeps the last few looks it had (patch and text) as pictures: the marquee's letters go round the
// same few colours all day, and laying a finished picture down costs a fraction of laying out and
// drawing the text again.
class BackdropLabel : public QLabel {
    Q_OBJECT
public:
    explicit BackdropLabel(PictureBox* box);

    // The most looks kept; more than a marquee letter goes through in a round of its colours.
    static constexpr std::size_t kMaxLooks = 12;
    std::size_t keptLooks() const { return looks_.size(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Everything the look depends on.
    struct LookKey {
        QString text;
        QFont font;
        QRgb colour = 0;
        QRect geometry;
        Qt::Alignment alignment;
        qint64 picture = 0;
        QRgb boxColour = 0;
        QSize boxSize;
        qreal pixelRatio = 1;
        bool operator==(const LookKey&) const = default;
    };
    struct Look {
        LookKey key;
        QPixmap pixmap;
    };

    LookKey currentKey() const;
    void paintLook(QPainter& painter) const;

    PictureBox* box_;
    std::vector<Look> looks_;
};
