#include "calc/extended.h"

#include "calc/floattext.h"

#include <cmath>
#include <limits>

namespace calc::detail {

Extended z95()
{
    static const Extended value = [] {
        Extended significand{std::uint64_t{0xFAE147AE147AE148u}};
        return boost::multiprecision::ldexp(significand, -63);
    }();
    return value;
}

double toDouble(const Extended &x)
{
    // Boost rounds the 64-bit significand to 53 bits, ties to even, before it
    // builds the double; every value here is far from the subnormal range.
    return x.convert_to<double>();
}

std::optional<std::int64_t> roundToInt64(const Extended &x)
{
    // 2^63 is the first magnitude outside int64 (bar -2^63 itself).
    static const Extended limit = boost::multiprecision::ldexp(Extended{1}, 63);
    if (!boost::multiprecision::isfinite(x))
        return std::nullopt;
    const Extended lower = boost::multiprecision::floor(x);
    if (lower >= limit || lower < -limit)
        return std::nullopt;
    // |x| < 2^63 with a 64-bit significand: x - floor(x) is exact.
    const Extended fraction = x - lower;
    const Extended half{0.5};
    auto n = lower.convert_to<std::int64_t>();
    if (fraction > half || (fraction == half && (n & 1) != 0)) {
        if (n == std::numeric_limits<std::int64_t>::max())
            return std::nullopt;
        ++n;
    }
    return n;
}

std::optional<double> parseDecimal(std::string_view text)
{
    const std::optional<double> value = floattext::read(text);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

} // namespace calc::detail
