// The texts the world screens share: numbers right-aligned in eight
// characters, gains, the world headings, and totals that cannot overflow.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "screens/recordtext.h"

namespace {

TEST(RecordText, NumbersStandRightAlignedInEightCharacters) {
    const struct {
        std::int64_t value;
        const char* shown;
    } cases[] = {
        {0, "       0"},          {100, "     100"},       {12345678, "12345678"},
        {123456789, "23456789"},  // a longer number shows its last eight digits
        {-5, "      -5"},         {INT_MAX, "47483647"},
    };
    // The table's INT_MAX row follows the same cut: 2147483647 has ten digits, so its first two
    // drop off and 47483647 is left.
    for (const auto& c : cases) EXPECT_EQ(kw::RightAligned8(c.value), c.shown) << c.value;
    // The string starts out longer than eight characters, so a formatter that appended, or left
    // the old tail in place, would fail the comparison.
    std::string reused = "a longer text than eight";
    kw::FormatRightAligned8(42, reused);
    EXPECT_EQ(reused, "      42");
}

TEST(RecordText, GainsCarryTheirPlusSign) {
    EXPECT_EQ(kw::RightAlignedGain(150), "    +150");
    EXPECT_EQ(kw::RightAlignedGain(1234567), "+1234567");
    // With its sign the gain is nine characters long, so the plus is what falls off the front.
    EXPECT_EQ(kw::RightAlignedGain(12345678), "12345678") << "the last eight characters";
}

TEST(RecordText, ATotalOfMaximalScoresHoldsAtTheLargestInt) {
    std::int64_t total = 0;
    // The sum reaches 21474836470, about ten times what an int holds, so it is built in 64 bits
    // and narrowed only by SaturatedTotal.
    for (int l = 0; l < 10; ++l) total += INT_MAX;
    EXPECT_EQ(kw::SaturatedTotal(total), INT_MAX);
    EXPECT_EQ(kw::SaturatedTotal(12345), 12345);
    // The lower end is held as well: -8589934588 lies below INT_MIN.
    EXPECT_EQ(kw::SaturatedTotal(-std::int64_t(INT_MAX) * 4), INT_MIN);
}

TEST(RecordText, WorldHeadingsNameTheWorldAndDuvidurAlone) {
    EXPECT_EQ(kw::WorldCompleteHeading(1), "WORLD 1 - SNOWY WORLD");
    EXPECT_EQ(kw::WorldCompleteHeading(12), "WORLD 12 - CRYSTALLINE WORLD");
    EXPECT_EQ(kw::WorldCompleteHeading(15), "WORLD 15 - DUVIDUR");
}

}  // namespace
