// The window's size, its own scale and the place of every control, computed once at start-up.
#include "common/utf8_text.h"
#include "engine/form1.h"
#include "engine/layout_numbers.h"
#include "engine/media_patterns.h"
#include "engine/palette.h"
#include "platform/file_list_box.h"
#include "platform/fonts.h"
#include "platform/persistent_picture.h"
#include "platform/picture_box.h"
#include "platform/scale.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <cmath>

namespace {

// One Scale for the 712 x 502 client area, built on first use and shared by place, placeAutoSized,
// placeSized and pixels, so every unit-to-pixel conversion uses the same ratio.
const Scale& windowScale() {
    static const Scale scale(kClientPixelsWide, kClientPixelsHigh);
    return scale;
}

} // namespace

// The rectangle is kept in window units in unitGeometry_ as well as set in pixels. Later
// placements read it back through units(), so a control must be placed before another is placed
// relative to it.
void Form1::place(QWidget* w, double left, double top, double width, double height) {
    unitGeometry_[w] = QRectF(left, top, width, height);
    w->setGeometry(windowScale().rect(left, top, width, height));
}

void Form1::placeAutoSized(QLabel* label, double left, double top) {
    // Sized to the caption in its font; an empty caption still has the height of a line.
    const QFontMetrics fm(label->font());
    // The frame is counted on both sides. The extra 2 pixels of width keep the last glyph from
    // touching the edge.
    const int frame = label->frameWidth() * 2;
    const int wPx = fm.horizontalAdvance(label->text()) + 2 + frame;
    const int hPx = fm.height() + frame;
    place(label, left, top, windowScale().unitsX(wPx), windowScale().unitsY(hPx));
}

// unitGeometry_ gets the units converted from the pixel size, so units() on this label still works
// for relative placement.
void Form1::placeSized(QLabel* label, double left, double top, const QSize& pixels) {
    const Scale& scale = windowScale();
    unitGeometry_[label] = QRectF(left, top, scale.unitsX(pixels.width()), scale.unitsY(pixels.height()));
    // Set in pixels: a size in units would come back a pixel short or long after rounding.
    label->setGeometry(QRect(QPoint(scale.x(left), scale.y(top)), pixels));
}

// Converts a stored unit rectangle back to pixels with the same scale that placed it.
QRect Form1::pixels(const QRectF& u) const {
    return windowScale().rect(u.left(), u.top(), u.width(), u.height());
}

// Ratios against 15360 x 11520 twips, which is 1024 x 768 at 15 twips a pixel. For example, 28800
// x 16200 twips gives scaleX 1.875 and scaleY 1.40625, so scaleMin is 1.40625.
ScreenRatios screenRatios(double screenWidthTwips, double screenHeightTwips) {
    ScreenRatios r;
    r.scaleX = static_cast<float>(screenWidthTwips / 15360.0);
    r.scaleY = static_cast<float>(screenHeightTwips / 11520.0);
    r.scaleMin = r.scaleX < r.scaleY ? r.scaleX : r.scaleY;
    return r;
}

// Centring uses the picture box's size, not the larger width and height returned. On a 15360 x
// 11520 screen, left is (15360 - 10680) / 2 = 2340 and top is (11520 - 7530) / 2 = 1995. A screen
// smaller than the box gives negative values.
WindowPlacement centredWindow(double screenWidthTwips, double screenHeightTwips) {
    WindowPlacement p;
    p.top = (screenHeightTwips - kPictureBoxHighTwips) * 0.5;
    p.left = (screenWidthTwips - kPictureBoxWideTwips) * 0.5;
    p.width = kPictureBoxWideTwips + 50;
    p.height = kPictureBoxHighTwips + 450;
    return p;
}

// std::nearbyint rounds in the current rounding mode, which by default is to nearest with halves
// to even, so 2340.5 becomes 2340.
void keepMainPosition(const WindowPlacement& placement, SharedSettings& module) {
    module.mainTop = static_cast<int>(std::nearbyint(placement.top));
    module.mainLeft = static_cast<int>(std::nearbyint(placement.left));
}

// Scales the bar's width in units by the window's width in twips (box plus 50) over the unit
// width, then takes 90 twips off.
double barLength(double barWidthUnits) {
    return (kPictureBoxWideTwips + 50) / kScaleUnitsWide * barWidthUnits - 90;
}

void Form1::layOut() {
    auto& c = ui;
    // Without a primary screen, a 1024 x 768 screen at the origin is used instead.
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                          : QRect(0, 0, 1024, 768);
    const double screenW = pixelsToTwips(screen.width());
    const double screenH = pixelsToTwips(screen.height());
    const ScreenRatios ratios = screenRatios(screenW, screenH);
    module.scaleX = ratios.scaleX;
    module.scaleY = ratios.scaleY;
    module.scaleMin = ratios.scaleMin;

    // The window is sized to its picture box and centred on the screen.
    const WindowPlacement win = centredWindow(screenW, screenH);
    setFixedSize(kClientPixelsWide, kClientPixelsHigh);
    // The screen's own left and top are added, so the window centres on the primary screen even
    // when that screen does not start at the desktop origin.
    move(screen.left() + static_cast<int>(std::lround(twipsToPixels(win.left))),
         screen.top() + static_cast<int>(std::lround(twipsToPixels(win.top))));
    keepMainPosition(win, module);

    // The skin is applied before Picture4 is given the full client area.
    ApplySkin();
    c.Picture4->setGeometry(0, 0, kClientPixelsWide, kClientPixelsHigh);
    unitGeometry_[c.Picture4] = QRectF(0, 0, kScaleUnitsWide, kScaleUnitsHigh);
    placeAutoSized(c.Label10, 6250, 680);

    const QColor gridColour = paletteColour(GridColourOfSet(module.currentSet));
    for (int k = 1; k <= 10; ++k) {
        for (int i = 0; i < 5; ++i) {
            QLineEdit* box = c.Text[k][i];
            // Columns step 1140 but are 1160 wide, so neighbouring boxes overlap by 20 units.
            // Column 2 of row 3 starts at 2530 left, 3730 top.
            place(box, (1160 - 20) * i + 250, 2950 + 390 * (k - 1), 1160, 410);
            box->clear();
            setTextColour(box, gridColour);
        }
    }
    const QRectF t1_0 = units(c.Text[1][0]);
    for (int i = 0; i < 5; ++i) {
        const QRectF t = units(c.Text[1][i]);
        // Headers sit 20 units left of their column, except column 1, which sits 10 units left.
        const double left = t.left() - (i == 1 ? 10 : 20);
        place(c.Label2[i], left, t.top() - t.height() + 20, t.width(), t.height());
        setTextColour(c.Label2[i], paletteColour(9));
    }
    place(c.Label6, t1_0.left() - 20, t1_0.top() - 2 * t1_0.height() + 50, 5 * t1_0.width() - 80,
          t1_0.height());
    setTextColour(c.Label6, paletteColour(13));
    const QRectF l6 = units(c.Label6);
    for (auto* l : c.Label15) {
        setTextColour(l, QColor(180, 180, 200));
    }
    // The first call at 0,0 only sizes the label, so that units() gives its height. The second
    // call then aligns its bottom 100 units above Label6's bottom.
    placeAutoSized(c.Label15[0], 0, 0);
    placeAutoSized(c.Label15[0], l6.left() + 200, l6.bottom() - units(c.Label15[0]).height() - 100);
    placeAutoSized(c.Label15[1], 0, 0);
    placeAutoSized(c.Label15[1], l6.right() - units(c.Label15[1]).width() - 200,
                   l6.bottom() - units(c.Label15[1]).height() - 100);
    for (int i = 0; i < 7; ++i) {
        placeAutoSized(c.Label3[i], units(c.Label2[0]).left() + 850 * i, l6.top() - 360);
    }

    const QRectF t1_4 = units(c.Text[1][4]);
    const QRectF t10_1 = units(c.Text[10][1]);
    // The scroll bar starts at the right edge of row 1's last box and reaches down to the bottom
    // of row 10.
    place(c.VScroll1, t1_4.right(), l6.top() + 20, windowScale().unitsX(kScrollBarPixelsWide),
          t10_1.bottom() - l6.top());
    c.VScroll1->setMinimum(1);
    c.VScroll1->hide();
    const QRectF vs = units(c.VScroll1);

    // The file list is 400 units right of the hidden scroll bar and 1250 units shorter than it.
    place(c.File1, vs.left() + 400, vs.top(), 2120, vs.height() - 1250);
    setTextColour(c.File1, paletteColour(9));
    const QRectF f1 = units(c.File1);
    const QString music = services_.programFolder + QStringLiteral("/music");
    openFileDialog.initDir = music;
    openFileDialog.filter = u8(kMediaFilterDescription) + QLatin1Char('|') + QLatin1String(kMediaPattern);
    c.File1->setPattern(QLatin1String(kMediaPattern));
    c.File1->setPath(music);

    for (int i = 0; i < 3; ++i) {
        placeAutoSized(c.Label17[i], f1.left() - 20, f1.bottom() + 100 + 260 * i);
        setTextColour(c.Label17[i], paletteColour(9));
    }
    const QRectF l17 = units(c.Label17[0]);
    // Each bar picture lines up 20 units below the top of one Label17, and takes the width of
    // File1 less Label17[0] and a 50-unit gap.
    place(c.Picture3, l17.right() + 50, l17.top() + 20, f1.width() - l17.width() - 50, l17.height() - 40);
    const QRectF p3 = units(c.Picture3);
    place(c.Picture2, p3.left(), units(c.Label17[1]).top() + 20, p3.width(), p3.height());
    place(c.Picture1, p3.left(), units(c.Label17[2]).top() + 20, p3.width(), p3.height());
    // All three bars have the width of Picture3, so they share one length. Balance and volume then
    // start at half of it.
    bars.volumeLen = barLength(p3.width());
    bars.balanceLen = barLength(p3.width());
    bars.progressLen = barLength(p3.width());
    PaintBarBackground(c.Picture3, false);
    PaintBarBackground(c.Picture2, false);
    PaintBarBackground(c.Picture1, false);
    bars.balancePos = bars.balanceLen / 2;
    bars.volumePos = bars.volumeLen / 2;
    bars.redrawBars = true;

    // The popup menu's own items are placed in twips of the menu.
    place(c.Picture5, 0, 0, 750, 1680);
    c.Picture5->hide();
    for (int i = 0; i < 5; ++i) {
        // The popup's items are set straight in pixels from menu twips, not through place. They
        // get no unitGeometry_ entry, and the casts truncate rather than round.
        c.Label9[i]->setGeometry(static_cast<int>(twipsToPixels(20)),
                                 static_cast<int>(twipsToPixels(280 * i + 50)),
                                 static_cast<int>(twipsToPixels(850)), static_cast<int>(twipsToPixels(250)));
        c.Label9[i]->setFont(songFont(9));
        c.Label9[i]->setAutoFillBackground(false);
    }

    placeAutoSized(c.Label1, f1.left(), f1.top() - 360);
    setTextColour(c.Label1, paletteColour(9));
    const QRectF l1 = units(c.Label1);
    // Command1 and Command5, each 600 wide, end at File1's right edge with 100 units between them.
    place(c.Command1, f1.right() - 2 * 600 - 100, l1.top() - 50, 600, 350);
    place(c.Command5, f1.right() - 600, l1.top() - 50, 600, 350);

    const QRectF t10_0 = units(c.Text[10][0]);
    placeAutoSized(c.Label5, t1_0.left(), t10_1.bottom() + 180);
    setTextColour(c.Label5, paletteColour(9));
    const QRectF l5 = units(c.Label5);
    for (int i = 0; i < 7; ++i) {
        place(c.Command2[i], t10_0.left() + 855 * i, l5.bottom() + 350, 800, 400);
    }
    const QRectF c2_0 = units(c.Command2[0]);
    placeAutoSized(c.Label11, c2_0.left() + 20, c2_0.bottom() + 200);
    setTextColour(c.Label11, QColor(65, 65, 255));
    const QRectF l11 = units(c.Label11);
    for (int i = 0; i < 8; ++i) {
        // Only the current set's label gets true as songFont's second argument.
        c.Label12[i]->setFont(songFont(10.5, i == module.currentSet));
        placeAutoSized(c.Label12[i], l11.right() + 100 + 300 * i, l11.top());
        setTextColour(c.Label12[i], QColor(100, 100, 250));
    }
    // Label12 has eight entries, so a currentSet outside 0..7 gets no highlight colour instead of
    // indexing past the array.
    if (module.currentSet >= 0 && module.currentSet <= 7) {
        setTextColour(c.Label12[module.currentSet], paletteColour(14));
    }
    c.Label8->setFont(c.Label11->font());
    placeAutoSized(c.Label8, units(c.Label12[7]).left() + 250, l11.top());
    setTextColour(c.Label8, QColor(65, 65, 255));
    const QRectF l8 = units(c.Label8);
    for (int i = 0; i < 2; ++i) {
        c.Label14[i]->setFont(c.Label11->font());
        placeAutoSized(c.Label14[i], l8.right() + 250 + 500 * i, l11.top());
        setTextColour(c.Label14[i], QColor(100, 100, 250));
    }
    c.Label13->setFont(c.Label11->font());
    c.Label13->setText(u8("循环播放"));
    playback.loopPlay = false;
    // As with Label15, the first call only measures, so the second can right-align Label13 to
    // Command2[6].
    placeAutoSized(c.Label13, 0, 0);
    placeAutoSized(c.Label13, units(c.Command2[6]).right() - units(c.Label13).width(), l11.top());
    setTextColour(c.Label13, QColor(100, 100, 250));
    c.Label16->setFont(c.Label5->font());
    placeAutoSized(c.Label16, 0, 0);
    placeAutoSized(c.Label16, vs.right() - units(c.Label16).width(), l5.top());
    setTextColour(c.Label16, QColor(100, 100, 250));

    // Four buttons of width w with three 55-unit gaps span 4w + 165 = f1.width() - 15, so the row
    // ends 15 units short of File1's right edge.
    const double transportWidth = f1.width() / 4 - 45;
    for (int i = 0; i < 4; ++i) {
        place(c.Command4[i], (transportWidth + 55) * i + f1.left(), t10_0.bottom() - 360, transportWidth,
              360);
        c.Command4[i]->setEnabled(false);
    }

    const QRectF l13 = units(c.Label13);
    // The clock panel spans from Label5's top to Label13's bottom, across File1's width.
    place(c.Shape1, f1.left(), l5.top(), f1.width(), l13.bottom() - l5.top());
    const QRectF s1 = units(c.Shape1);
    place(c.Label7, s1.left() + 50, s1.top() + 250, f1.width() - 100, 260);
    c.Label7->setText(dateCaption());
    setTextColour(c.Label7, paletteColour(14));
    place(c.Text11, s1.left() + 50, s1.top() + 680, f1.width() - 100, 520);
    setTextColour(c.Text11, paletteColour(10));
    c.Text11->setReadOnly(true);
    const QString promo = u8("去软件淘宝店看看…");
    // One character of the text per label, 195 units apart. The first one is at 6875.
    for (int k = 1; k <= 9; ++k) {
        c.Label4[k - 1]->setText(promo.mid(k - 1, 1));
        placeAutoSized(c.Label4[k - 1], 195 * k + 6680, 700);
    }

    // Buttons take the window's colour as they are laid out.
    const QColor back = palette().color(QPalette::Window);
    for (QPushButton* b : {c.Command1, c.Command5}) {
        setButtonColour(b, back);
    }
    for (QPushButton* b : c.Command2) {
        setButtonColour(b, back);
    }
    for (QPushButton* b : c.Command4) {
        setButtonColour(b, back);
    }

    // Stacking: the picture beneath, the clock panel's texts above the panel.
    c.Picture4->lower();
    c.Label7->raise();
    c.Text11->raise();
}
