#include "engine/status_text_fit.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QRect>
#include <algorithm>
#include <optional>

namespace {

// A line needs a little more than its text's advance, as every label sized to its text has.
constexpr int kSlack = 2;

QFont withPixels(const QFont& font, int pixels) {
    QFont sized(font);
    sized.setPixelSize(pixels);
    return sized;
}

int wrappedHeight(const QFontMetrics& fm, const QString& text, int width) {
    return fm.boundingRect(QRect(0, 0, width, 1 << 16), Qt::TextWordWrap, text).height();
}

// The text wrapped in the room's width, in a label as narrow as keeps the same number of lines: the lines
// come out of about even length rather than a full one and a short end.
std::optional<QSize> wrapped(const QString& text, const QFont& font, const QSize& room) {
    const QFontMetrics fm(font);
    const int widest = room.width() - kSlack;
    if (widest <= 0) {
        return std::nullopt;
    }
    const int height = wrappedHeight(fm, text, widest);
    if (height > room.height()) {
        return std::nullopt;
    }
    int narrow = 1;
    int wide = widest;
    while (narrow < wide) {
        const int mid = (narrow + wide) / 2;
        const QRect drawn = fm.boundingRect(QRect(0, 0, mid, 1 << 16), Qt::TextWordWrap, text);
        if (drawn.height() <= height && drawn.width() <= mid) {
            wide = mid;
        } else {
            narrow = mid + 1;
        }
    }
    return QSize(wide + kSlack, height);
}

} // namespace

StatusTextFit fitStatusText(const QString& text, const QFont& ownFont, const QSize& room) {
    const int own = ownFont.pixelSize() > 0 ? ownFont.pixelSize() : QFontInfo(ownFont).pixelSize();
    // A smaller size on one line stays in the height of the line's own font, centred as the line was.
    const int lineHeight = QFontMetrics(ownFont).height();
    for (int pixels = own; pixels >= std::max(own - 1, kSmallestStatusPixels); --pixels) {
        const QFont font = withPixels(ownFont, pixels);
        const int width = QFontMetrics(font).horizontalAdvance(text) + kSlack;
        if (width <= room.width()) {
            return {font, QSize(width, std::max(lineHeight, QFontMetrics(font).height())), false, true};
        }
    }
    for (int pixels = own; pixels >= kSmallestStatusPixels; --pixels) {
        const QFont font = withPixels(ownFont, pixels);
        if (const auto size = wrapped(text, font, room)) {
            return {font, *size, true, true};
        }
    }
    return {withPixels(ownFont, std::min(own, kSmallestStatusPixels)), room, true, false};
}
