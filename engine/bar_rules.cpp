#include "engine/bar_rules.h"

#include "common/numbers.h"

#include <algorithm>
#include <cmath>

namespace {

// The share of the knob's travel, 0..1. A position that stands a hair off an end or the middle through
// float arithmetic must still give that end's or the middle's value, so the share is taken to twelve
// places before anything is rounded down.
double travelShare(double pos, double length) {
    const double share = (pos - kKnobHalfWidth) / (length - 2 * kKnobHalfWidth);
    return std::clamp(std::round(share * 1e12) / 1e12, 0.0, 1.0);
}

} // namespace

bool knobBarUsable(double length) {
    return length > 2 * kKnobHalfWidth;
}

double knobPositionFor(double x, double length) {
    double pos = x;
    if (pos > length - kKnobHalfWidth) {
        pos = length - kKnobHalfWidth;
    }
    if (pos < kKnobHalfWidth) {
        pos = kKnobHalfWidth;
    }
    return pos;
}

double progressPositionFor(double x, double length) {
    double pos = x;
    if (pos > length) {
        pos = length;
    }
    if (pos < 0) {
        pos = 0;
    }
    return pos;
}

std::optional<int> balanceForKnob(double pos, double length) {
    if (!knobBarUsable(length)) {
        return std::nullopt;
    }
    return floorToInt32(200 * travelShare(pos, length)) - 100;
}

std::optional<int> volumeForKnob(double pos, double length) {
    if (!knobBarUsable(length)) {
        return std::nullopt;
    }
    return roundToInt32(100 * travelShare(pos, length));
}

double progressForPosition(double positionSeconds, double durationSeconds, double length) {
    if (!(durationSeconds > 0)) {
        return 0;
    }
    return std::clamp(positionSeconds / durationSeconds * length, 0.0, std::max(length, 0.0));
}

double seekSecondsFor(double progressPos, double length, double durationSeconds) {
    if (!(length > 0) || !(durationSeconds > 0)) {
        return 0;
    }
    return progressPos / length * durationSeconds;
}
