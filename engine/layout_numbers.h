#pragma once

struct SharedSettings;

// Fixed numbers of the main window: the skins are 710 x 500 pixels, and the picture box around them has a
// one-pixel border, 10680 x 7530 twips. The window's client area is that box.
inline constexpr int kClientPixelsWide = 712;
inline constexpr int kClientPixelsHigh = 502;
inline constexpr double kPictureBoxWideTwips = 10680;
inline constexpr double kPictureBoxHighTwips = 7530;
inline constexpr int kScrollBarPixelsWide = 17;
// The status line's own font size, which "后台运行" beside it shares.
inline constexpr double kStatusLinePoints = 9;

struct ScreenRatios {
    float scaleX = 0;
    float scaleY = 0;
    float scaleMin = 0;
};

// Against a 1024 x 768 screen of 15 twips a pixel.
ScreenRatios screenRatios(double screenWidthTwips, double screenHeightTwips);

// Top, Left, Width and Height of the window in twips: centred for a box of the picture box's size.
struct WindowPlacement {
    double top = 0;
    double left = 0;
    double width = 0;
    double height = 0;
};
WindowPlacement centredWindow(double screenWidthTwips, double screenHeightTwips);
// Keeps the window's top and left, to the nearest whole twip (halves to even), in mainTop and mainLeft,
// by which the dialogs place themselves; a wide screen puts them past 16 bits.
void keepMainPosition(const WindowPlacement& placement, SharedSettings& module);

// Usable length of a bar in its own twips, from its width in the window's units.
double barLength(double barWidthUnits);
