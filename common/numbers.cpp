/*
 * Parses the leading number of typed text by hand, and rounds or floors doubles into clamped
 * integers.
 */
#include "common/numbers.h"

#include <cmath>
#include <limits>

double leadingNumber(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t')) {
        ++i;
    }
    double sign = 1.0;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        sign = text[i] == u'-' ? -1.0 : 1.0;
        ++i;
    }
    double value = 0.0;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
        // Digits accumulate left to right, so "12" gives 1 and then 12. No exponent is read, so
        // "1e3" is 1.
        value = value * 10.0 + (text[i].unicode() - u'0');
        ++i;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        // Fraction digits add decreasing powers of ten: ".25" gives 0.2 + 0.05.
        double scale = 0.1;
        while (i < n && text[i] >= u'0' && text[i] <= u'9') {
            value += (text[i].unicode() - u'0') * scale;
            scale /= 10.0;
            ++i;
        }
    }
    return sign * value;
}

namespace {

template <typename T> T roundAndClamp(double value) {
    // NaN would fail both range tests below, so it is caught first and gives 0.
    if (std::isnan(value)) {
        return 0;
    }
    // nearbyint rounds halves to even in the default rounding mode.
    const double r = std::nearbyint(value);
    // Clamping acts on the rounded value: 1e10 gives the int32 maximum, and -40000.0 gives the
    // int16 minimum.
    if (r <= static_cast<double>(std::numeric_limits<T>::min())) {
        return std::numeric_limits<T>::min();
    }
    if (r >= static_cast<double>(std::numeric_limits<T>::max())) {
        return std::numeric_limits<T>::max();
    }
    return static_cast<T>(r);
}

} // namespace

std::int16_t roundToInt16(double value) {
    return roundAndClamp<std::int16_t>(value);
}

std::int32_t roundToInt32(double value) {
    return roundAndClamp<std::int32_t>(value);
}

std::int32_t floorToInt32(double value) {
    return roundAndClamp<std::int32_t>(std::floor(value));
}
