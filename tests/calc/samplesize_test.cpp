/*
 * Pins calc::sampleSize and the two caption builders to fixed expected results. The N checked is
 * events * denominator * 3.8416 / error^2 * design effect, rounded to an integer: 1 event per
 * 10000 with error 1 gives 38416. One table holds inputs that give an N, a second those that must
 * throw FloatingPointError, and each feeds its own parameterized test. Plain tests after them
 * cover extreme, negative and non-decimal input and the exact caption texts.
 */
#include "calc/samplesize.h"
#include "named_cases.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

namespace {

struct Case {
    const char *why;
    std::int32_t events;
    std::int32_t error;
    // Text, because its conversion is under test too: "$3E8" must read as hexadecimal 1000, and
    // "10,000" as 10, which gives 38.416 and so 38.
    const char *denominator;
    const char *designEffect;
    // Needs 64 bits: 1000 events per 1000000 already give 3841600000, past the int32 maximum of
    // 2147483647.
    std::int64_t n;
};

// Expected N from exact rationals and the x87 hardware, never from this code.
const Case kCases[] = {
    {"window defaults", 1, 1, "10000", "1.0", 38416},
    {"two events", 2, 1, "10000", "1.0", 76832},
    {"error two", 1, 2, "10000", "1.0", 9604},
    {"top design effect", 1, 1, "10000", "9.5", 364952},
    {"design effect 1.5", 1, 1, "10000", "1.5", 57624},
    {"list 100000", 1, 1, "100000", "1.0", 384160},
    {"3841.6 rounds up", 1, 1, "1000", "1.0", 3842},
    {"tie 1249.5 lands above", 170, 28, "1000", "1.5", 1250},
    {"tie 129.5 lands below", 259, 392, "10000", "2.0", 129},
    {"tiny x rounds to 0", 1, 500, "1000", "1.0", 0},
    {"beyond 32 bits", 1000, 1, "1000000", "1.0", 3841600000},
    {"beyond 32 bits, top design effect", 1000, 1, "1000000", "9.5", 36495200000},
    {"comma stops the conversion", 1, 1, "10,000", "1.0", 38},
    {"negative denominator", 1, 1, "-1000", "1.0", -3842},
    {"no events, no failure", 0, 1, "10000", "1.0", 0},
    {"hex denominator", 1, 1, "$3E8", "1.0", 3842},
    {"typed 5", 1, 1, "5", "1.0", 19},
};

class SampleSize : public testing::TestWithParam<Case>
{};

TEST_P(SampleSize, GivesTheExpectedN)
{
    const Case &c = GetParam();
    EXPECT_EQ(calc::sampleSize(c.events, c.error, c.denominator, c.designEffect), c.n)
        << c.events << ", " << c.error << ", '" << c.denominator << "', '" << c.designEffect << "'";
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, SampleSize, testing::ValuesIn(kCases), NameFromWhy());

struct Failure {
    const char *why;
    std::int32_t events;
    std::int32_t error;
    const char *denominator;
    calc::FloatingPointError::Kind kind;
    const char *message;
};

using Kind = calc::FloatingPointError::Kind;

// An empty or unreadable denominator counts as 0. Nonzero events over 0 are a division by zero,
// while 0 over 0 is an invalid operation. An error of 0 splits the same way, since the rate is
// then divided by 0.
const Failure kFailures[] = {
    {"zero denominator", 1, 1, "0", Kind::DivisionByZero, "Floating point division by zero"},
    {"empty denominator", 1, 1, "", Kind::DivisionByZero, "Floating point division by zero"},
    {"unreadable denominator", 1, 1, "abc", Kind::DivisionByZero, "Floating point division by zero"},
    {"zero over zero denominator", 0, 1, "", Kind::InvalidOperation, "Invalid floating point operation"},
    {"zero error", 1, 0, "10000", Kind::DivisionByZero, "Floating point division by zero"},
    {"zero events and error", 0, 0, "10000", Kind::InvalidOperation, "Invalid floating point operation"},
    // The denominator fails first even when the error is zero too.
    {"everything zero", 0, 0, "0", Kind::InvalidOperation, "Invalid floating point operation"},
    {"zero denominator and error", 5, 0, "0", Kind::DivisionByZero, "Floating point division by zero"},
};

class SampleSizeFailure : public testing::TestWithParam<Failure>
{};

TEST_P(SampleSizeFailure, ThrowsTheFloatingPointMessage)
{
    const Failure &f = GetParam();
    try {
        const auto n = calc::sampleSize(f.events, f.error, f.denominator, "1.0");
        // FAIL returns from the test body, so a call that wrongly succeeds ends here with its N in
        // the report. An exception of another type passes the catch below and fails the test as
        // well.
        FAIL() << "expected a failure, got N " << n;
    } catch (const calc::FloatingPointError &e) {
        EXPECT_EQ(e.kind(), f.kind);
        EXPECT_STREQ(e.what(), f.message);
    }
}

INSTANTIATE_TEST_SUITE_P(Failures, SampleSizeFailure, testing::ValuesIn(kFailures), NameFromWhy());

TEST(SampleSizeOutsideTheWindow, NBeyond64BitsIsAnInvalidOperation)
{
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    // 2^31 events per 1, error 1: x is about 8.2e9 * 9.5, fine; with a
    // denominator of 2^31 - 1 it is about 1.7e19 * D, past int64.
    EXPECT_THROW(calc::sampleSize(kMax, 1, "2147483647", "9.5"), calc::FloatingPointError);
    // The negative effect takes x past the lower int64 limit instead of the upper one.
    EXPECT_THROW(calc::sampleSize(kMax, 1, "2147483647", "-9.5"), calc::FloatingPointError);
    try {
        // 1e300 is a readable design effect, so the failure has to come from an N too large for 64
        // bits and not from the parsing.
        calc::sampleSize(kMax, 1, "2147483647", "1e300");
        FAIL();
    } catch (const calc::FloatingPointError &e) {
        EXPECT_EQ(e.kind(), Kind::InvalidOperation);
    }
}

TEST(SampleSizeOutsideTheWindow, NegativeInputsGiveSignedN)
{
    EXPECT_EQ(calc::sampleSize(-1, 1, "10000", "1.0"), -38416);
    EXPECT_EQ(calc::sampleSize(1, -1, "10000", "1.0"), 38416); // e enters squared
    EXPECT_EQ(calc::sampleSize(1, 1, "10000", "-1.0"), -38416);
    // -2^31 events and error per -2^31: r is 1 and f about 1 / 1.96, so x is about 3.8416.
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    EXPECT_EQ(calc::sampleSize(kMin, kMin, "-2147483648", "1.0"), 4);
}

TEST(SampleSizeOutsideTheWindow, DesignEffectThatIsNoDecimalIsRejected)
{
    // The whole text must be a finite decimal. A trailing x, a leading blank or an overflow such
    // as 1e999 is refused, whereas an unreadable denominator is taken as 0.
    for (const char *text : {"", "abc", "1,5", "1.5x", " 1.5", "inf", "nan", "1e999", "0x1p0"})
        EXPECT_THROW(calc::sampleSize(1, 1, "10000", text), std::invalid_argument) << "'" << text << "'";
    EXPECT_EQ(calc::sampleSize(1, 1, "10000", "2"), 76832);
    EXPECT_EQ(calc::sampleSize(1, 1, "10000", "15e-1"), 57624);
    // Zero is a valid effect because it only multiplies: N becomes 0 and nothing is divided by it.
    EXPECT_EQ(calc::sampleSize(1, 1, "10000", "0.0"), 0);
}

TEST(Captions, UseTheTextsAsTyped)
{
    // The captions insert the text without trimming or plural rules, so an empty denominator
    // leaves two blanks in a row and "days" still gets its s.
    EXPECT_EQ(calc::rateCaption("10000", "day"), "per 10000 per day");
    EXPECT_EQ(calc::rateCaption("10,000", "week"), "per 10,000 per week");
    EXPECT_EQ(calc::rateCaption("", "day"), "per  per day");
    EXPECT_EQ(calc::rateCaption(" 5 ", ""), "per  5  per ");
    EXPECT_EQ(calc::unitCaption("day"), "person-days");
    EXPECT_EQ(calc::unitCaption("hour"), "person-hours");
    EXPECT_EQ(calc::unitCaption("days"), "person-dayss");
    EXPECT_EQ(calc::unitCaption(""), "person-s");
    EXPECT_EQ(calc::unitCaption("\xC2\xB1"), "person-\xC2\xB1s");
}

} // namespace
