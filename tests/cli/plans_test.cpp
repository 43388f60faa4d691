/*
 * Checks how lists of planning options become single plans, and that the computed plans keep the
 * sequence of their inputs. Each test starts from command-line words, has cli::readArguments parse
 * them, and passes the result to cli::combinations or cli::computePlans. Two tests share one line
 * whose four option lists and level are also held as constants, so those lists and that line must
 * be changed together.
 */
#include "cli/arguments.h"
#include "cli/plans.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Lists of different lengths, so that a wrong nesting cannot pass.
const std::vector<std::int32_t> kEvents{3, 1};
const std::vector<std::int32_t> kDenominators{100, 10, 1000};
const std::vector<std::int32_t> kErrors{2, 1, 4, 3};
const std::vector<std::string> kDesignEffects{"2.0", "1.0"};

// The options in the opposite order to the combinations'.
const std::vector<std::string> kLine{"--design-effect", "2.0,1.0",     "--error",  "2,1,4,3", "--level", "99",
                                     "--denominator",   "100,10,1000", "--events", "3,1"};

// Works backwards from a plan's index to the entry each list should have supplied. With list sizes
// 2, 3, 4 and 2 there are 48 plans; plan 29 gives d = 1, e = 2, n = 0 and a rest of 1: design
// effect "1.0", error 4, denominator 100, events 1.
TEST(Combinations, DesignEffectVariesFastestAndEventsSlowestWhateverTheLinesOrder)
{
    const std::vector<calc::PlanInputs> plans = cli::combinations(cli::readArguments(kLine));
    const std::size_t count = kEvents.size() * kDenominators.size() * kErrors.size() * kDesignEffects.size();
    // Fatal on a mismatch, since the loop indexes plans up to count.
    ASSERT_EQ(plans.size(), count);
    // Plan i's digits in a mixed radix whose last digit is the design effect's.
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t rest = i;
        const std::size_t d = rest % kDesignEffects.size();
        rest /= kDesignEffects.size();
        const std::size_t e = rest % kErrors.size();
        rest /= kErrors.size();
        const std::size_t n = rest % kDenominators.size();
        rest /= kDenominators.size();
        SCOPED_TRACE("plan " + std::to_string(i));
        // After three divisions the rest is below 2, so it is itself the index into kEvents.
        EXPECT_EQ(plans[i].events, kEvents[rest]);
        EXPECT_EQ(plans[i].denominator, kDenominators[n]);
        EXPECT_EQ(plans[i].error, kErrors[e]);
        EXPECT_EQ(plans[i].designEffect, kDesignEffects[d]);
        EXPECT_EQ(plans[i].level, 99);
    }
}

TEST(Combinations, OneOfEachMakesOnePlanWithTheDefaults)
{
    const std::vector<calc::PlanInputs> plans = cli::combinations(
        cli::readArguments(std::vector<std::string>{"--events", "5", "--denominator", "1000", "--error", "2"}));
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(plans[0].events, 5);
    EXPECT_EQ(plans[0].denominator, 1000);
    EXPECT_EQ(plans[0].error, 2);
    EXPECT_EQ(plans[0].designEffect, "1.0");
    EXPECT_EQ(plans[0].level, 95);
}

// Compares the inputs stored in each computed plan with the combination at the same index, so a
// reordering during computation shows up.
TEST(Combinations, ComputedPlansKeepTheirOrder)
{
    const cli::Request request = cli::readArguments(kLine);
    const std::vector<calc::PlanInputs> inputs = cli::combinations(request);
    const std::vector<calc::Plan> plans = cli::computePlans(request);
    ASSERT_EQ(plans.size(), inputs.size());
    for (std::size_t i = 0; i < plans.size(); ++i) {
        EXPECT_EQ(plans[i].inputs.events, inputs[i].events) << i;
        EXPECT_EQ(plans[i].inputs.denominator, inputs[i].denominator) << i;
        EXPECT_EQ(plans[i].inputs.error, inputs[i].error) << i;
        EXPECT_EQ(plans[i].inputs.designEffect, inputs[i].designEffect) << i;
    }
}

} // namespace
