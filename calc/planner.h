// One method's planning for one set of inputs, shared by the core's parts:
// the intervals (intervals.cpp: each method's limits, its tests of a whole
// count against a mean and a width, and its planning N), the figures
// (figures.cpp: coverage, the chance of meeting the precision, and N at a
// chance) and the plan that puts them together (planning.cpp).
#pragma once

#include "calc/numerics.h"
#include "calc/planning.h"

#include <array>
#include <cstdint>
#include <utility>

namespace calc::detail {

// A mean count, as a double and exactly: the normal and score methods
// settle near ties in exact arithmetic.
struct Mean {
    double value;
    Rational exact;
};

// A person-time T stands for the effective count mu(T) = c·T and the
// accepted half-width in count units w(T) = r·mu(T); both are exact
// rationals of T. The events per denominator E and the error H are exact
// rationals too: whole numbers as given, or scaled by a rate factor and a
// relative error.
class Planner
{
public:
    Planner(const PlanInputs &in, Method method);

    Method method() const { return method_; }
    double mu(std::int64_t t) const { return c_ * static_cast<double>(t); }
    Rational muExact(std::int64_t t) const { return Rational(eNum_ * t * de_.denominator, eDen_ * scale_); }
    Rational wExact(std::int64_t t) const { return Rational(hNum_ * t * de_.denominator, hDen_ * scale_); }
    // The mean at T if the true rate is `factor` times the one assumed.
    Mean mean(std::int64_t t, const Rational &factor = Rational(1)) const;
    // λT, the events expected at T.
    double expectedEvents(std::int64_t t) const;
    // Events per the denominator, as planned (the rate factor applied).
    double events() const { return static_cast<double>(Rational(eNum_, eDen_)); }
    // The true rate's factors at which coverage and the chance of meeting
    // the precision are given too.
    const std::array<Rational, 2> &band() const { return band_; }

    // intervals.cpp
    std::int64_t n() const;
    // The method's interval at the effective count of T, in the inputs' units.
    Interval expectedLimits(std::int64_t t) const;
    // e at T: the half-width around the count mu(T) in the inputs' units.
    double personTimeError(std::int64_t t) const;
    bool acceptable(std::int64_t k, std::int64_t t) const;  // hw(k) <= w(t)
    bool upperReaches(std::int64_t k, const Mean &m) const; // upper(k) >= m
    bool lowerReaches(std::int64_t k, const Mean &m) const; // lower(k) <= m
    double halfWidth(double k) const { return calc::halfWidth(method_, k, in_.level); }

    // figures.cpp
    Delivery deliver(std::int64_t t) const;
    double coverage(std::int64_t t, const Rational &factor = Rational(1)) const;
    // The chance of meeting the precision at T.
    double assurance(std::int64_t t, const Rational &factor = Rational(1)) const;
    std::int64_t assuranceN(double q) const;

private:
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
    // The real effective count x with hw(x) = r·x, for the methods solved
    // numerically.
    double plannedCount() const;
    std::int64_t exactN(double x) const;
    // The smallest whole T from the neighbourhood of y at which hw(x(T)) <= r·x(T).
    std::int64_t smallestWholeT(double y) const;

    std::int64_t largestAcceptable(std::int64_t t) const; // -1 when none
    std::int64_t firstPersonTime(std::int64_t k) const;   // first T with k acceptable
    // The normal interval is [0, 0] at no event: a width of zero, which
    // never meets the precision however small the planned width.
    bool zeroWidthAtZero() const { return method_ == Method::Normal; }

    PlanInputs in_;
    Method method_;
    DesignEffectValue de_;
    double z_;
    double alpha_;
    BigInt eNum_, eDen_; // events per denominator, as planned (the rate factor applied)
    BigInt hNum_, hDen_; // the error in the same units
    double c_;           // mu per unit of person-time
    double r_;           // error / events: w = r·mu
    BigInt scale_;       // denominator · design effect numerator
    std::array<Rational, 2> band_;
};

// The inputs' rate band as fractions; throws std::invalid_argument for a
// factor that is no plain decimal above 0 up to 10.
std::array<Rational, 2> rateBand(const PlanInputs &in);

} // namespace calc::detail
