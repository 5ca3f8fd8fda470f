// What the skins leave readable: the bars' backgrounds and the captions of disabled buttons, read from
// the drawn pixels of every skin.
#include "engine/palette.h"
#include "platform/persistent_picture.h"
#include "tests/fixtures/form_fixture.h"

#include <QImage>
#include <QPushButton>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

int channelDistance(const QColor& a, const QColor& b) {
    return std::max(
        {std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// The largest contrast of any pixel of the button's middle against its face beside it on the same row.
double captionContrast(QPushButton* button) {
    const QImage image = button->grab().toImage();
    double best = 1;
    for (int y = 3; y < image.height() - 3; ++y) {
        const QColor face = image.pixelColor(3, y);
        for (int x = image.width() / 5; x < image.width() * 4 / 5; ++x) {
            best = std::max(best, contrastRatio(image.pixelColor(x, y), face));
        }
    }
    return best;
}

class EverySkin : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        ASSERT_TRUE(f.load());
        f.module.skinIndex = static_cast<std::int16_t>(GetParam());
        f.form->ApplySkin();
    }
    FormFixture f;
};

TEST_P(EverySkin, EachBarSitsOnOneFlatToneOfTheSkin) {
    Form1& w = *f.form;
    for (PersistentPicture* bar : {w.ui.Picture3, w.ui.Picture2, w.ui.Picture1}) {
        SCOPED_TRACE(bar->objectName().toStdString());
        w.PaintBarBackground(bar, true);
        const QImage& image = bar->image();
        const QColor tone = image.pixelColor(0, 0);
        int worst = 0;
        // The last columns show the bar's own back colour, which the picture does not reach.
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width() - 3; ++x) {
                worst = std::max(worst, channelDistance(image.pixelColor(x, y), tone));
            }
        }
        EXPECT_LE(worst, 8);
        // The lines and knobs drawn on it read.
        EXPECT_GE(contrastRatio(tone, Qt::black), 4.5);
        EXPECT_GE(contrastRatio(tone, paletteColour(10)), 2.0);
    }
}

TEST_P(EverySkin, DisabledButtonCaptionsReadAndStillLookDimmed) {
    QPushButton* play = f.form->ui.Command4[0];
    ASSERT_FALSE(play->isEnabled());
    const double disabled = captionContrast(play);
    EXPECT_GE(disabled, 3.0);
    play->setEnabled(true);
    EXPECT_GT(captionContrast(play), disabled + 1.0);
}

INSTANTIATE_TEST_SUITE_P(Skins, EverySkin, ::testing::Range(1, 6));

} // namespace
