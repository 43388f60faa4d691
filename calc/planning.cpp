#include "calc/planning.h"

#include "calc/samplesize.h"

#include <boost/math/distributions/normal.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <boost/math/tools/roots.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <boost/multiprecision/cpp_int.hpp>

#include <boost/version.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

namespace vornaquist_precise {
namespace mp = boost::multiprecision;
using Precise = mp::number<mp::cpp_bin_float<113, mp::digit_base_2>, mp::et_off>;
} // namespace vornaquist_precise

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

namespace calc {

namespace {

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

// A follow-up or loss text as the exact fraction numerator / 10^k:
// digits[.digits] with at most 18 significant digits on each side of the
// point.
struct ExactDecimal {
    BigInt numerator;
    BigInt denominator;
};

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

ExactDecimal followUpValue(std::string_view text)
{
    const auto d = readDecimal(text);
    if (!d || d->numerator == 0)
        throw std::invalid_argument("follow-up: \"" + std::string(text)
                                    + "\" is not a plain decimal above 0 such as 5 or 2.5");
    return *d;
}

ExactDecimal lossValue(std::string_view text)
{
    const auto d = readDecimal(text);
    if (!d || d->numerator >= d->denominator)
        throw std::invalid_argument("loss: \"" + std::string(text)
                                    + "\" is not a plain decimal from 0 to below 1 such as 0.1");
    return *d;
}

const Precise &preciseZ(int level)
{
    // The probabilities as exact fractions: the double nearest 0.95 is below
    // it, and its quantile two ulps below the true z.
    static const Precise z90 = boost::math::quantile(boost::math::normal_distribution<Precise>(), Precise(95) / 100);
    static const Precise z95 = Precise(196) / 100;
    static const Precise z99 = boost::math::quantile(boost::math::normal_distribution<Precise>(), Precise(995) / 1000);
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
bool inTemmeZone(const T &a, const T &x)
{
    const T sigma = (x - a) / a;
    return x > 1000 && a > 200 && x > a && sigma * sigma * a < 20;
}

// Q(a, x), the upper regularised incomplete gamma function.
double upperGamma(double a, double x)
{
    if (inTemmeZone(a, x))
        return boost::math::detail::igamma_temme_large(a, x, Policy(), static_cast<const TemmeTag<53> *>(nullptr));
    return boost::math::gamma_q(a, x, Policy());
}

double lowerGamma(double a, double x)
{
    if (inTemmeZone(a, x))
        return 1 - upperGamma(a, x);
    return boost::math::gamma_p(a, x, Policy());
}

// The gamma quantile at a lower-tail probability p, or at an upper-tail one
// when `upper`. Boost's inversion evaluates the slow series above; for large
// shapes Newton's method on the functions above, from the Wilson–Hilferty
// approximation (good to about 1e-5 there), reaches full precision in three
// steps.
double gammaQuantile(double a, double p, bool upper = false)
{
    if (a <= 200)
        return upper ? boost::math::gamma_q_inv(a, p, Policy()) : boost::math::gamma_p_inv(a, p, Policy());
    const double z = boost::math::quantile(boost::math::normal_distribution<double, Policy>(), upper ? 1 - p : p);
    const double c = 1 / (9 * a);
    const double start = a * std::pow(1 - c + z * std::sqrt(c), 3);
    const auto f = [&](double x) {
        const double density = boost::math::gamma_p_derivative(a, x, Policy());
        return upper ? std::make_pair(upperGamma(a, x) - p, -density) : std::make_pair(lowerGamma(a, x) - p, density);
    };
    std::uintmax_t iterations = 50;
    return boost::math::tools::newton_raphson_iterate(f, start, start * 0.99, start * 1.01,
                                                      std::numeric_limits<double>::digits - 2, iterations);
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

// P(K <= k) for K ~ Poisson(mu); 0 for k < 0.
double poissonCdf(std::int64_t k, double mu)
{
    if (k < 0)
        return 0.0;
    return upperGamma(static_cast<double>(k) + 1.0, mu);
}

// Everything one method needs about one set of inputs. A person-time T
// stands for the effective count mu(T) = c·T and the accepted half-width in
// count units w(T) = r·mu(T); both are exact rationals of T.
class Planner
{
public:
    Planner(const PlanInputs &in, Method method);

    double mu(std::int64_t t) const { return c_ * static_cast<double>(t); }
    Rational muExact(std::int64_t t) const { return Rational(BigInt(in_.events) * t * de_.denominator, scale_); }
    Rational wExact(std::int64_t t) const { return Rational(BigInt(in_.error) * t * de_.denominator, scale_); }

    std::int64_t n() const;
    Delivery deliver(std::int64_t t) const;
    // The method's interval at the effective count of T, in the inputs' units.
    Interval expectedLimits(std::int64_t t) const;
    std::int64_t assuranceN(double q) const;
    double coverage(std::int64_t t) const;
    // e at T: the half-width around the count mu(T) in the inputs' units.
    double personTimeError(std::int64_t t) const;

private:
    double halfWidth(double k) const { return calc::halfWidth(method_, k, in_.level); }
    Precise exactHalfWidth(std::int64_t k) const;
    Precise exactHalfWidthUncached(std::int64_t k) const;
    // The last few exact half-widths in Precise: the assurance walk asks for
    // the same counts again and again.
    mutable std::array<std::pair<std::int64_t, Precise>, 8> halfWidthCache_{};
    mutable std::size_t halfWidthCacheNext_ = 0;

    // sign(a0 + a1·z² − z·√(k + b·z²)), exactly; `approx` and `scale` are its
    // double value and the size of its largest term.
    int signOfZRoot(const Rational &a0, int a1Num, int a1Den, std::int64_t k, int bNum, int bDen, double approx,
                    double scale) const;

    bool acceptable(std::int64_t k, std::int64_t t) const;   // hw(k) <= w(t)
    bool upperReaches(std::int64_t k, std::int64_t t) const; // upper(k) >= mu(t)
    bool lowerReaches(std::int64_t k, std::int64_t t) const; // lower(k) <= mu(t)

    std::int64_t largestAcceptable(std::int64_t t) const; // -1 when none
    std::int64_t firstPersonTime(std::int64_t k) const;   // first T with k acceptable
    double assurance(std::int64_t t) const;
    double exactCount() const;
    // The normal interval is [0, 0] at no event: a width of zero, which
    // never meets the precision however small the planned width.
    bool zeroWidthAtZero() const { return method_ == Method::Normal; }

    PlanInputs in_;
    Method method_;
    DesignEffectValue de_;
    double z_;
    double alpha_;
    double c_;     // mu per unit of person-time
    double r_;     // error / events: w = r·mu
    BigInt scale_; // denominator · design effect numerator
};

Planner::Planner(const PlanInputs &in, Method method) : in_(in), method_(method)
{
    if (in.events < 1 || in.events > kPlanEventsMax)
        throw std::invalid_argument("events: " + std::to_string(in.events) + " is outside 1 to "
                                    + std::to_string(kPlanEventsMax));
    if (in.error < 1 || in.error > kPlanErrorMax)
        throw std::invalid_argument("error: " + std::to_string(in.error) + " is outside 1 to "
                                    + std::to_string(kPlanErrorMax));
    if (in.denominator < 1)
        throw std::invalid_argument("denominator: " + std::to_string(in.denominator) + " is outside 1 to 2147483647");
    checkLevel(in.level);
    const auto d = readDesignEffect(in.designEffect);
    if (!d)
        throw std::invalid_argument("design effect: \"" + in.designEffect
                                    + "\" is not a plain decimal from 1.0 to 9.5");
    de_ = *d;
    z_ = planningZ(in.level);
    alpha_ = alphaOf(in.level);
    c_ = static_cast<double>(in.events) / (static_cast<double>(in.denominator) * de_.value);
    r_ = static_cast<double>(in.error) / static_cast<double>(in.events);
    scale_ = BigInt(in.denominator) * de_.numerator;
}

Precise Planner::exactHalfWidth(std::int64_t k) const
{
    for (const auto &[count, value] : halfWidthCache_)
        if (count == k + 1)
            return value;
    Precise value = exactHalfWidthUncached(k);
    halfWidthCache_[halfWidthCacheNext_] = {k + 1, value};
    halfWidthCacheNext_ = (halfWidthCacheNext_ + 1) % halfWidthCache_.size();
    return value;
}

Precise Planner::exactHalfWidthUncached(std::int64_t k) const
{
    const Precise tail = preciseTail(in_.level);
    const Precise upper = gammaQuantile(Precise(k + 1), tail, true);
    const Precise lower = k == 0 ? Precise(0) : gammaQuantile(Precise(k), tail, false);
    return (upper - lower) / 2;
}

int Planner::signOfZRoot(const Rational &a0, int a1Num, int a1Den, std::int64_t k, int bNum, int bDen, double approx,
                         double scale) const
{
    if (std::abs(approx) > kDoubleDoubt * scale)
        return approx > 0 ? 1 : -1;
    if (in_.level == 95) {
        // z = 49/25: everything is rational, and ties can really happen.
        const Rational z(49, 25);
        const Rational z2 = z * z;
        const Rational left = a0 + Rational(a1Num, a1Den) * z2;
        const Rational radicand = Rational(k) + Rational(bNum, bDen) * z2;
        if (left < 0)
            return -1;
        const Rational diff = left * left - z2 * radicand;
        return diff > 0 ? 1 : diff < 0 ? -1 : 0;
    }
    const Precise &z = preciseZ(in_.level);
    const Precise left = Precise(mp::numerator(a0)) / Precise(mp::denominator(a0)) + Precise(a1Num) / a1Den * z * z;
    const Precise root = z * sqrt(Precise(k) + Precise(bNum) / bDen * z * z);
    const Precise diff = left - root;
    return diff > 0 ? 1 : diff < 0 ? -1 : 0;
}

bool Planner::acceptable(std::int64_t k, std::int64_t t) const
{
    const double w = r_ * mu(t);
    const double hw = halfWidth(static_cast<double>(k));
    switch (method_) {
    case Method::Normal: return signOfZRoot(wExact(t), 0, 1, k, 0, 1, w - hw, w + hw) >= 0;
    case Method::Score: return signOfZRoot(wExact(t), 0, 1, k, 1, 4, w - hw, w + hw) >= 0;
    case Method::Exact: break;
    }
    if (std::abs(w - hw) > kQuantileUlps * (static_cast<double>(k) + 1 + hw) + kDoubleDoubt * w)
        return hw <= w;
    const Rational wr = wExact(t);
    return exactHalfWidth(k) <= Precise(mp::numerator(wr)) / Precise(mp::denominator(wr));
}

bool Planner::upperReaches(std::int64_t k, std::int64_t t) const
{
    const double m = mu(t);
    const double kd = static_cast<double>(k);
    switch (method_) {
    case Method::Normal: {
        const double root = z_ * std::sqrt(kd);
        return signOfZRoot(muExact(t) - k, 0, 1, k, 0, 1, m - kd - root, m + kd + root) <= 0;
    }
    case Method::Score: {
        const double half = z_ * z_ / 2;
        const double root = z_ * std::sqrt(kd + z_ * z_ / 4);
        return signOfZRoot(muExact(t) - k, -1, 2, k, 1, 4, m - kd - half - root, m + kd + half + root) <= 0;
    }
    case Method::Exact: break;
    }
    // G⁻¹(k + 1, 1 − α/2) >= mu  <=>  P(Poisson(mu) <= k) >= α/2; no ties at a
    // rational mu.
    return poissonCdf(k, m) >= alpha_ / 2;
}

bool Planner::lowerReaches(std::int64_t k, std::int64_t t) const
{
    const double m = mu(t);
    const double kd = static_cast<double>(k);
    switch (method_) {
    case Method::Normal: {
        const double root = z_ * std::sqrt(kd);
        return signOfZRoot(Rational(k) - muExact(t), 0, 1, k, 0, 1, kd - m - root, m + kd + root) <= 0;
    }
    case Method::Score: {
        const double half = z_ * z_ / 2;
        const double root = z_ * std::sqrt(kd + z_ * z_ / 4);
        return signOfZRoot(Rational(k) - muExact(t), 1, 2, k, 1, 4, kd + half - m - root, m + kd + half + root) <= 0;
    }
    case Method::Exact: break;
    }
    // G⁻¹(k, α/2) <= mu  <=>  P(Poisson(mu) >= k) >= α/2.
    return k == 0 || lowerGamma(static_cast<double>(k), m) >= alpha_ / 2;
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

std::int64_t Planner::largestAcceptable(std::int64_t t) const
{
    const double w = r_ * mu(t);
    double guess = (w / z_) * (w / z_);
    if (method_ != Method::Normal)
        guess -= z_ * z_ / 4;
    guess = std::clamp(guess, 0.0, 9.0e15);
    return lastTrue([&](std::int64_t k) { return acceptable(k, t); }, static_cast<std::int64_t>(guess), 0);
}

std::int64_t Planner::firstPersonTime(std::int64_t k) const
{
    const double guess = std::clamp(halfWidth(static_cast<double>(k)) / (r_ * c_), 1.0, 9.0e15);
    // acceptable(k, t) is false up to some t and true beyond.
    return 1 + lastTrue([&](std::int64_t t) { return !acceptable(k, t); }, static_cast<std::int64_t>(guess), 1);
}

double Planner::coverage(std::int64_t t) const
{
    const double m = mu(t);
    // upper(k) >= mu from some k on, lower(k) <= mu up to some k; both ends
    // lie near m -+ z·sqrt(m). Searching from there keeps the exact method's
    // tail probabilities where Boost's incomplete gamma has its asymptotic
    // form; a probe some 4.5 standard deviations out costs a long series at
    // large counts.
    const double spread = z_ * std::sqrt(m);
    const std::int64_t from = 1
                              + lastTrue([&](std::int64_t k) { return !upperReaches(k, t); },
                                         static_cast<std::int64_t>(std::max(0.0, m - spread)), 0);
    const std::int64_t to =
        lastTrue([&](std::int64_t k) { return lowerReaches(k, t); }, static_cast<std::int64_t>(m + spread), 0);
    if (to < from)
        return 0.0;
    const double covered = poissonCdf(to, m) - poissonCdf(from - 1, m);
    return std::clamp(covered, 0.0, 1.0);
}

double Planner::assurance(std::int64_t t) const
{
    const std::int64_t k = largestAcceptable(t);
    const double m = mu(t);
    if (!zeroWidthAtZero())
        return poissonCdf(k, m);
    if (k < 1)
        return 0.0;
    // P(1 <= K <= k) = P(K >= 1) − P(K > k), without the cancellation of
    // P(K <= k) − P(K = 0) at small means.
    return std::clamp(-std::expm1(-m) - lowerGamma(static_cast<double>(k) + 1, m), 0.0, 1.0);
}

Interval Planner::expectedLimits(std::int64_t t) const
{
    const double x = mu(t);
    Interval count = interval(method_, x, in_.level);
    // A rate is never below 0: the normal interval's lower limit is cut
    // there, and written √x(√x − z) so that at x = z² it is 0, not a
    // rounding's 1e-16.
    if (method_ == Method::Normal)
        count.lower = std::max(0.0, std::sqrt(x) * (std::sqrt(x) - z_));
    // D·d/T, the count's scale in the inputs' units.
    const double scale = static_cast<double>(in_.denominator) * de_.value / static_cast<double>(t);
    return {count.lower * scale, count.upper * scale};
}

Delivery Planner::deliver(std::int64_t t) const
{
    Delivery d;
    d.expectedEvents = static_cast<double>(in_.events) * static_cast<double>(t) / in_.denominator;
    d.effectiveEvents = mu(t);
    d.pZero = std::exp(-mu(t));
    d.coverage = coverage(t);
    d.assurance = assurance(t);
    const Interval limits = expectedLimits(t);
    d.expectedLower = limits.lower;
    d.expectedUpper = limits.upper;
    return d;
}

double Planner::personTimeError(std::int64_t t) const
{
    // In Precise from the exact count, so that the double returned holds
    // all its digits: the exact limits lie far apart from each other only
    // at small counts, and each is good to some 30 digits.
    const Rational x = muExact(t);
    const Precise count = Precise(mp::numerator(x)) / Precise(mp::denominator(x));
    const Precise &z = preciseZ(in_.level);
    Precise hw;
    switch (method_) {
    case Method::Normal: hw = z * sqrt(count); break;
    case Method::Score: hw = z * sqrt(count + z * z / 4); break;
    case Method::Exact: {
        const Precise tail = preciseTail(in_.level);
        hw = (gammaQuantile(count + 1, tail, true) - gammaQuantile(count, tail, false)) / 2;
        break;
    }
    }
    // e = hw·D·d/T, with D·d = scale_ / D's denominator.
    return static_cast<double>(hw * Precise(scale_) / (Precise(de_.denominator) * Precise(t)));
}

// The exact method's effective count x: hw(x) = r·x at the real x.
double Planner::exactCount() const
{
    const auto f = [&](double x) { return halfWidth(x) - r_ * x; };
    // The score interval's count is a close first guess.
    const double score = z_ * z_ * (1 + std::sqrt(1 + r_ * r_)) / (2 * r_ * r_);
    double lo = score / 2, hi = score * 2 + 1;
    while (f(lo) <= 0)
        lo /= 2;
    while (f(hi) >= 0)
        hi *= 2;
    std::uintmax_t iterations = 200;
    const auto bracket = boost::math::tools::toms748_solve(f, lo, hi, boost::math::tools::eps_tolerance<double>(52),
                                                           iterations, Policy());
    return (bracket.first + bracket.second) / 2;
}

// The smallest whole number at or above y, known to within `doubt`, or
// nullopt when y is too close to a whole number to tell.
std::optional<std::int64_t> certainCeiling(double y, double doubt)
{
    if (std::abs(y - std::round(y)) <= doubt)
        return std::nullopt;
    return static_cast<std::int64_t>(std::ceil(y));
}

std::int64_t ceilingOf(const Precise &y)
{
    return static_cast<std::int64_t>(ceil(y));
}

std::int64_t Planner::n() const
{
    const std::int64_t p = in_.events, e = in_.error, d = in_.denominator;
    const Precise designEffect = Precise(de_.numerator) / Precise(de_.denominator);
    switch (method_) {
    case Method::Normal: {
        if (in_.level == 95) {
            // 1.96² = 38416/10000: the person-time is rational.
            const BigInt num = BigInt(38416) * p * d * de_.numerator;
            const BigInt den = BigInt(10000) * de_.denominator * e * e;
            return std::max<std::int64_t>(1, static_cast<std::int64_t>((num + den - 1) / den));
        }
        const Precise &z = preciseZ(in_.level);
        return std::max<std::int64_t>(1, ceilingOf(z * z * p * d * designEffect / (e * e)));
    }
    case Method::Score: {
        const std::int64_t s2 = p * p + e * e;
        const auto s = static_cast<std::int64_t>(std::llround(std::sqrt(static_cast<double>(s2))));
        if (in_.level == 95 && s * s == s2) {
            // A rational person-time that may be a whole number exactly.
            const BigInt num = BigInt(38416) * d * de_.numerator * (p + s);
            const BigInt den = BigInt(10000) * de_.denominator * 2 * e * e;
            return static_cast<std::int64_t>((num + den - 1) / den);
        }
        const Precise &z = preciseZ(in_.level);
        return ceilingOf(z * z * d * designEffect * (p + sqrt(Precise(s2))) / (2 * e * e));
    }
    case Method::Exact: break;
    }
    const double x = exactCount();
    const double y = x * static_cast<double>(d) * de_.value / static_cast<double>(p);
    // hw(x) carries the quantiles' absolute error, about x + 1 times
    // kQuantileUlps; x, where hw(x) ≈ r·x and hw grows like √x, twice that
    // relative to hw.
    const double hw = halfWidth(x);
    if (const auto certain = certainCeiling(y, y * (2 * kQuantileUlps * (x + 1 + hw) / hw + kDoubleDoubt)))
        return *certain;
    // Newton steps in Precise from the double root, with the double slope
    // (good to about 1e-6): each shrinks the root's error a millionfold, and
    // a second is taken only when the first leaves y near a whole number.
    const double step = x * 1e-6;
    const double slope = (halfWidth(x + step) - halfWidth(x - step)) / (2 * step) - r_;
    const Precise tail = preciseTail(in_.level);
    Precise xp = x, yp;
    for (int i = 0; i < 2; ++i) {
        const Precise hwp = (gammaQuantile(xp + 1, tail, true) - gammaQuantile(xp, tail, false)) / 2;
        xp -= (hwp - Precise(e) / p * xp) / slope;
        yp = xp * d * designEffect / p;
        if (abs(yp - round(yp)) > Precise(1e-3))
            break;
    }
    return ceilingOf(yp);
}

std::int64_t Planner::assuranceN(double q) const
{
    // Within a stretch of T where the largest acceptable count K is fixed,
    // P(K' <= K; mu) falls as T grows. Without the count 0 (the normal
    // method), P(1 <= K' <= K; mu) has the slope e^(−mu)·(1 − mu^K/K!): it
    // rises, then falls, so on a stretch it is least at one of its ends.
    // mu lies in [hw(K)/r, hw(K + 1)/r) on the stretch, so bound(K) is a
    // floor of it there. bound(K) climbs to 1, so past the last K where it
    // is below q every T passes.
    const auto bound = [&](std::int64_t k) {
        double floor = poissonCdf(k, halfWidth(static_cast<double>(k + 1)) / r_);
        if (zeroWidthAtZero())
            floor -= std::exp(-halfWidth(static_cast<double>(k)) / r_);
        return floor;
    };
    const double planned = std::max(1.0, z_ * z_ / (r_ * r_));
    std::int64_t high = static_cast<std::int64_t>(planned) + 1;
    while (bound(high) < q)
        high *= 2;
    const std::int64_t lastLow = lastTrue([&](std::int64_t k) { return bound(k) < q; }, high / 2, 0);
    // One stretch more as a margin for the doubles in bound(): the walk
    // below checks the floor of every stretch it passes exactly.
    const std::int64_t start = lastLow + 2;

    // Walk the stretches down from there, checking each stretch's ends,
    // until one falls below q.
    std::int64_t t = firstPersonTime(start) - 1;
    while (t >= 1) {
        const std::int64_t k = largestAcceptable(t);
        if (k < 0 || assurance(t) < q)
            return t + 1;
        const std::int64_t first = firstPersonTime(k);
        if (zeroWidthAtZero() && assurance(first) < q) {
            // The chance rises through q inside this stretch and stays
            // above it to the stretch's end: bisect for where.
            std::int64_t below = first, above = t;
            while (above - below > 1) {
                const std::int64_t mid = below + (above - below) / 2;
                (assurance(mid) < q ? below : above) = mid;
            }
            return above;
        }
        t = first - 1;
    }
    return 1;
}

std::string significantDigits(double value, int digits)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    return std::string(buffer, result.ptr);
}

// 0.894007 -> "89.4%"
std::string percentWithOneDecimal(double share)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, share * 100, std::chars_format::fixed, 1);
    return std::string(buffer, result.ptr) + "%";
}

// Enough to tell a count just past a limit from the limit.
std::string tenDigits(double value)
{
    return significantDigits(value, 10);
}

// Three significant digits, trailing zeros kept, whole from 100 up:
// 3.8416 -> "3.84", 10 -> "10.0", 0.0262 -> "0.0262", 384.16 -> "384".
std::string eventsFigure(double value)
{
    if (!(value > 0))
        return "0";
    const std::string digits = significantDigits(value, 3);
    double rounded = value;
    std::from_chars(digits.data(), digits.data() + digits.size(), rounded);
    const int decimals = std::max(0, 2 - static_cast<int>(std::floor(std::log10(rounded))));
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

// "5.04 events", or at a design effect above 1
// "3.84 effective events (36.5 events at design effect 9.5)".
std::string eventsWords(double expected, double effective, const std::string &designEffect)
{
    if (planningDesignEffect(designEffect) == 1.0)
        return eventsFigure(effective) + " events";
    return eventsFigure(effective) + " effective events (" + eventsFigure(expected) + " events at design effect "
           + designEffect + ")";
}

// What matters for a plan analysed by `method`, at `where` ("the exact N",
// "this person-time"): few effective events, and coverage more than one
// point under the level.
std::vector<std::string> notesFor(const PlanInputs &in, double expected, double effective, double coverage,
                                  const std::string &where)
{
    std::vector<std::string> notes;
    const std::string method(methodName(in.analysis));
    if (effective < 10)
        notes.push_back("At " + where + " only " + eventsWords(expected, effective, in.designEffect)
                        + " are expected, fewer than 10: a rate from so few events is imprecise, and the normal "
                          "approximation to its count does not hold.");
    if (coverage < in.level / 100.0 - 0.01)
        notes.push_back("The " + method + " interval covers the rate with probability "
                        + percentWithOneDecimal(coverage) + " at " + where + ", more than one point under its "
                        + std::to_string(in.level) + "% level.");
    return notes;
}

// The planning inputs with the error left out of the check: what a person-
// time delivers does not depend on it.
PlanInputs withoutError(PlanInputs inputs)
{
    inputs.error = 1;
    return inputs;
}

void checkPersonTime(const PlanInputs &in, std::int64_t personTime)
{
    if (personTime < 1 || personTime > kPersonTimeMax)
        throw std::invalid_argument("person-time: " + std::to_string(personTime) + " is outside 1 to 1000000000000000");
    // The count λT/D, from doubles: a hair either side of the limit does
    // not matter.
    const double count = static_cast<double>(in.events) * static_cast<double>(personTime)
                         / (static_cast<double>(in.denominator) * planningDesignEffect(in.designEffect));
    if (count > kPersonTimeCountMax)
        throw std::invalid_argument("person-time: " + std::to_string(personTime) + " at " + std::to_string(in.events)
                                    + " per " + std::to_string(in.denominator) + " and design effect " + in.designEffect
                                    + " expects " + tenDigits(count)
                                    + " events, more than 1e+10; give a shorter person-time");
}

} // namespace

std::optional<Method> methodFromName(std::string_view name)
{
    for (const Method m : kMethods)
        if (methodName(m) == name)
            return m;
    return std::nullopt;
}

const MethodPlan &analysisPlan(const Plan &plan)
{
    return plan.methods[static_cast<std::size_t>(plan.inputs.analysis)];
}

std::string_view methodName(Method method)
{
    switch (method) {
    case Method::Normal: return "normal";
    case Method::Score: return "score";
    case Method::Exact: return "exact";
    }
    return "";
}

double planningZ(int level)
{
    checkLevel(level);
    return level == 90 ? 1.6448536269514726 : level == 95 ? 1.96 : 2.5758293035489008;
}

Interval interval(Method method, double k, int level)
{
    const double z = planningZ(level);
    if (!(k >= 0) || !std::isfinite(k))
        throw std::invalid_argument("count: must be a finite number at least 0");
    switch (method) {
    case Method::Normal: {
        const double root = z * std::sqrt(k);
        return {k - root, k + root};
    }
    case Method::Score: {
        const double centre = k + z * z / 2;
        const double root = z * std::sqrt(k + z * z / 4);
        return {centre - root, centre + root};
    }
    case Method::Exact: break;
    }
    const double alpha = alphaOf(level);
    return {k > 0 ? gammaQuantile(k, alpha / 2) : 0.0, gammaQuantile(k + 1, alpha / 2, true)};
}

double halfWidth(Method method, double k, int level)
{
    const Interval i = interval(method, k, level);
    return (i.upper - i.lower) / 2;
}

double planningDesignEffect(std::string_view text)
{
    const auto d = readDesignEffect(text);
    if (!d)
        throw std::invalid_argument("design effect: \"" + std::string(text)
                                    + "\" is not a plain decimal from 1.0 to 9.5");
    return d->value;
}

std::int64_t methodN(const PlanInputs &inputs, Method method)
{
    return Planner(inputs, method).n();
}

Delivery deliver(const PlanInputs &inputs, Method method, std::int64_t personTime)
{
    if (personTime < 1)
        throw std::invalid_argument("person-time: must be at least 1");
    return Planner(inputs, method).deliver(personTime);
}

std::int64_t assuranceN(const PlanInputs &inputs, Method method, double q)
{
    if (!(q > 0 && q < 1))
        throw std::invalid_argument("assurance: must be between 0 and 1");
    return Planner(inputs, method).assuranceN(q);
}

Plan plan(const PlanInputs &inputs, const std::optional<FollowUp> &followUp)
{
    Plan result;
    result.inputs = inputs;
    result.followUp = followUp;
    for (std::size_t i = 0; i < kMethods.size(); ++i) {
        const Planner planner(inputs, kMethods[i]);
        MethodPlan &m = result.methods[i];
        m.method = kMethods[i];
        m.n = planner.n();
        m.delivery = planner.deliver(m.n);
        m.nAssurance80 = planner.assuranceN(0.8);
        m.nAssurance90 = planner.assuranceN(0.9);
        if (followUp)
            m.persons = Persons{persons(m.n, *followUp), persons(m.nAssurance80, *followUp),
                                persons(m.nAssurance90, *followUp)};
    }
    result.calculatorN = inputs.level == 95 ? sampleSize(inputs.events, inputs.error,
                                                         std::to_string(inputs.denominator), inputs.designEffect)
                                            : result.methods[0].n;
    const MethodPlan &used = analysisPlan(result);
    result.notes = notesFor(inputs, used.delivery.expectedEvents, used.delivery.effectiveEvents, used.delivery.coverage,
                            "the " + std::string(methodName(used.method)) + " N");
    return result;
}

double personTimeError(const PlanInputs &inputs, Method method, std::int64_t personTime)
{
    const PlanInputs in = withoutError(inputs);
    const Planner planner(in, method);
    checkPersonTime(in, personTime);
    return planner.personTimeError(personTime);
}

PersonTimePlan planPersonTime(const PlanInputs &inputs, std::int64_t personTime,
                              const std::optional<FollowUp> &followUp)
{
    const PlanInputs in = withoutError(inputs);
    PersonTimePlan result;
    result.inputs = inputs;
    result.personTime = personTime;
    result.followUp = followUp;
    for (std::size_t i = 0; i < kMethods.size(); ++i) {
        const Planner planner(in, kMethods[i]);
        if (i == 0)
            checkPersonTime(in, personTime);
        MethodPrecision &m = result.methods[i];
        m.method = kMethods[i];
        m.error = planner.personTimeError(personTime);
        m.relativeError = m.error / in.events;
        const double count = planner.mu(personTime);
        m.expectedEvents = static_cast<double>(in.events) * static_cast<double>(personTime) / in.denominator;
        m.effectiveEvents = count;
        m.pZero = std::exp(-count);
        m.coverage = planner.coverage(personTime);
        const Interval limits = planner.expectedLimits(personTime);
        m.expectedLower = limits.lower;
        m.expectedUpper = limits.upper;
    }
    if (followUp)
        result.persons = persons(personTime, *followUp);
    const MethodPrecision &used = result.methods[static_cast<std::size_t>(in.analysis)];
    result.notes = notesFor(in, used.expectedEvents, used.effectiveEvents, used.coverage, "this person-time");
    return result;
}

std::int64_t persons(std::int64_t personTime, const FollowUp &followUp)
{
    if (personTime < 0)
        throw std::invalid_argument("person-time: " + std::to_string(personTime) + " is below 0");
    const ExactDecimal f = followUpValue(followUp.followUp);
    const ExactDecimal l = lossValue(followUp.loss);
    // T / (F·(1 − L)) = T·F's denominator·L's denominator / (F's numerator·(L's denominator − L's numerator))
    const BigInt num = BigInt(personTime) * f.denominator * l.denominator;
    const BigInt den = f.numerator * (l.denominator - l.numerator);
    const BigInt ceiling = (num + den - 1) / den;
    if (ceiling > kPersonsMax)
        throw std::invalid_argument("follow-up: " + followUp.followUp + " with a loss of " + followUp.loss
                                    + " needs more than 10^18 persons for " + std::to_string(personTime));
    return static_cast<std::int64_t>(ceiling);
}

double planningFollowUp(std::string_view text)
{
    const ExactDecimal d = followUpValue(text);
    return static_cast<double>(Rational(d.numerator, d.denominator));
}

double planningLoss(std::string_view text)
{
    const ExactDecimal d = lossValue(text);
    return static_cast<double>(Rational(d.numerator, d.denominator));
}

} // namespace calc
