#include "tests/e2e/shown_text.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// How far a pixel may lie from the text's colour and still count as part of a letter: a letter's
// edges are blended with what lies beneath, its middle is the colour itself.
constexpr int kInkTolerance = 80;

bool isInk(QRgb pixel, const QColor& colour) {
    return std::abs(qRed(pixel) - colour.red()) <= kInkTolerance &&
           std::abs(qGreen(pixel) - colour.green()) <= kInkTolerance &&
           std::abs(qBlue(pixel) - colour.blue()) <= kInkTolerance;
}

} // namespace

ShownText matchShownText(const QImage& shot, const QRect& area, const QString& text, const QFont& font,
                         const QColor& colour) {
    ShownText best{text, 0.0, {}};
    const QRect within = area & shot.rect();
    if (text.isEmpty() || within.isEmpty()) {
        return best;
    }
    // The text's letters as the toolkit draws them; the pixels drawn more than half count.
    const QFontMetrics metrics(font);
    QImage drawn(metrics.horizontalAdvance(text) + 4, metrics.height() + 4, QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    {
        QPainter p(&drawn);
        p.setFont(font);
        p.setPen(colour);
        p.drawText(2, 2 + metrics.ascent(), text);
    }
    std::vector<QPoint> letters;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            if (qAlpha(drawn.pixel(x, y)) >= 128) {
                letters.emplace_back(x, y);
            }
        }
    }
    if (letters.empty()) {
        return best;
    }
    // The picture's pixels in the text's colour, with running sums for the count within any box.
    const int w = within.width();
    const int h = within.height();
    std::vector<unsigned char> ink(static_cast<std::size_t>(w) * h);
    std::vector<int> sums(static_cast<std::size_t>(w + 1) * (h + 1), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool on = isInk(shot.pixel(within.left() + x, within.top() + y), colour);
            ink[static_cast<std::size_t>(y) * w + x] = on ? 1 : 0;
            sums[static_cast<std::size_t>(y + 1) * (w + 1) + x + 1] =
                (on ? 1 : 0) + sums[static_cast<std::size_t>(y) * (w + 1) + x + 1] +
                sums[static_cast<std::size_t>(y + 1) * (w + 1) + x] -
                sums[static_cast<std::size_t>(y) * (w + 1) + x];
        }
    }
    auto inkWithin = [&](int x0, int y0, int x1, int y1) { // [x0, x1) x [y0, y1), clamped
        x0 = std::clamp(x0, 0, w);
        x1 = std::clamp(x1, 0, w);
        y0 = std::clamp(y0, 0, h);
        y1 = std::clamp(y1, 0, h);
        const auto at = [&](int x, int y) { return sums[static_cast<std::size_t>(y) * (w + 1) + x]; };
        return at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0);
    };
    for (int dy = -drawn.height() + 1; dy < h; ++dy) {
        for (int dx = -drawn.width() + 1; dx < w; ++dx) {
            const int others = inkWithin(dx, dy, dx + drawn.width(), dy + drawn.height());
            // At best every letter lies on ink; a place that could not beat the best even so is passed
            // over without looking at its letters.
            const double bound = 2.0 * std::min<double>(static_cast<double>(letters.size()), others) /
                                 static_cast<double>(letters.size() + others);
            if (others == 0 || bound <= best.match) {
                continue;
            }
            int matched = 0;
            for (const QPoint& l : letters) {
                const int x = dx + l.x();
                const int y = dy + l.y();
                if (x >= 0 && x < w && y >= 0 && y < h && ink[static_cast<std::size_t>(y) * w + x] != 0) {
                    ++matched;
                }
            }
            const double match = 2.0 * matched / static_cast<double>(letters.size() + others);
            if (match > best.match) {
                best.match = match;
                best.at = within.topLeft() + QPoint(dx, dy);
            }
        }
    }
    return best;
}

ShownText readShownText(const QImage& shot, const QRect& area, const QStringList& candidates,
                        const QFont& font, const QColor& colour, double minMatch) {
    ShownText best;
    for (const QString& text : candidates) {
        const ShownText m = matchShownText(shot, area, text, font, colour);
        if (m.match > best.match) {
            best = m;
        }
    }
    if (best.match < minMatch) {
        best.text.clear();
    }
    return best;
}
