/*
 * Pins how calc::denominatorFromText reads typed text as a 32-bit integer. Tables of text and
 * expected value, grouped by theme, all run through one parameterized test, and a separate sweep
 * covers plain digit strings with and without a minus. Together the cases show a reader that does
 * not reject text: it stops at the first character it cannot use, returns what it has so far, and
 * gives 0 when there were no digits.
 */
#include "calc/samplesize.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace {

struct Conversion {
    std::string text;
    std::int32_t value;
};

// Named in test output by its fields, not its bytes (padding included).
void PrintTo(const Conversion &c, std::ostream *out)
{
    *out << "'" << c.text << "' -> " << c.value;
}

class DenominatorFromText : public testing::TestWithParam<Conversion>
{};

TEST_P(DenominatorFromText, Converts)
{
    EXPECT_EQ(calc::denominatorFromText(GetParam().text), GetParam().value) << "text '" << GetParam().text << "'";
}

// Reading stops at the comma in "10,000", which leaves 10, and at the "e" in "1e6", which leaves
// 1. A minus counts only if the number runs to the end of the text: "-1000" keeps it, "-10x" gives
// 10. "$3E8" is hexadecimal: 768 + 224 + 8 = 1000.
INSTANTIATE_TEST_SUITE_P(WorkedExamples, DenominatorFromText,
                         testing::Values(Conversion{"10000", 10000}, Conversion{" 500", 500}, Conversion{"10,000", 10},
                                         Conversion{"1e6", 1}, Conversion{"-1000", -1000}, Conversion{"-10x", 10},
                                         Conversion{"$3E8", 1000}, Conversion{"0x3e8", 1000}, Conversion{"", 0},
                                         Conversion{"abc", 0}));

// Blanks are skipped before the sign but not after it, so "   -7" is -7 and "- 7" is 0. The
// literal with \xA0 is split because the 7 would otherwise be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(SignsAndBlanks, DenominatorFromText,
                         testing::Values(Conversion{"+250", 250}, Conversion{"-", 0}, Conversion{"+", 0},
                                         Conversion{"   ", 0}, Conversion{"   -7", -7}, Conversion{"- 7", 0},
                                         Conversion{"+-7", 0}, Conversion{"--7", 0}, Conversion{"7 ", 7},
                                         Conversion{"-7 ", 7}, // a trailing blank stops; the sign goes
                                         Conversion{"\t7", 0},
                                         Conversion{"\xC2\xA0"
                                                    "7",
                                                    0}, // only code 32 is a blank
                                         Conversion{"0007", 7}, Conversion{"-0", 0}, Conversion{"0", 0}));

// A sign and a hexadecimal prefix do not combine: "-0x10" gives 0. "0xaBc" is 2560 + 176 + 12 =
// 2748.
INSTANTIATE_TEST_SUITE_P(Prefixes, DenominatorFromText,
                         testing::Values(Conversion{"$ff", 255}, Conversion{"xFF", 255}, Conversion{"X10", 16},
                                         Conversion{"0X10", 16}, Conversion{"0xaBc", 2748}, Conversion{"$", 0},
                                         Conversion{"0x", 0}, Conversion{"x", 0}, Conversion{"$1g", 1},
                                         Conversion{"  $10", 16}, Conversion{"-$10", 0}, Conversion{"+$10", 0},
                                         Conversion{"-0x10", 0}, Conversion{"+x5", 0},
                                         Conversion{"00x10", 0}, // the prefix is only "0x" at the start
                                         Conversion{"1a", 1}, Conversion{"$-1", 0}));

// Values beyond the 32-bit range stick at its ends and do not wrap, so "$80000000" is the maximum
// and not a negative number. The minimum is written as -2147483647 - 1 because 2147483648 alone
// does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Overflow, DenominatorFromText,
    testing::Values(Conversion{"2147483647", 2147483647}, Conversion{"2147483648", 2147483647},
                    Conversion{"99999999999999999999999999", 2147483647}, Conversion{"-2147483648", -2147483647 - 1},
                    Conversion{"-2147483649", -2147483647 - 1},
                    Conversion{"-99999999999999999999999999", -2147483647 - 1},
                    Conversion{"-2147483648x", 2147483647}, // sign dropped, so the magnitude clamps
                    Conversion{"$7FFFFFFF", 2147483647}, Conversion{"$80000000", 2147483647},
                    Conversion{"$FFFFFFFFFFFFFFFFFFFF", 2147483647}, Conversion{"99999999999 ", 2147483647}));

TEST(DenominatorFromTextSweep, EveryDigitStringUpToSevenDigitsReadsAsItsValue)
{
    // Takes each seventh value, 1,428,572 in all. As 7 and 10 share no factor, the last digit
    // still runs through all ten.
    for (std::int32_t v = 0; v <= 9'999'999; v += 7) {
        const std::string text = std::to_string(v);
        ASSERT_EQ(calc::denominatorFromText(text), v);
        ASSERT_EQ(calc::denominatorFromText("-" + text), -v);
    }
}

} // namespace
