/*
 * Maps the 16 palette indices to colours, and writes or reads a widget's text and back colours
 * through its QPalette. The luminance and contrast helpers feed disabledCaptionColour, which
 * searches the face's lightness for a caption at a fixed contrast. setButtonColour paints the face
 * first, then sets that caption for the disabled state only.
 */
#include "engine/palette.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

QColor paletteColour(int index) {
    static const QColor colours[16] = {
        QColor(0, 0, 0),       QColor(0, 0, 128),   QColor(0, 128, 0),   QColor(0, 128, 128),
        QColor(128, 0, 0),     QColor(128, 0, 128), QColor(128, 128, 0), QColor(192, 192, 192),
        QColor(128, 128, 128), QColor(0, 0, 255),   QColor(0, 255, 0),   QColor(0, 255, 255),
        QColor(255, 0, 0),     QColor(255, 0, 255), QColor(255, 255, 0), QColor(255, 255, 255)};
    // Any index outside 0..15, such as -1 or 16, yields black instead of reading past the table.
    if (index < 0 || index > 15) {
        return colours[0];
    }
    return colours[index];
}

void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette p = widget->palette();
    // Only the active and inactive groups change, so a disabled control keeps its style's grey
    // text.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::WindowText, colour);
        p.setColor(group, QPalette::Text, colour);
        p.setColor(group, QPalette::ButtonText, colour);
    }
    widget->setPalette(p);
}

QColor textColour(const QWidget* widget) {
    return widget->palette().color(QPalette::Active, QPalette::WindowText);
}

void setBackColour(QWidget* widget, const QColor& colour) {
    QPalette p = widget->palette();
    // The disabled group changes too, so a locked box keeps its back colour.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Base, colour);
        p.setColor(group, QPalette::Button, colour);
        p.setColor(group, QPalette::Window, colour);
    }
    widget->setPalette(p);
}

// Reads the active Base that setBackColour writes, so a caller can compare before painting again.
QColor backColour(const QWidget* widget) {
    return widget->palette().color(QPalette::Active, QPalette::Base);
}

namespace {

double linearChannel(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Contrast of a disabled caption: enough to read a 9-point caption, far enough from black to look dimmed.
constexpr double kDisabledCaptionContrast = 3.5;

} // namespace

double relativeLuminance(const QColor& c) {
    return 0.2126 * linearChannel(c.red()) + 0.7152 * linearChannel(c.green()) +
           0.0722 * linearChannel(c.blue());
}

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a) + 0.05;
    const double lb = relativeLuminance(b) + 0.05;
    // The lighter one over the darker, so the ratio is at least 1 in either argument order.
    return la > lb ? la / lb : lb / la;
}

QColor disabledCaptionColour(const QColor& face) {
    const double faceLight = relativeLuminance(face) + 0.05;
    // Example: a white face has luminance 1, so the target is 1.05 / 3.5 - 0.05 = 0.25, a darker
    // caption; a black face gives a negative target and takes 0.05 * 3.5 - 0.05 = 0.125 instead.
    double target = faceLight / kDisabledCaptionContrast - 0.05;
    const bool darker = target >= 0;
    if (!darker) {
        target = std::min(1.0, faceLight * kDisabledCaptionContrast - 0.05);
    }
    // The face's hue and saturation at the lightness that gives the target luminance.
    const float hue = face.hslHueF() < 0 ? 0.0f : face.hslHueF();
    const float saturation = face.hslSaturationF();
    double low = 0.0;
    double high = 1.0;
    // Thirty halvings leave the lightness interval about a billionth wide; a lightness below the
    // target luminance raises low, any other lowers high.
    for (int i = 0; i < 30; ++i) {
        const double mid = (low + high) / 2;
        if (relativeLuminance(QColor::fromHslF(hue, saturation, static_cast<float>(mid))) < target) {
            low = mid;
        } else {
            high = mid;
        }
    }
    // The end of the search that keeps at least the contrast.
    return QColor::fromHslF(hue, saturation, static_cast<float>(darker ? low : high)).toRgb();
}

void setButtonColour(QWidget* button, const QColor& face) {
    setBackColour(button, face);
    QPalette p = button->palette();
    // Only the disabled caption is overridden; the enabled caption keeps the palette's colour.
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabledCaptionColour(face));
    button->setPalette(p);
}
