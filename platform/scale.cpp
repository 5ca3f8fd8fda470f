/*
 * Converts the window's units to pixels by proportion, rounded; rect rounds each edge rather than
 * the size, so neighbouring controls meet exactly.
 */
#include "platform/scale.h"

#include <cmath>

int Scale::x(double units) const {
    return static_cast<int>(std::lround(units * pxW_ / unitsW_));
}

int Scale::y(double units) const {
    return static_cast<int>(std::lround(units * pxH_ / unitsH_));
}

QRect Scale::rect(double left, double top, double width, double height) const {
    const int l = x(left);
    const int t = y(top);
    return QRect(l, t, x(left + width) - l, y(top + height) - t);
}
