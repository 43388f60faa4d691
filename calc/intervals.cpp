// The six intervals: each method's limits at a real count, its tests of a
// whole count against a mean and a planned width, and its planning N.
#include "calc/planner.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace calc {

namespace {

using namespace detail;

// Mid-P exact: the lower limit solves ½[P(x, μ) + P(x + 1, μ)] = α/2, the
// upper ½[Q(x, μ) + Q(x + 1, μ)] = α/2 (Lancaster's mid-P: half the
// probability of the count observed). Each lies between the Garwood limits
// at shapes x and x + 1, where the two tails take α/2 in turn.
double midPLimit(double x, double alpha, bool upper)
{
    const double tail = alpha / 2;
    if (!upper && x == 0)
        return 0.0;
    if (upper && x == 0)
        return -std::log(alpha); // ½·e^(−μ) = α/2
    // Solved for log μ: near a count of 0 the lower limit lies a hundred
    // orders of magnitude below the bracket's top, where a search in μ
    // itself crawls.
    const auto f = [&](double logMu) {
        const double mu = std::exp(logMu);
        return upper ? tail - (upperGamma(x, mu) + upperGamma(x + 1, mu)) / 2
                     : (lowerGamma(x, mu) + lowerGamma(x + 1, mu)) / 2 - tail;
    };
    // The bracket's foot may underflow at tiny counts while the limit does
    // not: then from the smallest double up.
    const double lo = gammaQuantile(x, tail, upper), hi = gammaQuantile(x + 1, tail, upper);
    const double logLo = std::log(lo > 0 ? lo : std::numeric_limits<double>::denorm_min()), logHi = std::log(hi);
    const double fLo = f(logLo), fHi = f(logHi);
    if (fLo >= 0)
        return lo;
    if (fHi <= 0)
        return hi;
    std::uintmax_t iterations = 200;
    const auto root = boost::math::tools::toms748_solve(
        f, logLo, logHi, fLo, fHi, boost::math::tools::eps_tolerance<double>(52), iterations, Policy());
    return std::exp((root.first + root.second) / 2);
}

// Byar's approximation: L = x(1 − 1/(9x) − z/(3√x))³, U = (x + 1)(1 −
// 1/(9(x + 1)) + z/(3√(x + 1)))³; a bracket that is not positive gives no
// lower limit, 0.
double byarLower(double x, double z)
{
    if (x == 0)
        return 0.0;
    const double bracket = 1 - 1 / (9 * x) - z / (3 * std::sqrt(x));
    return bracket > 0 ? x * bracket * bracket * bracket : 0.0;
}

double byarUpper(double x, double z)
{
    const double y = x + 1;
    const double bracket = 1 - 1 / (9 * y) + z / (3 * std::sqrt(y));
    return y * bracket * bracket * bracket;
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
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(ceil(y)));
}

std::int64_t ceilingOf(const BigInt &num, const BigInt &den)
{
    return std::max<std::int64_t>(1, static_cast<std::int64_t>((num + den - 1) / den));
}

} // namespace

double planningZ(int level)
{
    detail::checkLevel(level);
    return level == 90 ? 1.6448536269514726 : level == 95 ? 1.96 : 2.5758293035489008;
}

Interval interval(Method method, double k, int level)
{
    const double z = planningZ(level);
    if (!(k >= 0) || !std::isfinite(k))
        throw std::invalid_argument("count: must be a finite number at least 0");
    const double alpha = detail::alphaOf(level);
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
    case Method::Exact:
        return {k > 0 ? detail::gammaQuantile(k, alpha / 2) : 0.0, detail::gammaQuantile(k + 1, alpha / 2, true)};
    case Method::MidP: return {midPLimit(k, alpha, false), midPLimit(k, alpha, true)};
    case Method::Jeffreys:
        return {k > 0 ? detail::gammaQuantile(k + 0.5, alpha / 2) : 0.0,
                detail::gammaQuantile(k + 0.5, alpha / 2, true)};
    case Method::Byar: return {byarLower(k, z), byarUpper(k, z)};
    }
    return {};
}

double halfWidth(Method method, double k, int level)
{
    const Interval i = interval(method, k, level);
    return (i.upper - i.lower) / 2;
}

namespace detail {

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
    const Precise left = preciseOf(a0) + Precise(a1Num) / a1Den * z * z;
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
    // A tie with the target in doubles is as good as never met: these are
    // compared as computed.
    case Method::MidP:
    case Method::Jeffreys:
    case Method::Byar: return hw <= w;
    }
    if (std::abs(w - hw) > kQuantileUlps * (static_cast<double>(k) + 1 + hw) + kDoubleDoubt * w)
        return hw <= w;
    return exactHalfWidth(k) <= preciseOf(wExact(t));
}

bool Planner::upperReaches(std::int64_t k, const Mean &m) const
{
    const double kd = static_cast<double>(k);
    const double tail = alpha_ / 2;
    switch (method_) {
    case Method::Normal: {
        const double root = z_ * std::sqrt(kd);
        return signOfZRoot(m.exact - k, 0, 1, k, 0, 1, m.value - kd - root, m.value + kd + root) <= 0;
    }
    case Method::Score: {
        const double half = z_ * z_ / 2;
        const double root = z_ * std::sqrt(kd + z_ * z_ / 4);
        return signOfZRoot(m.exact - k, -1, 2, k, 1, 4, m.value - kd - half - root, m.value + kd + half + root) <= 0;
    }
    // Each limit as a tail of the Poisson distribution at the mean: no ties
    // at a rational mean.
    case Method::Exact: return poissonCdf(k, m.value) >= tail; // G⁻¹(k + 1, 1 − α/2) >= μ
    case Method::MidP: return (poissonCdf(k - 1, m.value) + poissonCdf(k, m.value)) / 2 >= tail;
    case Method::Jeffreys: return upperGamma(kd + 0.5, m.value) >= tail;
    case Method::Byar: return byarUpper(kd, z_) >= m.value;
    }
    return false;
}

bool Planner::lowerReaches(std::int64_t k, const Mean &m) const
{
    const double kd = static_cast<double>(k);
    const double tail = alpha_ / 2;
    switch (method_) {
    case Method::Normal: {
        const double root = z_ * std::sqrt(kd);
        return signOfZRoot(Rational(k) - m.exact, 0, 1, k, 0, 1, kd - m.value - root, m.value + kd + root) <= 0;
    }
    case Method::Score: {
        const double half = z_ * z_ / 2;
        const double root = z_ * std::sqrt(kd + z_ * z_ / 4);
        return signOfZRoot(Rational(k) - m.exact, 1, 2, k, 1, 4, kd + half - m.value - root, m.value + kd + half + root)
               <= 0;
    }
    case Method::Exact: return k == 0 || lowerGamma(kd, m.value) >= tail; // P(K >= k) >= α/2
    case Method::MidP: return k == 0 || (lowerGamma(kd, m.value) + lowerGamma(kd + 1, m.value)) / 2 >= tail;
    case Method::Jeffreys: return k == 0 || lowerGamma(kd + 0.5, m.value) >= tail;
    case Method::Byar: return byarLower(kd, z_) <= m.value;
    }
    return false;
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

double Planner::personTimeError(std::int64_t t) const
{
    // e = hw·D·d/T, with D·d = scale_ / D's denominator. The mid-P and
    // Jeffreys limits are solved in doubles.
    if (method_ == Method::MidP || method_ == Method::Jeffreys)
        return halfWidth(mu(t)) * static_cast<double>(in_.denominator) * de_.value / static_cast<double>(t);
    // In Precise from the exact count, so that the double returned holds
    // all its digits: the exact limits lie far apart from each other only
    // at small counts, and each is good to some 30 digits.
    const Precise count = preciseOf(muExact(t));
    const Precise &z = preciseZ(in_.level);
    Precise hw;
    if (method_ == Method::Normal) {
        hw = z * sqrt(count);
    } else if (method_ == Method::Score) {
        hw = z * sqrt(count + z * z / 4);
    } else if (method_ == Method::Byar) {
        const Precise y = count + 1;
        const Precise high = 1 - 1 / (9 * y) + z / (3 * sqrt(y));
        const Precise low = count > 0 ? Precise(1 - 1 / (9 * count) - z / (3 * sqrt(count))) : Precise(0);
        hw = (y * high * high * high - (low > 0 ? Precise(count * low * low * low) : Precise(0))) / 2;
    } else {
        const Precise tail = preciseTail(in_.level);
        hw = (gammaQuantile(count + 1, tail, true) - gammaQuantile(count, tail, false)) / 2;
    }
    return static_cast<double>(hw * Precise(scale_) / (Precise(de_.denominator) * Precise(t)));
}

double Planner::plannedCount() const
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

std::int64_t Planner::smallestWholeT(double y) const
{
    // Short of the target while hw(x(T)) > r·x(T); checked at whole T, so
    // that N is the smallest whole person-time as computed.
    const auto short_ = [&](std::int64_t t) { return halfWidth(mu(t)) > r_ * mu(t); };
    std::int64_t t = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(y)));
    while (t > 1 && !short_(t - 1))
        --t;
    while (short_(t))
        ++t;
    return t;
}

std::int64_t Planner::exactN(double x) const
{
    const double y = x / c_;
    // hw(x) carries the quantiles' absolute error, about x + 1 times
    // kQuantileUlps; x, where hw(x) ≈ r·x and hw grows like √x, twice that
    // relative to hw.
    const double hw = halfWidth(x);
    if (const auto certain = certainCeiling(y, y * (2 * kQuantileUlps * (x + 1 + hw) / hw + kDoubleDoubt)))
        return std::max<std::int64_t>(1, *certain);
    // Newton steps in Precise from the double root, with the double slope
    // (good to about 1e-6): each shrinks the root's error a millionfold, and
    // a second is taken only when the first leaves y near a whole number.
    const double step = x * 1e-6;
    const double slope = (halfWidth(x + step) - halfWidth(x - step)) / (2 * step) - r_;
    const Precise tail = preciseTail(in_.level);
    const Precise r = preciseOf(Rational(hNum_ * eDen_, hDen_ * eNum_));
    // T per count: d·D/E.
    const Precise perCount = preciseOf(Rational(scale_ * eDen_, BigInt(de_.denominator) * eNum_));
    Precise xp = x, yp;
    for (int i = 0; i < 2; ++i) {
        const Precise hwp = (gammaQuantile(xp + 1, tail, true) - gammaQuantile(xp, tail, false)) / 2;
        xp -= (hwp - r * xp) / slope;
        yp = xp * perCount;
        if (abs(yp - round(yp)) > Precise(1e-3))
            break;
    }
    return ceilingOf(yp);
}

std::int64_t Planner::n() const
{
    const BigInt d = in_.denominator;
    const BigInt dn = de_.numerator, dd = de_.denominator;
    const Precise e = preciseOf(Rational(eNum_, eDen_)), h = preciseOf(Rational(hNum_, hDen_));
    const Precise designEffect = preciseOf(Rational(dn, dd));
    switch (method_) {
    case Method::Normal: {
        // T = z²·E·d·D/H²; at 95% 1.96² = 38416/10000 and T is rational.
        if (in_.level == 95)
            return ceilingOf(BigInt(38416) * eNum_ * d * dn * hDen_ * hDen_,
                             BigInt(10000) * eDen_ * dd * hNum_ * hNum_);
        const Precise &z = preciseZ(in_.level);
        return ceilingOf(z * z * e * Precise(d) * designEffect / (h * h));
    }
    case Method::Score: {
        // T = z²·d·D·(E + √(E² + H²)) / (2H²), with √(E² + H²) = √S / (E's
        // and H's denominators) for a whole S that may be a square.
        const BigInt s2 = eNum_ * eNum_ * hDen_ * hDen_ + hNum_ * hNum_ * eDen_ * eDen_;
        const BigInt s = mp::sqrt(s2);
        if (in_.level == 95 && s * s == s2)
            return ceilingOf(BigInt(38416) * d * dn * (eNum_ * hDen_ + s) * hDen_,
                             BigInt(10000) * dd * eDen_ * 2 * hNum_ * hNum_);
        const Precise &z = preciseZ(in_.level);
        return ceilingOf(z * z * Precise(d) * designEffect * (e + sqrt(e * e + h * h)) / (2 * h * h));
    }
    case Method::Exact: return exactN(plannedCount());
    case Method::MidP:
    case Method::Jeffreys:
    case Method::Byar: return smallestWholeT(plannedCount() / c_);
    }
    return 0;
}

} // namespace detail

} // namespace calc
