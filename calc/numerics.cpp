#include "calc/numerics.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace calc::detail {

std::optional<DesignEffectValue> readDesignEffect(std::string_view text)
{
    std::size_t point = text.find('.');
    std::string_view whole = text.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    if (whole.empty() || (point != std::string_view::npos && fraction.empty()))
        return std::nullopt;
    const auto allDigits = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!allDigits(whole) || !allDigits(fraction))
        return std::nullopt;
    while (whole.size() > 1 && whole.front() == '0')
        whole.remove_prefix(1);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.remove_suffix(1);
    // 1 digit before the point and at most 18 after keep the scaled value in
    // 64 bits.
    if (whole.size() > 1 || fraction.size() > 18)
        return std::nullopt;
    DesignEffectValue d;
    d.numerator = static_cast<std::uint64_t>(whole.front() - '0');
    d.denominator = 1;
    for (char c : fraction) {
        d.numerator = d.numerator * 10 + static_cast<std::uint64_t>(c - '0');
        d.denominator *= 10;
    }
    // 1.0 <= value <= 9.5
    if (d.numerator < d.denominator || d.numerator * 2 > d.denominator * 19)
        return std::nullopt;
    d.value = static_cast<double>(d.numerator) / static_cast<double>(d.denominator);
    return d;
}

std::optional<ExactDecimal> readDecimal(std::string_view text)
{
    const std::size_t point = text.find('.');
    std::string_view whole = text.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    const auto allDigits = [](std::string_view s) {
        return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!allDigits(whole) || (point != std::string_view::npos && !allDigits(fraction)))
        return std::nullopt;
    whole.remove_prefix(std::min(whole.find_first_not_of('0'), whole.size()));
    while (!fraction.empty() && fraction.back() == '0')
        fraction.remove_suffix(1);
    if (whole.size() > 18 || fraction.size() > 18)
        return std::nullopt;
    ExactDecimal d{0, 1};
    for (const char c : whole)
        d.numerator = d.numerator * 10 + (c - '0');
    for (const char c : fraction) {
        d.numerator = d.numerator * 10 + (c - '0');
        d.denominator *= 10;
    }
    return d;
}

namespace {

// (high·2^64 + low)·2^exponent, exactly.
Precise significand113(std::uint64_t high, std::uint64_t low, int exponent)
{
    return ldexp(ldexp(Precise(high), 64) + Precise(low), exponent);
}

} // namespace

const Precise &preciseZ(int level)
{
    // The normal quantiles at the exact fractions 95/100 and 995/1000 (the
    // double nearest 0.95 is below it, and its quantile two ulps below the
    // true z) as Boost.Math gives them in Precise, written out: its inverse
    // error function at 113 bits is a tenth of the WebAssembly module, for
    // two numbers. tests/calc checks them against Boost's.
    static const Precise z90 = significand113(0x1a515209676abu, 0xd5ae9f6ffb7634aeu, -112);
    static const Precise z95 = Precise(196) / 100;
    static const Precise z99 = significand113(0x149b4c64d6916u, 0x0d938f5d0eb3736au, -111);
    return level == 90 ? z90 : level == 99 ? z99 : z95;
}

// α/2 in Precise.
Precise preciseTail(int level)
{
    return Precise(level == 90 ? 5 : level == 95 ? 25 : 5) / (level == 95 ? 1000 : level == 90 ? 100 : 1000);
}

double alphaOf(int level)
{
    return level == 90 ? 0.10 : level == 95 ? 0.05 : 0.01;
}

void checkLevel(int level)
{
    if (level != 90 && level != 95 && level != 99)
        throw std::invalid_argument("level: " + std::to_string(level) + " is not 90, 95 or 99");
}

// Q(a, x) in Precise; Temme's expansion for up to 113 bits.
Precise upperGamma(const Precise &a, const Precise &x)
{
    if (inTemmeZone(a, x))
        return boost::math::detail::igamma_temme_large(a, x, boost::math::policies::policy<>(),
                                                       static_cast<const TemmeTag<113> *>(nullptr));
    return boost::math::gamma_q(a, x);
}

// The quantile in Precise. Boost's own inversion at this precision is slow
// at large shapes; one Newton step on the incomplete gamma
// function from the double quantile squares its relative error (1e-13 at
// worst) to far below Precise's own. `tail` is p for the lower tail and 1 − p
// for the upper one, so that neither loses digits.
Precise gammaQuantile(const Precise &a, const Precise &tail, bool upper)
{
    const double start = gammaQuantile(static_cast<double>(a), static_cast<double>(tail), upper);
    if (start == 0)
        return Precise(0);
    const Precise x = start;
    const Precise miss = upper ? Precise(tail - upperGamma(a, x)) : Precise(boost::math::gamma_p(a, x) - tail);
    return x - miss / boost::math::gamma_p_derivative(a, x);
}

} // namespace calc::detail
