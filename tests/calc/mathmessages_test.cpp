// Boost's error messages write their values without streams in the core;
// a stream with Boost's own precision is the reference.
#include "calc/mathmessages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vornaquist_precise::Extended;
using vornaquist_precise::Precise;

// What Boost.Math's own prec_format writes: the value on a default stream
// at the type's digits plus two.
template <class T>
std::string streamed(const T &value)
{
    std::stringstream ss;
    // The factor 30103 / 100000 stands for log10(2) in whole-number arithmetic, and the division
    // drops the fraction. For double, 53 * 30103 / 100000 is 15, so the stream writes 17 digits;
    // for float, 24 bits give 7, so 9.
    ss << std::setprecision(static_cast<int>(2 + (std::numeric_limits<T>::digits * 30103UL) / 100000UL)) << value;
    return ss.str();
}

// Compares text, not numbers, so a different exponent form or a lost sign of zero fails too. The
// loop goes on after a mismatch and reports each failing value.
template <class T>
void expectAsStreamed(const std::vector<T> &values)
{
    for (const T &value : values)
        EXPECT_EQ(boost::math::policies::detail::prec_format(value), streamed(value)) << streamed(value);
}

const std::vector<double> kDoubles = {0.0,
                                      -0.0,
                                      1.0,
                                      -2.5,
                                      0.1,
                                      1.0 / 3,
                                      1e-5,
                                      123456789012345678.0,
                                      1e300,
                                      std::numeric_limits<double>::denorm_min(),
                                      std::numeric_limits<double>::max(),
                                      std::numeric_limits<double>::infinity(),
                                      -std::numeric_limits<double>::infinity()};

TEST(MathMessages, FloatingValuesAsAStreamWritesThem)
{
    expectAsStreamed(kDoubles);
    std::vector<float> floats;
    std::vector<long double> longs;
    for (double d : kDoubles) {
        floats.push_back(static_cast<float>(d));
        // Widened before the division, so that the quotient fills whatever extra digits long
        // double has.
        longs.push_back(static_cast<long double>(d) / 3);
    }
    expectAsStreamed(floats);
    expectAsStreamed(longs);
}

TEST(MathMessages, MultiprecisionValuesAsAStreamWritesThem)
{
    std::vector<Precise> precise;
    std::vector<Extended> extended;
    for (double d : kDoubles) {
        // A seventh has no finite binary expansion, so dividing in the wide type fills digits no
        // double could hold; zeros and infinities pass through unchanged.
        precise.push_back(Precise(d) / 7);
        extended.push_back(Extended(d) / 7);
    }
    precise.push_back(Precise(196) / 100);
    // About 10^-6021, far under the smallest double, so the decimal exponent has four digits. The
    // Extended value below does the same upwards, near 10^4817.
    precise.push_back(ldexp(Precise(1), -20000));
    extended.push_back(ldexp(Extended(3), 16000));
    expectAsStreamed(precise);
    expectAsStreamed(extended);
}

TEST(MathMessages, IntegersAsAStreamWritesThem)
{
    // The minimum is the edge case: its magnitude is one more than the maximum, so it cannot be
    // negated within long long.
    for (long long n :
         {0LL, 7LL, -42LL, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max()}) {
        std::ostringstream ss;
        ss << n;
        EXPECT_EQ(boost::lexical_cast<std::string>(n), ss.str());
    }
    for (unsigned long long n : {0ULL, 10ULL, std::numeric_limits<unsigned long long>::max()}) {
        std::ostringstream ss;
        ss << n;
        EXPECT_EQ(boost::lexical_cast<std::string>(n), ss.str());
    }
}

} // namespace
