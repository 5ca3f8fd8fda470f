/*
 * Tests leadingNumber, which reads the number at the start of text, skipping leading spaces and
 * giving 0 when there is none, and the conversions that round halves to the even neighbour and
 * clamp to their type's range.
 */
#include "common/numbers.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

TEST(LeadingNumber, TakesTheNumberTheTextStartsWith) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {{"12", 12},     {" 12abc", 12}, {"abc", 0}, {"", 0},
                 {"-3.5", -3.5}, {"+7", 7},      {"08", 8},  {"1.", 1}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(leadingNumber(QString::fromUtf8(c.text)), c.value) << c.text;
    }
}

TEST(Rounding, HalvesGoToTheEvenNeighbourAndResultsClamp) {
    EXPECT_EQ(roundToInt16(2.5), 2);
    EXPECT_EQ(roundToInt16(3.5), 4);
    EXPECT_EQ(roundToInt16(-2.5), -2);
    EXPECT_EQ(roundToInt16(72.9), 73);
    EXPECT_EQ(roundToInt16(40000), 32767);
    EXPECT_EQ(roundToInt32(-1e12), INT32_MIN);
    // Floor, not truncation: -0.5 gives -1.
    EXPECT_EQ(floorToInt32(-0.5), -1);
}

} // namespace
