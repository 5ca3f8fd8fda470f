#include "engine/bar_rules.h"
#include "engine/scheduler_rules.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(RowStartAfter, ReadsTheTimeOrFollowsTheItemBefore) {
    const std::int32_t now = 10 * 3600;
    struct Case {
        const char* text;
        std::int32_t seconds;
        const char* timeText;
    } cases[] = {
        {"8:05", 8 * 3600 + 300, "8:05:00"},
        {"14:30", 14 * 3600 + 1800, "14:30:00"},
        {"8:05:09", 8 * 3600 + 309, "8:05:09"},
        {"14:30:59", 14 * 3600 + 1859, "14:30:59"},
        {":30:00", 1800, ":30:00"},
        // No time of its own: the next second, right after the item before.
        {"", now + 1, ""},
        {"800", now + 1, ""},
        // Hand-made texts are read as the rest of the program reads them and never fail.
        {":5", 5 * 60, ":5:00"},
        {"7:", 7 * 3600, "7::00"},
    };
    for (const auto& c : cases) {
        const RowStart s = rowStartAfter(QString::fromUtf8(c.text), now);
        EXPECT_EQ(s.seconds, c.seconds) << c.text;
        EXPECT_EQ(s.timeText, QString::fromUtf8(c.timeText)) << c.text;
    }
}

TEST(SchedulerNumbers, ElapsedDurationVolumeAndPlays) {
    EXPECT_EQ(elapsedSince(8 * 3600, 8 * 3600 + 15), 15);
    EXPECT_EQ(elapsedSince(86390, 5), 15); // across midnight
    EXPECT_EQ(elapsedSince(100, 100), 0);

    EXPECT_EQ(itemDurationOf(" 10 "), 10);
    EXPECT_EQ(itemDurationOf("2.5"), 2); // halves to even
    EXPECT_EQ(itemDurationOf("-5"), -5);
    EXPECT_EQ(itemDurationOf("abc"), 0);
    EXPECT_EQ(itemDurationOf("99999"), 32767);
    EXPECT_EQ(itemVolumeOf("80"), 80);
    EXPECT_EQ(itemVolumeOf("62.5"), 62);

    struct Case {
        int duration;
        double medium;
        int plays;
    } cases[] = {
        {100, 30, 3}, // 3.33 + 0.5, whole part
        {10, 30, 1},  // 0.83 gives 0, which counts as one play
        {105, 30, 4}, // 3.5 + 0.5
        {0, 30, 1},
        {10, 0, 1}, // length not known
        {30000, 0.001, 32767},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(playCountFor(c.duration, c.medium), c.plays) << c.duration << " / " << c.medium;
    }
}

TEST(SchedulerNumbers, FadeFallsByATenthAndSettlesAtFour) {
    const std::vector<int> expected = {90, 81, 73, 66, 59, 53, 48, 43, 39, 35, 32, 29, 26, 23, 21,
                                       19, 17, 15, 14, 13, 12, 11, 10, 9,  8,  7,  6,  5,  4,  4};
    int volume = 100;
    std::vector<int> seen;
    for (size_t i = 0; i < expected.size(); ++i) {
        volume = fadedVolume(volume);
        seen.push_back(volume);
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(fadedVolume(0), 0);
}

TEST(SchedulerNames, ShutdownRow) {
    EXPECT_TRUE(isShutdownItem(QString::fromUtf8("下午放学关闭计算机")));
    EXPECT_TRUE(isShutdownItem(QString::fromUtf8("关闭计算机")));
    EXPECT_FALSE(isShutdownItem(QString::fromUtf8("关闭电脑")));
}

TEST(TickPhase, TicksStayJustAfterEachTenth) {
    // The first tick waits for the phase point after the next full second.
    EXPECT_EQ(msUntilFirstTick(0), 1000 + kTickPhaseMs);
    EXPECT_EQ(msUntilFirstTick(640), 360 + kTickPhaseMs);
    struct Case {
        int ms;
        int delay;
    } cases[] = {
        {kTickPhaseMs, 100},                    // on phase
        {kTickPhaseMs + kTickToleranceMs, 100}, // late within the tolerance
        {200 + kTickPhaseMs + 40, 60},          // a slow tick: back onto the next tenth
        {kTickPhaseMs - 1, 1},                  // early: wait for the phase point
        {999, kTickPhaseMs + 1},                // just before a full second
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nextTickDelayMs(c.ms), c.delay) << c.ms;
        // Whatever the delay, the tick after it falls on a phase point.
        EXPECT_EQ((c.ms + nextTickDelayMs(c.ms) - kTickPhaseMs) % 100 <= kTickToleranceMs, true) << c.ms;
    }
}

TEST(BarNumbers, KnobEndsAndMiddleGiveTheirValuesForEveryLength) {
    for (double length = 121; length < 5000; length += 7.3) {
        const double left = knobPositionFor(-50, length);
        const double right = knobPositionFor(length + 50, length);
        EXPECT_EQ(left, 60);
        EXPECT_EQ(right, length - 60);
        EXPECT_EQ(balanceForKnob(left, length), -100) << length;
        EXPECT_EQ(balanceForKnob(length / 2, length), 0) << length;
        EXPECT_EQ(balanceForKnob(right, length), 100) << length;
        EXPECT_EQ(volumeForKnob(left, length), 0) << length;
        EXPECT_EQ(volumeForKnob(length / 2, length), 50) << length;
        EXPECT_EQ(volumeForKnob(right, length), 100) << length;
    }
    // In between: the balance is rounded down, the volume to the nearest with halves to even.
    EXPECT_EQ(balanceForKnob(60 + 99.5, 1120), -81); // 200 / 1000 x 99.5 = 19.9
    EXPECT_EQ(volumeForKnob(60 + 125, 1120), 12);    // 12.5
    EXPECT_EQ(volumeForKnob(60 + 135, 1120), 14);    // 13.5
    // Too short to hold a knob: nothing to compute, nothing divided by.
    for (double length : {0.0, 60.0, 120.0}) {
        EXPECT_FALSE(knobBarUsable(length));
        EXPECT_EQ(balanceForKnob(60, length), std::nullopt);
        EXPECT_EQ(volumeForKnob(60, length), std::nullopt);
    }
}

TEST(BarNumbers, ProgressAndSeek) {
    EXPECT_EQ(progressPositionFor(-10, 1000), 0);
    EXPECT_EQ(progressPositionFor(1200, 1000), 1000);
    EXPECT_EQ(progressPositionFor(250, 1000), 250);
    EXPECT_EQ(progressForPosition(15, 60, 1000), 250);
    EXPECT_EQ(progressForPosition(15, 0, 1000), 0);
    EXPECT_EQ(progressForPosition(61, 60, 1000), 1000);
    EXPECT_EQ(seekSecondsFor(1000, 1000, 42.5), 42.5);
    EXPECT_EQ(seekSecondsFor(250, 1000, 60), 15);
    EXPECT_EQ(seekSecondsFor(250, 1000, 0), 0);
}

} // namespace
