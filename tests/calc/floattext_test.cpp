// The double <-> text conversions on whichever path this build takes. The
// worked examples are what GCC 12's std::to_chars and std::from_chars give;
// where the build converts through printf and strtod but the library has
// the standard functions, sweeps compare the two outright.
#include "calc/floattext.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using calc::floattext::read;
using calc::floattext::shortestFixed;
using calc::floattext::write;
using std::chars_format;

// One row of the writing table: value, format and precision go to write, and the result must equal
// text character for character, so the sign, trailing zeros and width of the exponent all count.
struct WriteCase {
    const char *why;
    double value;
    chars_format format;
    // Significant digits under general, decimals under fixed and scientific: 3.8416 at 3 is "3.84"
    // in general, 99.96 at 1 is "100.0" in fixed.
    int precision;
    const char *text;
};

// Rounding starts from the double's exact binary value, not from the decimal typed here. 53.485 is
// stored a hair below itself, so two decimals give 53.48; 0.125 is stored exactly, a true tie, and
// goes to the even digit, 0.12.
TEST(FloatText, WritesAsToCharsWithAPrecision)
{
    const WriteCase cases[] = {
        {"three significant digits", 3.8416, chars_format::general, 3, "3.84"},
        {"general drops trailing zeros", 10.0, chars_format::general, 3, "10"},
        {"general switches to an exponent", 1.0e20, chars_format::general, 12, "1e+20"},
        {"general small", 3.7412e-11, chars_format::general, 3, "3.74e-11"},
        {"general precision 0 is 1", 0.25, chars_format::general, 0, "0.2"},
        {"general ties to the double's side", 0.125, chars_format::general, 2, "0.12"},
        {"fixed rounds the exact binary value", 53.485, chars_format::fixed, 2, "53.48"},
        {"fixed carries", 99.96, chars_format::fixed, 1, "100.0"},
        {"fixed negative zero", -0.0, chars_format::fixed, 1, "-0.0"},
        {"fixed huge", 1e22, chars_format::fixed, 1, "10000000000000000000000.0"},
        {"scientific 14", 2.5, chars_format::scientific, 14, "2.50000000000000e+00"},
        {"scientific carries into the exponent", 9.999999999999998, chars_format::scientific, 14,
         "1.00000000000000e+01"},
        {"scientific three-digit exponent", 1e-300, chars_format::scientific, 2, "1.00e-300"},
        {"subnormal", 5e-324, chars_format::general, 17, "4.9406564584124654e-324"},
        {"infinity", std::numeric_limits<double>::infinity(), chars_format::fixed, 2, "inf"},
        {"negative infinity", -std::numeric_limits<double>::infinity(), chars_format::general, 2, "-inf"},
        {"nan", std::numeric_limits<double>::quiet_NaN(), chars_format::general, 2, "nan"},
    };
    for (const WriteCase &c : cases)
        EXPECT_EQ(write(c.value, c.format, c.precision), c.text) << c.why;
}

// Below 2^53 the text is the shortest that still reads back as the same double. For 2^-44 =
// 5.6843418860808014870e-14, the decimal ending in 801 lies 4.9e-30 below it, but the interval
// reaches down by 3.2e-30 only; the one ending in 802 lies 5.1e-30 above, inside the upper
// 6.3e-30, so it is the one expected.
TEST(FloatText, ShortestFixedReadsBackWithTheFewestDigits)
{
    const struct {
        const char *why;
        double value;
        const char *text;
    } cases[] = {
        {"one decimal", 0.1, "0.1"},
        {"the double below the half", 53.485, "53.485"},
        {"whole", 2.0, "2"},
        {"zero", 0.0, "0"},
        {"negative zero", -0.0, "-0"},
        {"negative", -123.456, "-123.456"},
        {"seventeen digits", 0.30000000000000004, "0.30000000000000004"},
        {"below 2^53 whole", 4.35e15, "4350000000000000"},
        {"from 2^53 the exact value", 1e23, "99999999999999991611392"},
        {"2^53 + 2", 9007199254740994.0, "9007199254740994"},
        {"exact large", 1.2345678901234568e20, "123456789012345683968"},
        // A power of two: the nearest 16-digit decimal lies outside the
        // narrower lower half of the interval.
        {"power of two", 0x1p-44, "0.00000000000005684341886080802"},
        {"largest below 1", 0.99999999999999989, "0.9999999999999999"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shortestFixed(c.value), c.text) << c.why;
    // 4.94e-324: the 5 in the 324th decimal place.
    EXPECT_EQ(shortestFixed(5e-324), "0." + std::string(323, '0') + "5");
}

// Several rows sit on a rounding edge. 9007199254740993 is 2^53 + 1, midway between two doubles,
// and goes to the even one, 2^53. 2.5e-324 is just over half the smallest subnormal (about
// 2.47e-324), so it rounds up to it instead of vanishing. 0e-400 is a plain zero, whatever its
// exponent.
TEST(FloatText, ReadsWhatFromCharsReadsWhole)
{
    const struct {
        const char *text;
        double value;
    } cases[] = {
        {"1", 1.0},
        {"-1", -1.0},
        {"1.0", 1.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"-.5", -0.5},
        {"00001.5", 1.5},
        {"1e5", 1e5},
        {"1E5", 1e5},
        {"1e+5", 1e5},
        {"2.5e-1", 0.25},
        {"0e-400", 0.0},
        {"1e-310", 1e-310},
        {"2.5e-324", 5e-324},
        {"1.7976931348623157e308", 1.7976931348623157e308},
        {"0.1000000000000000055511151231257827021181583404541015625", 0.1},
        {"9007199254740993", 9007199254740992.0},
    };
    for (const auto &c : cases) {
        const std::optional<double> value = read(c.text);
        // ASSERT, not EXPECT: the next line dereferences the optional, which must not happen when
        // it is empty.
        ASSERT_TRUE(value.has_value()) << c.text;
        // Compared as bits, since == on doubles would take -0.0 for 0.0.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*value), std::bit_cast<std::uint64_t>(c.value)) << c.text;
    }
    const std::optional<double> negativeZero = read("-0");
    ASSERT_TRUE(negativeZero.has_value());
    // Both zeros equal 0, so the sign bit has to be asked for separately.
    EXPECT_TRUE(*negativeZero == 0 && std::signbit(*negativeZero));
    // A NaN equals nothing, itself included, so these texts are checked for being accepted and not
    // finite, not against a value.
    for (const char *text : {"inf", "INF", "-infinity", "nan", "NaN(1_a)"}) {
        const std::optional<double> value = read(text);
        EXPECT_TRUE(value.has_value() && !std::isfinite(*value)) << text;
    }
}

// Refusals come from three rules: no number at the start ("+1", " 1", "e5"), something left over
// after one ("1e" leaves the e, "0x10" leaves x10), and a value out of range. strtod alone would
// take "+1", " 1" and "0x10". At the edges, 2.4e-324 is under half the smallest subnormal and
// 1.7976931348623159e308 rounds past the largest double.
TEST(FloatText, RefusesWhatFromCharsRefusesOrLeavesUnread)
{
    const char *const refused[] = {"",      "+1",     " 1",       "1 ",       ".",       "-",
                                   "-.",    "1e",     "1e+",      "1e-",      "0x1p0",   "0x10",
                                   "1..2",  "1,5",    "1e5.5",    "1_0",      "--1",     "e5",
                                   ".e5",   "1e-400", "1e400",    "2.4e-324", "1.8e308", "1.7976931348623159e308",
                                   "infin", "nan(",   "nan(1-2)", "nanx",     "1.5\n",   "\t1",
                                   "1f",    "1d",     "\xd9\xa1"};
    for (const char *text : refused)
        EXPECT_FALSE(read(text).has_value()) << '"' << text << '"';
}

#if defined(__cpp_lib_to_chars)

// Doubles of every magnitude: random bit patterns, powers of two (where the
// rounding interval is lopsided), and short decimals.
std::vector<double> sweepValues()
{
    std::vector<double> values;
    // The fixed seed gives the same values on each run of a build, so a reported mismatch can be
    // reproduced.
    std::mt19937_64 random(20261218);
    for (int i = 0; i < 20000; ++i) {
        const double x = std::bit_cast<double>(random());
        // A pattern whose exponent bits are all ones is an infinity or a NaN; about one in 2048 is
        // dropped here.
        if (std::isfinite(x))
            values.push_back(x);
    }
    // From the smallest subnormal, 2^-1074, to the largest power of two a double holds; ldexp
    // gives each exactly.
    for (int e = -1074; e <= 1023; ++e)
        values.push_back(std::ldexp(1.0, e));
    // Thousandths from -1000 to 999.999: a remainder of 1234567 gives about 234.567.
    for (int i = 0; i < 20000; ++i)
        values.push_back(static_cast<double>(random() % 2000000) / 1000.0 - 1000.0);
    // Shifting by 11 leaves 53 bits, which a double holds exactly; the scale then runs from 2^-100
    // to 2^19.
    for (int i = 0; i < 5000; ++i)
        values.push_back(std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 120) - 100));
    // Decimals of 14 to 17 digits, 10^-25 to 10^25: either side of where a
    // product or quotient of two exact doubles stands in for strtod.
    for (int digits = 14; digits <= 17; ++digits) {
        // An exclusive bound: the remainder below has at most this many digits. Even 10^17 fits
        // the 64-bit integer, though beyond 2^53 the cast to double rounds.
        const auto top = static_cast<std::uint64_t>(std::pow(10.0, digits));
        for (int power = -25; power <= 25; ++power)
            for (int i = 0; i < 40; ++i)
                values.push_back(static_cast<double>(random() % top) * std::pow(10.0, power));
    }
    return values;
}

// The reference text. A negative precision picks the to_chars overload without one, which gives
// the shortest digits that read back.
std::string standardText(double value, chars_format format, int precision)
{
    // The longest texts asked for are fixed ones, some 330 characters: over 300 zeros before a
    // tiny value's digits, or 309 digits and six decimals for a huge one.
    char buffer[1200];
    const auto result = precision < 0 ? std::to_chars(buffer, buffer + sizeof buffer, value, format)
                                      : std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    // to_chars writes no terminating null, so the end pointer sets the length.
    return std::string(buffer, result.ptr);
}

TEST(FloatTextAgainstTheStandardLibrary, WritesTheSameDigits)
{
    if (!calc::floattext::usesFallback())
        GTEST_SKIP() << "this build converts with the standard library itself";
    int mismatches = 0;
    for (const double x : sweepValues()) {
        const std::string shortest = standardText(x, chars_format::fixed, -1);
        // The order of the && matters: the counter moves on a mismatch alone. The first ten are
        // printed, while later ones still count towards the final check.
        if (shortestFixed(x) != shortest && ++mismatches <= 10)
            ADD_FAILURE() << std::hexfloat << x << ": shortest fixed " << shortestFixed(x) << ", to_chars " << shortest;
        for (const auto &[format, precision] : {std::pair{chars_format::general, 12},
                                                {chars_format::general, 3},
                                                {chars_format::general, 10},
                                                {chars_format::scientific, 14},
                                                {chars_format::fixed, 1},
                                                {chars_format::fixed, 6}}) {
            const std::string expected = standardText(x, format, precision);
            if (write(x, format, precision) != expected && ++mismatches <= 10)
                ADD_FAILURE() << std::hexfloat << x << " precision " << precision << ": " << write(x, format, precision)
                              << ", to_chars " << expected;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(FloatTextAgainstTheStandardLibrary, ReadsAndRefusesTheSameTexts)
{
    if (!calc::floattext::usesFallback())
        GTEST_SKIP() << "this build converts with the standard library itself";
    // Texts built from the pieces a number is made of, good and bad.
    const char *const pieces[] = {"0",  "1",   "9",   "5",   "00", "123", ".",   "e",   "E", "-", "+", "e-",
                                  "e+", "308", "324", "400", " ",  "x",   "inf", "nan", "(", ")", "p"};
    std::mt19937_64 random(53);
    int mismatches = 0;
    for (int i = 0; i < 200000; ++i) {
        std::string text;
        // One to seven pieces joined: "1", "e-" and "324" make 1e-324, a range edge, while most
        // joins are malformed.
        for (auto n = random() % 7 + 1; n > 0; --n)
            text += pieces[random() % std::size(pieces)];
        double value = 0;
        const char *const last = text.data() + text.size();
        const auto [end, error] = std::from_chars(text.data(), last, value);
        // Both halves are needed: from_chars stops without an error at the first character it
        // cannot use, so "1x" reads as 1 with the x left over, and an out-of-range number is
        // consumed whole but sets the error.
        const bool accepted = error == std::errc{} && end == last;
        const std::optional<double> ours = read(text);
        // First both must accept or both refuse, and only then is the optional dereferenced.
        // Accepted values must match bit for bit, except that any two NaNs agree, whatever their
        // sign or payload.
        const bool same = ours.has_value() == accepted
                          && (!accepted || std::bit_cast<std::uint64_t>(*ours) == std::bit_cast<std::uint64_t>(value)
                              || (std::isnan(*ours) && std::isnan(value)));
        if (!same && ++mismatches <= 10)
            ADD_FAILURE() << '"' << text << "\": from_chars " << (accepted ? "reads " : "refuses ")
                          << (accepted ? std::to_string(value) : "") << ", fallback "
                          << (ours ? std::to_string(*ours) : "refuses");
    }
    // Every value written at 17 digits reads back; written shorter, it reads
    // as from_chars reads it.
    for (const double x : sweepValues()) {
        // Seventeen significant digits tell any two doubles apart, so x itself must come back.
        const std::string text = standardText(x, chars_format::general, 17);
        const std::optional<double> ours = read(text);
        if ((!ours || *ours != x) && ++mismatches <= 10)
            ADD_FAILURE() << text << " does not read back";
        for (const auto &[format, precision] : {std::pair{chars_format::fixed, -1},
                                                {chars_format::general, 12},
                                                {chars_format::scientific, 14},
                                                {chars_format::fixed, 3}}) {
            const std::string shorter = standardText(x, format, precision);
            double value = 0;
            std::from_chars(shorter.data(), shorter.data() + shorter.size(), value);
            // Judged against from_chars on the same text, not against x, because shortening loses
            // digits: 0.30000000000000004 at 12 digits is "0.3", another double.
            const std::optional<double> again = read(shorter);
            if ((!again || std::bit_cast<std::uint64_t>(*again) != std::bit_cast<std::uint64_t>(value))
                && ++mismatches <= 10)
                ADD_FAILURE() << shorter << ": from_chars " << value << ", fallback "
                              << (again ? std::to_string(*again) : "refuses");
        }
    }
    EXPECT_EQ(mismatches, 0);
}

#endif

} // namespace
