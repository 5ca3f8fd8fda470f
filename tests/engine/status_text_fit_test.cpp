// A status text is set whole: in the line's own font when it fits, else one pixel smaller on one line, else
// on two lines from the own size down, and only when nothing holds it is it set in the whole room.
#include "common/utf8_text.h"
#include "engine/status_text_fit.h"
#include "platform/fonts.h"
#include "tests/fixtures/text_ink.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

QFont ofPixels(const QFont& font, int pixels) {
    QFont sized(font);
    sized.setPixelSize(pixels);
    return sized;
}

TEST(StatusTextFit, TakesTheLargestSizeOnOneLineThenTwoLinesAndNeverShortens) {
    const QFont own = songFont(9);
    const int px = own.pixelSize();
    const QString text = u8("系统正在按星期一的设置运行，您现在已选择修改星期五的设置！保存数据后生效！");
    auto advance = [&](int pixels) { return QFontMetrics(ofPixels(own, pixels)).horizontalAdvance(text); };
    auto lineHeight = [&](int pixels) { return QFontMetrics(ofPixels(own, pixels)).height(); };
    auto twoLinesHigh = [&](int pixels) {
        return QFontMetrics(ofPixels(own, pixels)).lineSpacing() + lineHeight(pixels);
    };
    const struct Case {
        const char* name;
        QSize room;
        int pixels;
        bool twoLines;
        bool whole;
    } cases[] = {
        {"fits in its own font", QSize(advance(px) + 2, lineHeight(px)), px, false, true},
        {"one pixel smaller fits", QSize(advance(px) + 1, lineHeight(px)), px - 1, false, true},
        {"two lines in its own font", QSize(advance(px - 1) + 1, twoLinesHigh(px) + 2), px, true, true},
        {"two lines only in a smaller size", QSize(advance(px - 1) + 1, twoLinesHigh(px) - 1), px - 1, true,
         true},
        {"nothing holds it", QSize(40, 20), kSmallestStatusPixels, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StatusTextFit fit = fitStatusText(text, own, c.room);
        EXPECT_EQ(fit.font.pixelSize(), c.pixels);
        EXPECT_EQ(fit.font.family(), own.family());
        EXPECT_EQ(fit.twoLines, c.twoLines);
        EXPECT_EQ(fit.whole, c.whole);
        EXPECT_LE(fit.size.width(), c.room.width());
        EXPECT_LE(fit.size.height(), c.room.height());
        if (!c.whole) {
            EXPECT_EQ(fit.size, c.room);
            continue;
        }
        const int flags = Qt::AlignLeft | Qt::AlignVCenter | (c.twoLines ? Qt::TextWordWrap : 0);
        EXPECT_EQ(inkOutside(text, fit.font, flags, fit.size), 0);
        if (c.twoLines) {
            // Two lines of about even length, not a full line and a short end.
            EXPECT_GT(fit.size.height(), lineHeight(c.pixels));
            EXPECT_LE(fit.size.width(), advance(c.pixels) / 2 + c.pixels + 2);
        } else {
            // On one line the label keeps the height of its own font's line.
            EXPECT_EQ(fit.size.height(), lineHeight(px));
        }
    }
}

} // namespace
