/*
 * Checks the main window's geometry, text colours, placement numbers and skins against fixed
 * values. Most tests load the form through FormFixture and read each control's rectangle in the
 * form's own units through Form1::units, comparing it side by side with expectUnits. The ratio and
 * placement tests call screenRatios, centredWindow and keepMainPosition directly, with screen
 * sizes given as pixels times fifteen. The skin tests write skinIndex into the fixture's module,
 * call ApplySkin, then read the window palette and per-control colours.
 */
#include "engine/layout_numbers.h"
#include "engine/palette.h"
#include "platform/file_list_box.h"
#include "platform/persistent_picture.h"
#include "platform/picture_box.h"
#include "tests/fixtures/form_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

// A negative expected value skips that side, so callers pass -1 for a left, top, width or height
// the test does not pin down.
void expectUnits(const Form1& w, const QWidget* control, double left, double top, double width,
                 double height) {
    const QRectF u = w.units(control);
    const std::string name = control->objectName().toStdString();
    if (left >= 0) {
        EXPECT_DOUBLE_EQ(u.left(), left) << name;
    }
    if (top >= 0) {
        EXPECT_DOUBLE_EQ(u.top(), top) << name;
    }
    if (width >= 0) {
        EXPECT_DOUBLE_EQ(u.width(), width) << name;
    }
    if (height >= 0) {
        EXPECT_DOUBLE_EQ(u.height(), height) << name;
    }
}

TEST(Layout, ControlsStandWhereTheFormulasPutThem) {
    FormFixture f;
    ASSERT_TRUE(f.load());
    const Form1& w = *f.form;
    for (int i = 0; i < 5; ++i) {
        for (int k = 1; k <= 10; ++k) {
            // The text boxes form a grid of ten rows by five columns: column i starts 1140 units
            // right of 250 per step, row k 390 below 2950 per step, so Text[3][2] sits at left
            // 2530, top 3730.
            expectUnits(w, w.ui.Text[k][i], 250 + 1140 * i, 2950 + 390 * (k - 1), 1160, 410);
        }
        // The column headers sit one row above the grid at 2560 and shift left by 20, except
        // column 1 by 10: Label2[0] at 230, Label2[1] at 1380.
        expectUnits(w, w.ui.Label2[i], 250 + 1140 * i - (i == 1 ? 10 : 20), 2560, 1160, 410);
    }
    expectUnits(w, w.ui.Label6, 230, 2180, 5720, 410);
    for (int i = 0; i < 7; ++i) {
        expectUnits(w, w.ui.Label3[i], 230 + 850 * i, 1820, -1, -1);
    }
    expectUnits(w, w.ui.VScroll1, 5970, 2200, -1, 4690);
    expectUnits(w, w.ui.File1, 6370, 2200, 2120, 3440);
    expectUnits(w, w.ui.Label1, 6370, 1840, -1, -1);
    expectUnits(w, w.ui.Command1, 7190, 1790, 600, 350);
    expectUnits(w, w.ui.Command5, 7890, 1790, 600, 350);
    for (int i = 0; i < 4; ++i) {
        expectUnits(w, w.ui.Command4[i], 6370 + 540 * i, 6510, 485, 360);
    }
    expectUnits(w, w.ui.Label5, 250, 7050, -1, -1);
    // The button row's top follows Label5's measured height, so it is read back rather than fixed;
    // a height of 300 would put the buttons at 7700.
    const double buttonsTop = 7050 + w.units(w.ui.Label5).height() + 350;
    for (int i = 0; i < 7; ++i) {
        expectUnits(w, w.ui.Command2[i], 250 + 855 * i, buttonsTop, 800, 400);
    }
    expectUnits(w, w.ui.Label11, 270, buttonsTop + 600, -1, -1);
    for (int k = 1; k <= 9; ++k) {
        // The nine Label4 letters stand 195 units apart, the first at 6875.
        expectUnits(w, w.ui.Label4[k - 1], 195 * k + 6680, 700, -1, -1);
    }
    expectUnits(w, w.ui.Label10, 6250, 680, -1, -1);
    // The clock panel reaches down to the bottom of the loop label.
    const QRectF l13 = w.units(w.ui.Label13);
    expectUnits(w, w.ui.Shape1, 6370, 7050, 2120, l13.bottom() - 7050);
    // Label13's right edge lines up with the last button's right edge.
    EXPECT_DOUBLE_EQ(l13.right(), w.units(w.ui.Command2[6]).right());
    // Every bar is as long as its width allows.
    const QRectF p3 = w.units(w.ui.Picture3);
    // The progress length scales Picture3's width by 10730/8752 and takes 90 off; a width of 8752
    // would give 10640.
    EXPECT_DOUBLE_EQ(w.bars.progressLen, 10730.0 / 8752 * p3.width() - 90);
    EXPECT_GT(w.bars.volumeLen, 1000);
    // Every control lies inside the window.
    for (QWidget* child : w.findChildren<QWidget*>()) {
        // Top-level windows, Picture5's children and controls hidden within the form are left out
        // of the bounds check.
        if (child->isWindow() || child->parentWidget() == w.ui.Picture5 || !child->isVisibleTo(&w)) {
            continue;
        }
        // geometry() is in pixels, unlike units(), so it is checked against the client area's
        // pixel size.
        EXPECT_TRUE(QRect(0, 0, kClientPixelsWide, kClientPixelsHigh).contains(child->geometry()))
            << child->objectName().toStdString();
    }
}

TEST(Layout, TheFixedTextColoursOfTheControlTable) {
    FormFixture f;
    ASSERT_TRUE(f.load());
    const Form1& w = *f.form;
    const QColor blue(0, 0, 255);
    const struct Case {
        const QWidget* control;
        QColor colour;
    } cases[] = {
        {w.ui.Label1, blue},
        {w.ui.Label17[0], blue},
        {w.ui.Label17[1], blue},
        {w.ui.Label17[2], blue},
        {w.ui.Label2[0], blue},
        {w.ui.Label2[4], blue},
        {w.ui.Label6, QColor(255, 0, 255)},
        {w.ui.Label15[0], QColor(180, 180, 200)},
        {w.ui.Label11, QColor(65, 65, 255)},
        {w.ui.Label5, blue},
        {w.ui.File1, blue},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(textColour(c.control), c.colour) << c.control->objectName().toStdString();
    }
}

TEST(Layout, ScreenRatiosAndCentring) {
    // Sizes are pixels times 15; 1024 by 768 is the base, so every ratio is 1.
    const ScreenRatios small = screenRatios(1024 * 15, 768 * 15);
    EXPECT_FLOAT_EQ(small.scaleX, 1);
    EXPECT_FLOAT_EQ(small.scaleY, 1);
    EXPECT_FLOAT_EQ(small.scaleMin, 1);
    // 1280/1024 gives 1.25 and 1024/768 about 1.3333; scaleMin takes the smaller of the two.
    const ScreenRatios large = screenRatios(1280 * 15, 1024 * 15);
    EXPECT_FLOAT_EQ(large.scaleX, 1.25f);
    EXPECT_NEAR(large.scaleY, 1.3333f, 1e-4);
    EXPECT_FLOAT_EQ(large.scaleMin, 1.25f);

    // On the base screen the offsets come from a 10680 by 7530 body, left 2340 and top 1995, while
    // the window itself is 50 wider and 450 higher.
    const WindowPlacement p = centredWindow(1024 * 15, 768 * 15);
    EXPECT_DOUBLE_EQ(p.width, 10680 + 50);
    EXPECT_DOUBLE_EQ(p.height, 7530 + 450);
    EXPECT_DOUBLE_EQ(p.left, (15360 - 10680) / 2.0);
    EXPECT_DOUBLE_EQ(p.top, (11520 - 7530) / 2.0);
}

TEST(Layout, MainPositionIsKeptInTwipsBeyondSixteenBits) {
    const struct Case {
        int screenWidthPx, screenHeightPx;
        int left, top;
    } cases[] = {
        // A very wide screen puts the window's left edge past 32767 twips: (115200 - 10680) / 2.
        {7680, 2160, 52260, 12435},
        // Halves go to the even neighbour: left 2332.5 and 2347.5 twips, top 1987.5 and 2002.5.
        {1023, 767, 2332, 1988},
        {1025, 769, 2348, 2002},
    };
    for (const Case& c : cases) {
        SharedSettings module;
        keepMainPosition(centredWindow(c.screenWidthPx * 15.0, c.screenHeightPx * 15.0), module);
        EXPECT_EQ(module.mainLeft, c.left) << c.screenWidthPx;
        EXPECT_EQ(module.mainTop, c.top) << c.screenHeightPx;
    }
}

TEST(Skins, GridColourOfEverySet) {
    // GridColourOfSet is static, so no form is loaded; sets 0 to 7 give these values, and only set
    // 7 gives 9.
    const int expected[8] = {2, 3, 4, 5, 3, 4, 5, 9};
    for (int set = 0; set < 8; ++set) {
        EXPECT_EQ(Form1::GridColourOfSet(set), expected[set]) << set;
    }
}

TEST(Skins, CaptionOfEverySetAndOutOfRange) {
    FormFixture f;
    ASSERT_TRUE(f.load());
    const char* const names[] = {"第一套", "第二套", "第三套", "第四套",
                                 "第五套", "第六套", "第七套", "第八套"};
    for (int set = 0; set < 8; ++set) {
        EXPECT_EQ(f.form->captionOfSet(set),
                  QString::fromUtf8("实验小学Belvora(%1作息时间)").arg(QString::fromUtf8(names[set])));
    }
    f.form->setWindowTitle("keep");
    // Set 8 is out of range, so the caption falls back to the window's current title, set to
    // "keep" just before.
    EXPECT_EQ(f.form->captionOfSet(8), "keep");
}

TEST(Skins, EachSkinColoursWindowVersionLabelFileListAndButtons) {
    struct Row {
        QColor window, version, fileList;
    } rows[] = {
        {QColor(228, 88, 178), QColor(255, 255, 200), QColor(255, 225, 255)},
        {QColor(135, 215, 45), QColor(0, 255, 255), QColor(255, 250, 180)},
        {QColor(50, 145, 220), QColor(255, 0, 255), QColor(150, 200, 255)},
        {QColor(55, 200, 220), QColor(150, 80, 180), QColor(100, 230, 255)},
        {QColor(220, 165, 60), QColor(0, 255, 0), QColor(255, 220, 180)},
    };
    FormFixture f;
    ASSERT_TRUE(f.load());
    Form1& w = *f.form;
    for (int s = 1; s <= 5; ++s) {
        // The skin is read from the fixture's module, so it is written there before each
        // ApplySkin.
        f.module.skinIndex = static_cast<std::int16_t>(s);
        w.ApplySkin();
        const Row& r = rows[s - 1];
        EXPECT_EQ(w.palette().color(QPalette::Window), r.window) << s;
        EXPECT_EQ(textColour(w.ui.Label10), r.version) << s;
        EXPECT_EQ(backColour(w.ui.File1), r.fileList) << s;
        // Each button's background takes the same colour as the window.
        EXPECT_EQ(backColour(w.ui.Command2[3]), r.window) << s;
        EXPECT_EQ(backColour(w.ui.Command4[0]), r.window) << s;
        EXPECT_EQ(backColour(w.ui.Command5), r.window) << s;
        // Picture4's image stays 710 by 500 under every skin.
        EXPECT_EQ(w.ui.Picture4->picture().size(), QSize(710, 500)) << s;
    }
    // A skin outside 1..5 changes nothing.
    for (int outside : {0, 6, -1}) {
        f.module.skinIndex = static_cast<std::int16_t>(outside);
        w.ApplySkin();
        // rows[4] is skin 5, the last one applied above, so an index outside 1 to 5 must leave
        // skin 5's colours in place.
        EXPECT_EQ(w.palette().color(QPalette::Window), rows[4].window) << outside;
        EXPECT_EQ(textColour(w.ui.Label10), rows[4].version) << outside;
    }
}

} // namespace
