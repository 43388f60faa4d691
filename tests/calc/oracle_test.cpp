// Differential test: the core against the x87 hardware, step for step.
// Built with -frounding-math so the compiler keeps every operation and the
// exception flags; long double is the 80-bit format only on x86.
#include "calc/samplesize.h"
#include "x87oracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

namespace {

using x87::describe;
using x87::oracle;
using x87::Outcome;

constexpr bool kHaveX87 = x87::kAvailable;

// Turns the core's exception into an Outcome, so that a failure is compared like a result. A
// failure carries n 0; an exception of another type is not caught here and fails the test.
Outcome core(std::int32_t p, std::int32_t e, const std::string &d, const std::string &D)
{
    try {
        return {Outcome::Value, calc::sampleSize(p, e, d, D)};
    } catch (const calc::FloatingPointError &error) {
        return {error.kind() == calc::FloatingPointError::Kind::DivisionByZero ? Outcome::DivisionByZero
                                                                               : Outcome::Invalid,
                0};
    }
}

// Writes the design effect in whole-number arithmetic, exactly: 19 gives 19 / 2 = 9 and 19 % 2 * 5
// = 5, so "9.5", and 2 gives "1.0". halves must not be negative, or the remainder would put a
// minus sign after the point.
std::string designEffectText(int halves)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d.%d", halves / 2, halves % 2 * 5);
    return text;
}

// GoogleTest builds a new fixture for each test, so the counters start at zero every time.
class X87Oracle : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!kHaveX87)
            GTEST_SKIP() << "no 80-bit long double on this CPU: the x87 oracle cannot run here";
        // Rounding to nearest is a precondition of the comparison; a fatal failure in SetUp keeps
        // the test body from running.
        ASSERT_EQ(std::fegetround(), FE_TONEAREST);
    }

    // Counts mismatches, printing the first few in full.
    void compare(std::int32_t p, std::int32_t e, std::int32_t d, const std::string &dText, int halves)
    {
        ++compared_;
        // A multiple of 0.5 is exact in binary, so the number given to the oracle and the text
        // given to the core are the same design effect.
        const Outcome expected = oracle(p, e, d, halves * 0.5);
        const Outcome actual = core(p, e, dText, designEffectText(halves));
        // The tallies follow the core's outcome, whether or not the oracle agrees.
        if (actual.kind == Outcome::Value)
            largestN_ = std::max(largestN_, actual.n);
        else
            (actual.kind == Outcome::DivisionByZero ? divisionsByZero_ : invalids_) += 1;
        if (expected == actual)
            return;
        // Past 20 mismatches only the count grows, so each test must still check that mismatches_
        // is 0.
        if (++mismatches_ <= 20)
            ADD_FAILURE() << "p " << p << ", e " << e << ", d '" << dText << "', D '" << designEffectText(halves)
                          << "': x87 " << describe(expected) << ", core " << describe(actual);
    }

    long long compared_ = 0;
    long long mismatches_ = 0;
    long long divisionsByZero_ = 0;
    long long invalids_ = 0;
    std::int64_t largestN_ = 0;
};

TEST_F(X87Oracle, AgreesOnTheWholeWindowRangeForEveryListDenominator)
{
    for (const std::int32_t d : {1000, 10000, 100000, 1000000})
        for (std::int32_t p = 0; p <= 1000; ++p)
            for (std::int32_t e = 0; e <= 500; ++e)
                for (int halves = 2; halves <= 19; ++halves)
                    compare(p, e, d, std::to_string(d), halves);
    EXPECT_EQ(mismatches_, 0) << "of " << compared_;
    // Both failures are reached (error 0, with and without events), and the
    // largest N is 1000 * 10^6 * 1.96^2 * 9.5 on paper.
    EXPECT_EQ(divisionsByZero_, 4LL * 1000 * 18);
    // Invalid comes from 0 events with error 0: one case for each of the 4 denominators and 18
    // design effects, 72 in all.
    EXPECT_EQ(invalids_, 4LL * 18);
    EXPECT_EQ(largestN_, 36495200000);
}

TEST_F(X87Oracle, AgreesOnRandom32BitDenominators)
{
    std::mt19937_64 random(20261215);
    std::uniform_int_distribution<std::int32_t> anyInt32(INT32_MIN, INT32_MAX);
    std::uniform_int_distribution<std::int32_t> events(0, 1000), errors(0, 500), halves(2, 19);
    for (int i = 0; i < 2'000'000; ++i) {
        // A random 32-bit value is almost never 0, so every thousandth case forces it, 2000 in
        // all.
        const std::int32_t d = i % 1000 == 0 ? 0 : anyInt32(random);
        // The compiler chooses the order in which these arguments draw from the generator, so
        // repeat a mismatch from its printed values, not from the seed.
        compare(events(random), errors(random), d, std::to_string(d), halves(random));
    }
    EXPECT_EQ(mismatches_, 0) << "of " << compared_;
}

TEST_F(X87Oracle, AgreesBeyondWhatTheWindowSends)
{
    // Any 32-bit events and error, so N also leaves the int64 range.
    std::mt19937_64 random(15122026);
    // Starting at 0 halves adds the design effects 0.0 and 0.5 to those the other tests use.
    std::uniform_int_distribution<std::int32_t> anyInt32(INT32_MIN, INT32_MAX), halves(0, 19);
    for (int i = 0; i < 1'000'000; ++i) {
        const std::int32_t d = anyInt32(random);
        compare(anyInt32(random), anyInt32(random), d, std::to_string(d), halves(random));
    }
    EXPECT_EQ(mismatches_, 0) << "of " << compared_;
}

} // namespace
