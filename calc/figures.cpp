// What a plan delivers: coverage, the chance of meeting the precision,
// and the person-time from which on that chance stays at a target.
#include "calc/planner.h"

#include <cmath>

namespace calc::detail {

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

double Planner::coverage(std::int64_t t, const Rational &factor) const
{
    const Mean mean = this->mean(t, factor);
    const double m = mean.value;
    // upper(k) >= mu from some k on, lower(k) <= mu up to some k; both ends
    // lie near m -+ z·sqrt(m). Searching from there keeps the exact method's
    // tail probabilities where Boost's incomplete gamma has its asymptotic
    // form; a probe some 4.5 standard deviations out costs a long series at
    // large counts.
    const double spread = z_ * std::sqrt(m);
    const std::int64_t from = 1
                              + lastTrue([&](std::int64_t k) { return !upperReaches(k, mean); },
                                         static_cast<std::int64_t>(std::max(0.0, m - spread)), 0);
    const std::int64_t to =
        lastTrue([&](std::int64_t k) { return lowerReaches(k, mean); }, static_cast<std::int64_t>(m + spread), 0);
    if (to < from)
        return 0.0;
    const double covered = poissonCdf(to, m) - poissonCdf(from - 1, m);
    return std::clamp(covered, 0.0, 1.0);
}

double Planner::assurance(std::int64_t t, const Rational &factor) const
{
    // Which counts are narrow enough depends on T alone; how likely they
    // are, on the true mean.
    const std::int64_t k = largestAcceptable(t);
    const double m = mean(t, factor).value;
    if (!zeroWidthAtZero())
        return poissonCdf(k, m);
    if (k < 1)
        return 0.0;
    // P(1 <= K <= k) = P(K >= 1) − P(K > k), without the cancellation of
    // P(K <= k) − P(K = 0) at small means.
    return std::clamp(-std::expm1(-m) - lowerGamma(static_cast<double>(k) + 1, m), 0.0, 1.0);
}

Delivery Planner::deliver(std::int64_t t) const
{
    Delivery d;
    d.expectedEvents = expectedEvents(t);
    d.effectiveEvents = mu(t);
    d.pZero = std::exp(-mu(t));
    d.coverage = coverage(t);
    d.assurance = assurance(t);
    d.coverageBand = {coverage(t, band_[0]), coverage(t, band_[1])};
    d.assuranceBand = {assurance(t, band_[0]), assurance(t, band_[1])};
    const Interval limits = expectedLimits(t);
    d.expectedLower = limits.lower;
    d.expectedUpper = limits.upper;
    return d;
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

} // namespace calc::detail
