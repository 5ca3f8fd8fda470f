#pragma once

#include <QRect>

// The main window places its controls in its own scale of 8752 x 8640 units over its client area; the
// bars and the picture boxes use twips, 15 to a pixel.
inline constexpr double kScaleUnitsWide = 8752.0;
inline constexpr double kScaleUnitsHigh = 8640.0;
inline constexpr double kTwipsPerPixel = 15.0;

class Scale {
public:
    Scale(int pixelsWide, int pixelsHigh, double unitsWide = kScaleUnitsWide,
          double unitsHigh = kScaleUnitsHigh)
        : pxW_(pixelsWide), pxH_(pixelsHigh), unitsW_(unitsWide), unitsH_(unitsHigh) {}

    int x(double units) const;
    int y(double units) const;
    // Pixel rectangle of a control; adjacent controls share their edges exactly.
    QRect rect(double left, double top, double width, double height) const;

    double unitsX(double pixels) const { return pixels * unitsW_ / pxW_; }
    double unitsY(double pixels) const { return pixels * unitsH_ / pxH_; }

    int pixelsWide() const { return pxW_; }
    int pixelsHigh() const { return pxH_; }

private:
    int pxW_;
    int pxH_;
    double unitsW_;
    double unitsH_;
};

inline double pixelsToTwips(double pixels) {
    return pixels * kTwipsPerPixel;
}
inline double twipsToPixels(double twips) {
    return twips / kTwipsPerPixel;
}
