// The background picture's hot areas, the password double click and the skins.
#include "engine/palette.h"
#include "platform/persistent_picture.h"
#include "platform/picture_box.h"
#include "tests/mainwindow/extras_fixture.h"

#include <QLabel>
#include <cmath>

namespace {

// The background's size in the units hotAreasAt and Picture4_MouseMove take; the first test's
// edges are fractions of these.
constexpr float W = 8752.0f;
constexpr float H = 8640.0f;

// The next float toward larger or smaller values, to probe one representable step on either side
// of an edge.
float above(float v) {
    return std::nextafter(v, 1e9f);
}
float below(float v) {
    return std::nextafter(v, -1e9f);
}

// The cases show the flags in order: first the link area (x above 0.78 W, y below 0.18 H), then
// the skin area (x below 0.08 W), then the password area (x strictly between 0.28 W and 0.41 W);
// e.g. 0.18 x 8640 = 1555.2 and 0.78 x 8752 = 6826.56 themselves fall outside.
TEST(HotAreas, TheBoundsAreStrictAtTheirExactEdges) {
    // The edges on the 8752 x 8640 background: 0.18 H, 0.78 W, 0.08 W, 0.28 W and 0.41 W.
    const float strip = 1555.2f, link = 6826.56f, skin = 700.16f, pwFrom = 2450.56f, pwTo = 3588.32f;
    const struct Case {
        float x, y;
        HotAreaFlags flags;
    } cases[] = {
        {8000, strip, {}},
        {3000, strip, {}},
        {100, strip, {}},
        {8000, below(strip), {true, false, false}},
        {link, 100, {}},
        {above(link), 100, {true, false, false}},
        {skin, 100, {}},
        {below(skin), 100, {false, true, false}},
        {0, 0, {false, true, false}},
        {pwFrom, 100, {}},
        {above(pwFrom), 100, {false, false, true}},
        {pwTo, 100, {}},
        {below(pwTo), 100, {false, false, true}},
        {3000, 100, {false, false, true}},
        {3000, 5000, {}},
        // Between the password and the link areas.
        {5000, 100, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hotAreasAt(c.x, c.y, W, H), c.flags) << c.x << "," << c.y;
    }
}

TEST(HotAreas, ThePointerOnTheStripsLastRowIsOutsideIt) {
    ExtrasFixture f;
    ASSERT_TRUE(f.startWithFakes());
    PictureBox* picture = f.w().ui.Picture4;
    // 500 rows of picture inside a one-pixel border: window row 91 is 90 / 500 x 8640 = 0.18 H.
    ASSERT_EQ(picture->height(), 502);
    // 40 pixels from the right edge lies in the link area, so only the row decides.
    const int x = picture->width() - 40;
    QTest::mouseMove(picture, QPoint(x, 90));
    EXPECT_EQ(f.areas().flags, (HotAreaFlags{true, false, false}));
    QTest::mouseMove(picture, QPoint(x, 91));
    // Window row 91 maps exactly onto 0.18 H, which the strict bound leaves outside.
    EXPECT_EQ(f.areas().flags, HotAreaFlags{});
}

// Two widgets show the same pointer when their cursor pixmaps render to equal images.
bool samePointer(const QWidget* a, const QWidget* b) {
    return a->cursor().pixmap().toImage() == b->cursor().pixmap().toImage();
}

// The link area borrows Command1's pointer, the skin area Command5's, the password area
// Command2[5]'s; the gap between areas and the strip's exact edge get the default and clear the
// flags.
TEST(HotAreas, EachAreaShowsItsPointerAndTheRestTheDefault) {
    ExtrasFixture f;
    ASSERT_TRUE(f.startWithFakes());
    Form1& w = f.w();
    const QImage defaultPointer = w.ui.Picture4->cursor().pixmap().toImage();
    f.areas().Picture4_MouseMove(7000, 100);
    EXPECT_TRUE(samePointer(w.ui.Picture4, w.ui.Command1));
    f.areas().Picture4_MouseMove(100, 100);
    EXPECT_TRUE(samePointer(w.ui.Picture4, w.ui.Command5));
    f.areas().Picture4_MouseMove(3000, 100);
    EXPECT_TRUE(samePointer(w.ui.Picture4, w.ui.Command2[5]));
    for (const auto& [x, y] : {std::pair{5000.0f, 100.0f}, {3000.0f, 1555.2f}}) {
        f.areas().Picture4_MouseMove(x, y);
        EXPECT_EQ(w.ui.Picture4->cursor().pixmap().toImage(), defaultPointer);
        EXPECT_EQ(f.areas().flags, HotAreaFlags{});
    }
}

// Skins run 1 to 5: left goes forward and wraps 5 to 1, right goes back and wraps 1 to 5, middle
// leaves the skin; the background then loads the resource picture of the new skin.
TEST(HotAreas, TheSkinAreaCyclesTheSkinsAndRepaintsTheBars) {
    const struct Case {
        int from;
        Qt::MouseButton button;
        int to;
    } cases[] = {
        {5, Qt::LeftButton, 1},  {1, Qt::RightButton, 5},  {2, Qt::LeftButton, 3},
        {3, Qt::RightButton, 2}, {4, Qt::MiddleButton, 4},
    };
    for (const Case& c : cases) {
        ExtrasFixture f;
        ASSERT_TRUE(f.startWithFakes());
        Form1& w = f.w();
        // The starting skin is applied and the bars drawn first, so the bar image before the click
        // belongs to that skin.
        w.module.skinIndex = static_cast<std::int16_t>(c.from);
        w.ApplySkin();
        w.RepaintBars();
        const QImage barBefore = w.ui.Picture3->image();
        f.areas().Picture4_MouseMove(100, 100);
        f.areas().Picture4_MouseDown(c.button);
        EXPECT_EQ(w.module.skinIndex, c.to) << c.from;
        EXPECT_EQ(w.ui.Picture4->picture(), QImage(QString(":/pictures/skin%1.png").arg(c.to)));
        // The bars are drawn again on the new picture, with their knobs.
        if (c.to != c.from) {
            EXPECT_NE(w.ui.Picture3->image(), barBefore) << c.from;
        }
        EXPECT_EQ(backColour(w.ui.Command2[0]), w.palette().color(QPalette::Window));
    }
    // Outside the skin area a button changes nothing.
    ExtrasFixture f;
    ASSERT_TRUE(f.startWithFakes());
    const int skin = f.w().module.skinIndex;
    f.areas().Picture4_MouseMove(100, 2000);
    f.areas().Picture4_MouseDown(Qt::LeftButton);
    EXPECT_EQ(f.w().module.skinIndex, skin);
}

// A single click opens the dialog only in the password area; a double click only outside every hot
// area; a lockout stops both. The dialog is replaced by a counter.
TEST(HotAreas, ThePasswordAreaAndTheDoubleClickAskForThePasswordUnlessLockedOut) {
    struct Case {
        const char* what;
        float x, y;
        bool doubleClick;
        bool lockedOut;
        bool opens;
    };
    const Case cases[] = {
        {"password area", 3000, 100, false, false, true},
        {"password area, locked out", 3000, 100, false, true, false},
        {"double click in the middle", 3000, 5000, true, false, true},
        {"double click, locked out", 3000, 5000, true, true, false},
        {"double click on the password area", 3000, 100, true, false, false},
        {"double click on the skin area", 100, 100, true, false, false},
        {"double click on the link area", 8000, 100, true, false, false},
        {"click in the middle", 3000, 5000, false, false, false},
    };
    for (const Case& c : cases) {
        ExtrasFixture f;
        ASSERT_TRUE(f.startWithFakes());
        int opened = 0;
        f.areas().openPasswordDialog = [&](Form1&) { ++opened; };
        f.w().module.passwordLockedOut = c.lockedOut;
        f.areas().Picture4_MouseMove(c.x, c.y);
        c.doubleClick ? f.areas().Picture4_DblClick() : f.areas().Picture4_Click();
        EXPECT_EQ(opened, c.opens ? 1 : 0) << c.what;
    }
}

TEST(HotAreas, ARealDoubleClickAsksOnceAndTheReleaseAfterItIsNoClick) {
    ExtrasFixture f;
    ASSERT_TRUE(f.startWithFakes());
    int opened = 0;
    f.areas().openPasswordDialog = [&](Form1& form) {
        ++opened;
        // The dialog would enable the window again when it closes.
        form.setEnabled(true);
    };
    PictureBox* picture = f.w().ui.Picture4;
    // A free spot of the background between the password and the link areas, away from every control.
    const QPoint spot(picture->width() * 6 / 10, 20);
    // The spot must hit the picture itself, not a control lying on it, or the events would go
    // elsewhere.
    ASSERT_EQ(f.w().childAt(spot), picture);
    // A double click as the window system delivers it: press, release, double click, release.
    auto doubleClick = [picture](QPoint at) {
        QTest::mouseMove(picture, at);
        QTest::mouseClick(picture, Qt::LeftButton, {}, at);
        QTest::mouseDClick(picture, Qt::LeftButton, {}, at);
        QTest::mouseRelease(picture, Qt::LeftButton, {}, at);
    };
    // Press, release, double click and release together open the dialog once.
    doubleClick(spot);
    EXPECT_EQ(opened, 1);
    // In the link area the same gesture opens the page once, for its first click.
    f.w().status.marqueePhase = 1;
    const QPoint link(picture->width() - 5, 5);
    ASSERT_EQ(f.w().childAt(link), picture);
    doubleClick(link);
    EXPECT_EQ(f.urls.opened.size(), 1u);
}

// While marqueePhase is 0 a click in the link area only minimises; after Timer2_Timer has ticked,
// the same click also opens homePage through the fake opener, once.
TEST(HotAreas, TheLinkAreaMinimisesAndOpensTheMakersPageOnceTheStatusHasTicked) {
    ExtrasFixture f;
    ASSERT_TRUE(f.startWithFakes());
    Form1& w = f.w();
    ASSERT_EQ(w.status.marqueePhase, 0);
    f.areas().Picture4_MouseMove(8000, 100);
    f.areas().Picture4_Click();
    EXPECT_TRUE(w.isMinimized());
    EXPECT_TRUE(f.urls.opened.empty());

    w.showNormal();
    w.Timer2_Timer();
    f.extras().services.homePage = "https://bells.example.org/";
    f.areas().Picture4_Click();
    EXPECT_TRUE(w.isMinimized());
    ASSERT_EQ(f.urls.opened.size(), 1u);
    EXPECT_EQ(f.urls.opened[0], QUrl("https://bells.example.org/"));
}

TEST(HotAreas, TheNextMoveOverTheBackgroundPutsTheLabelColoursBack) {
    ExtrasFixture f;
    ASSERT_TRUE(f.startWithFakes());
    Form1& w = f.w();
    const QColor blueGrey(100, 100, 250);
    // Hovering: a set label and a weekday turn white, so do backup, restore, loop and background.
    f.handlers->setAndWeekdayChoice.Label12_MouseMove(3);
    f.handlers->setAndWeekdayChoice.Label3_MouseMove(5);
    f.extras().Label13_MouseMove();
    f.extras().Label14_MouseMove(0);
    f.extras().Label14_MouseMove(1);
    f.extras().Label16_MouseMove();
    w.ui.Picture5->show();
    ASSERT_EQ(textColour(w.ui.Label12[3]), paletteColour(15));
    ASSERT_EQ(w.status.labelsRestored, 0);

    // 4000, 4000 lies in no hot area; the move hides Picture5, sets labelsRestored and colours the
    // labels back.
    f.areas().Picture4_MouseMove(4000, 4000);
    EXPECT_FALSE(w.ui.Picture5->isVisible());
    EXPECT_NE(w.status.labelsRestored, 0);
    for (int i = 0; i < 8; ++i) {
        // The current set's label is yellow (palette colour 14), the other set labels blue-grey.
        EXPECT_EQ(textColour(w.ui.Label12[i]), i == w.module.currentSet ? paletteColour(14) : blueGrey) << i;
    }
    // Monday is today and the day edited: yellow; the others black.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(textColour(w.ui.Label3[i]), i == 1 ? paletteColour(14) : paletteColour(0)) << i;
    }
    for (QLabel* l : {w.ui.Label13, w.ui.Label14[0], w.ui.Label14[1], w.ui.Label16}) {
        EXPECT_EQ(textColour(l), blueGrey) << l->objectName().toStdString();
    }
}

TEST(HotAreas, TheEditedDayIsBlueAndTheLoopLabelKeepsItsYellow) {
    ExtrasFixture f;
    ASSERT_TRUE(f.startWithFakes());
    Form1& w = f.w();
    // Clicking Thursday's label makes it the day edited while Monday stays today; Label13_Click is
    // the loop label's click.
    f.handlers->setAndWeekdayChoice.Label3_Click(4); // Thursday
    f.extras().Label13_Click();
    f.areas().Picture4_MouseMove(4000, 4000);
    // The edited day is palette colour 9, today's label palette colour 14.
    EXPECT_EQ(textColour(w.ui.Label3[4]), paletteColour(9));
    EXPECT_EQ(textColour(w.ui.Label3[1]), paletteColour(14));
    EXPECT_EQ(textColour(w.ui.Label13), paletteColour(14));
}

} // namespace
