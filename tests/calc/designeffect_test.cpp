#include "calc/designeffect.h"
#include "calc/samplesize.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using calc::Step;

const std::vector<std::string> kLadder = {"1.0", "1.5", "2.0", "2.5", "3.0", "3.5", "4.0", "4.5", "5.0",
                                          "5.5", "6.0", "6.5", "7.0", "7.5", "8.0", "8.5", "9.0", "9.5"};

TEST(DesignEffect, SeventeenUpsClimbTheLadderAndTheEighteenthStays)
{
    std::string text = "1.0";
    for (std::size_t i = 1; i < kLadder.size(); ++i) {
        text = calc::steppedDesignEffect(text, Step::Up);
        ASSERT_EQ(text, kLadder[i]) << "after " << i << " ups";
    }
    EXPECT_EQ(calc::steppedDesignEffect(text, Step::Up), "9.5");
}

TEST(DesignEffect, DownsWalkBackToTheLowerBound)
{
    std::string text = "9.5";
    for (std::size_t i = kLadder.size() - 1; i-- > 0;) {
        text = calc::steppedDesignEffect(text, Step::Down);
        ASSERT_EQ(text, kLadder[i]);
    }
    EXPECT_EQ(calc::steppedDesignEffect("1.0", Step::Down), "1.0");
}

TEST(DesignEffect, EveryStepFeedsTheSampleSize)
{
    // 38416 * D for p 1, e 1, d 10000; every ladder text must parse back.
    std::string text = "1.0";
    for (int half = 2; half <= 19; ++half) {
        EXPECT_EQ(calc::sampleSize(1, 1, "10000", text), 38416 * half / 2) << text;
        text = calc::steppedDesignEffect(text, Step::Up);
    }
}

struct Outside {
    const char *text;
    Step step;
    const char *result;
};

// Named in test output by its fields, not its bytes (padding included).
void PrintTo(const Outside &o, std::ostream *out)
{
    *out << "'" << o.text << "' " << (o.step == Step::Up ? "up" : "down");
}

class DesignEffectOutsideTheLadder : public testing::TestWithParam<Outside>
{};

// Texts the window never holds: defined results, never a crash.
TEST_P(DesignEffectOutsideTheLadder, FollowsTheTruncationRule)
{
    EXPECT_EQ(calc::steppedDesignEffect(GetParam().text, GetParam().step), GetParam().result)
        << "'" << GetParam().text << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DesignEffectOutsideTheLadder,
    testing::Values(Outside{"10.0", Step::Up, "1.0"}, // above the bound: no step, 1.0E+0001
                    Outside{"10.0", Step::Down, "9.5"}, Outside{"1.25", Step::Up, "1.7"}, // 1.75 truncates
                    Outside{"0.5", Step::Down, "5.0"},                                    // 5.0E-0001
                    Outside{"", Step::Up, "5.0"},                                         // unreadable reads as 0
                    Outside{"abc", Step::Down, "0.0"}, Outside{"-3", Step::Up, "2.5"},    // -2.5, sign dropped
                    Outside{"9.999999999999998", Step::Up, "1.0"},     // 15 digits carry to 1.0E+0001
                    Outside{"9.99999999999999999", Step::Down, "9.5"}, // that text is the double 10
                    Outside{"9.4999999999999999", Step::Up, "9.5"}, Outside{"1e308", Step::Down, "1.0"},
                    Outside{"-1e308", Step::Up, "1.0"}, Outside{"1e999", Step::Up, "5.0"}));

} // namespace
