#pragma once

#include <optional>

// The numbers behind the three hand-drawn bars, in the bars' own twips. A knob is 120 twips wide, so a
// knob bar of 120 twips or less has no room to move: it draws no knob and sets nothing.

inline constexpr double kKnobHalfWidth = 60;

// Whether a knob bar of this usable length can move its knob.
bool knobBarUsable(double length);

// Where a drag puts the knob's centre: at x, kept a half knob inside both ends.
double knobPositionFor(double x, double length);
// Where a drag puts the end of the progress fill: at x, kept within 0..length.
double progressPositionFor(double x, double length);

// The player's balance for a knob position: -100 at the left end, 0 in the middle, 100 at the right
// end, for every usable length. nullopt for a bar too short to use.
std::optional<int> balanceForKnob(double pos, double length);
// The player's volume for a knob position: 0 at the left end, 50 in the middle, 100 at the right end.
std::optional<int> volumeForKnob(double pos, double length);

// The progress fill for the player's position; 0 while the medium's length is unknown.
double progressForPosition(double positionSeconds, double durationSeconds, double length);
// The seconds a release on the progress bar seeks to; 0 while the medium's length is unknown.
double seekSecondsFor(double progressPos, double length, double durationSeconds);
