// The planning core's number work, shared by its parts and by nothing else:
// the precise type, the gamma and Poisson functions, exact decimals, the
// level's constants, and the outward search every figure uses.
#pragma once

#include "calc/mathmessages.h"
#include "calc/planning.h"

#include <boost/math/distributions/normal.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <boost/math/tools/roots.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <boost/multiprecision/cpp_int.hpp>
#include <boost/version.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

// Boost.Math fills its caches for each type it is used with in static
// initialisers, so that the first call from any thread finds them ready. For
// the 113-bit type that is about ten million instructions before main(), in
// every program that links the planning core, though most never plan in it
// (the calculator window until the report is opened). Those caches are
// function-local statics too, filled on first use instead.
namespace boost::math {
namespace detail {
template <class Policy>
struct igamma_initializer<vornaquist_precise::Precise, Policy> {
    static void force_instantiate() {}
};
template <class Policy>
struct lgamma_initializer<vornaquist_precise::Precise, Policy> {
    static void force_instantiate() {}
};
template <class Policy, class Tag>
struct erf_initializer<vornaquist_precise::Precise, Policy, Tag> {
    static void force_instantiate() {}
};
template <class Policy>
struct erf_inv_initializer<vornaquist_precise::Precise, Policy> {
    static void force_instantiate() {}
};
template <class Policy, class Tag>
struct expm1_initializer<vornaquist_precise::Precise, Policy, Tag> {
    static void force_instantiate() {}
};
template <class Policy, class Tag>
struct log1p_initializer<vornaquist_precise::Precise, Policy, Tag> {
    static void force_instantiate() {}
};
} // namespace detail
namespace lanczos {
template <class Lanczos>
struct lanczos_initializer<Lanczos, vornaquist_precise::Precise> {
    static void force_instantiate() {}
};
} // namespace lanczos
template <>
struct unchecked_factorial_initializer<vornaquist_precise::Precise> {
    static void force_instantiate() {}
};
namespace constants::detail {
template <const vornaquist_precise::Precise &(*F)()>
struct constant_initializer<vornaquist_precise::Precise, F> {
    static void force_instantiate() {}
};
} // namespace constants::detail
} // namespace boost::math

namespace calc::detail {

namespace mp = boost::multiprecision;

// IEEE quadruple precision in software (113 bits): enough to tell a ceiling
// apart for N up to 10^14 and more, and unlike double the same on every CPU
// and C library; Boost's Temme expansion for 113 bits fits it exactly. Only
// used where a double result lies too close to a whole number or a tie.
using Precise = vornaquist_precise::Precise;
using Rational = mp::cpp_rational;
using BigInt = mp::cpp_int;

// Errors in the special functions are programming errors here: the inputs
// are checked before any of them is called.
using Policy = boost::math::policies::policy<boost::math::policies::promote_double<false>>;

// A few roundings of doubles in closed forms stay far inside this; anything
// closer than it (relative to the terms) to a tie is decided again exactly
// or in Precise.
constexpr double kDoubleDoubt = 1e-13;
// Boost's double gamma quantiles are good to about ten ulps (their gamma
// functions to a few hundred at large shapes, which the slope of the
// distribution shrinks); the exact method doubts anything within this many
// ulps of its limits.
constexpr double kQuantileUlps = 256 * std::numeric_limits<double>::epsilon();

struct DesignEffectValue {
    std::uint64_t numerator = 10;   // value = numerator / denominator
    std::uint64_t denominator = 10; // a power of ten
    double value = 1.0;
};

// digits[.digits] from 1.0 to 9.5, or nullopt.
std::optional<DesignEffectValue> readDesignEffect(std::string_view text);

// A plain decimal as the exact fraction numerator / 10^k: digits[.digits]
// with at most 18 significant digits on each side of the point; nullopt
// for anything else.
struct ExactDecimal {
    BigInt numerator;
    BigInt denominator;
};
std::optional<ExactDecimal> readDecimal(std::string_view text);

inline Rational rationalOf(const ExactDecimal &d)
{
    return Rational(d.numerator, d.denominator);
}

inline Precise preciseOf(const Rational &r)
{
    return Precise(mp::numerator(r)) / Precise(mp::denominator(r));
}

const Precise &preciseZ(int level);
// α/2 in Precise.
Precise preciseTail(int level);
double alphaOf(int level);
void checkLevel(int level);

// Q(a, x) and P(a, x), the regularised incomplete gamma functions; Q(0, x)
// is 0 and P(0, x) is 1, the Poisson tails they stand for.
double upperGamma(double a, double x);
double lowerGamma(double a, double x);
// The gamma quantile at a lower-tail probability p, or at an upper-tail one
// when `upper`.
double gammaQuantile(double a, double p, bool upper = false);
Precise upperGamma(const Precise &a, const Precise &x);
// `tail` is p for the lower tail and 1 − p for the upper one.
Precise gammaQuantile(const Precise &a, const Precise &tail, bool upper);

// P(K <= k) for K ~ Poisson(mu); 0 for k < 0.
double poissonCdf(std::int64_t k, double mu);

#if BOOST_VERSION < 107600
template <int Bits>
using TemmeTag = boost::integral_constant<int, Bits>;
#else
template <int Bits>
using TemmeTag = std::integral_constant<int, Bits>;
#endif

// Past x = 1000 with a < x Boost sums an asymptotic series that near x ≈ a
// needs some √x terms: slow at the largest counts (milliseconds in Precise)
// and, in double, a few hundred ulps off. Temme's uniform expansion, Boost's
// own, is fast and accurate there; it holds where Boost itself uses it,
// σ²·a < 20 with σ = (x − a)/a, which covers every quantile taken here.
template <class T>
inline bool inTemmeZone(const T &a, const T &x)
{
    const T sigma = (x - a) / a;
    return x > 1000 && a > 200 && x > a && sigma * sigma * a < 20;
}

// The last k >= lowest at which a predicate that is true up to some k and
// false beyond holds, searched outward from a guess; lowest - 1 when none.
template <class Pred>
std::int64_t lastTrue(Pred pred, std::int64_t guess, std::int64_t lowest)
{
    std::int64_t good, bad;
    guess = std::max(guess, lowest);
    if (pred(guess)) {
        good = guess;
        std::int64_t step = 1;
        while (pred(good + step)) {
            good += step;
            step *= 2;
        }
        bad = good + step;
    } else {
        bad = guess;
        std::int64_t step = 1;
        for (;;) {
            if (bad - step < lowest) {
                if (!pred(lowest))
                    return lowest - 1;
                good = lowest;
                break;
            }
            if (pred(bad - step)) {
                good = bad - step;
                break;
            }
            bad -= step;
            step *= 2;
        }
    }
    while (bad - good > 1) {
        const std::int64_t mid = good + (bad - good) / 2;
        (pred(mid) ? good : bad) = mid;
    }
    return good;
}

} // namespace calc::detail
