// The planning core against references built here: Boost.Math's gamma and
// normal quantiles, Poisson probabilities summed term by term, whole-T scans
// and ceilings taken at 50 digits (or exactly, in integers, where the person-
// time is rational). The long double references skip themselves where long
// double is no wider than double.
// The core's own Boost error messages first, as in the core: a second,
// implicit copy of them here would clash with the core's on Windows.
#include "calc/mathmessages.h"

#include "calc/planning.h"
#include "calc/samplesize.h"

#include <boost/math/distributions/normal.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <boost/math/tools/roots.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <boost/multiprecision/cpp_int.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using calc::Method;
using calc::PlanInputs;
using Real = long double;
using Big = boost::multiprecision::cpp_bin_float_50;
using Whole = boost::multiprecision::cpp_int;

constexpr bool kWideLongDouble = LDBL_MANT_DIG >= 64;
constexpr double kProbability = 1e-9; // the accuracy the core promises

std::string name(Method m)
{
    return std::string(calc::methodName(m));
}

std::string describe(const PlanInputs &in)
{
    return std::to_string(in.events) + " per " + std::to_string(in.denominator) + " ± " + std::to_string(in.error)
           + ", D " + in.designEffect + ", " + std::to_string(in.level) + "%";
}

// The design effect exactly as written: num / den.
struct Decimal {
    std::int64_t num = 0;
    std::int64_t den = 1;
};

Decimal decimal(const std::string &text)
{
    Decimal d;
    bool fraction = false;
    for (char c : text) {
        if (c == '.') {
            fraction = true;
            continue;
        }
        d.num = d.num * 10 + (c - '0');
        if (fraction)
            d.den *= 10;
    }
    return d;
}

// ---------------------------------------------------------------------------
// The reference in long double.
namespace ref {

Real z(int level)
{
    if (level == 95)
        return 1.96L;
    return boost::math::quantile(boost::math::normal_distribution<Real>(), Real(100 + level) / 200);
}

Real halfAlpha(int level)
{
    return Real(100 - level) / 200;
}

struct Limits {
    Real lower;
    Real upper;
};

// The mid-P limit from its defining equation, by bisection in long double
// on the Poisson tails as Boost's incomplete gamma gives them:
// ½[P(K >= k) + P(K >= k + 1)] = α/2 below, ½[P(K <= k − 1) + P(K <= k)] =
// α/2 above.
Real midPLimit(Real k, int level, bool upper)
{
    const Real a = halfAlpha(level);
    if (k == 0)
        return upper ? -std::log(2 * a) : Real(0);
    const auto f = [&](Real mu) {
        if (upper)
            return (boost::math::gamma_q(k, mu) + boost::math::gamma_q(k + 1, mu)) / 2 - a;
        return a - (boost::math::gamma_p(k, mu) + boost::math::gamma_p(k + 1, mu)) / 2;
    };
    // Both fall as mu grows, from above 0 to below it, between the Garwood
    // limits at shapes k and k + 1, where each tail alone is α/2: Boost's
    // root finder there is quick in software long doubles too.
    const Real lo = upper ? boost::math::gamma_q_inv(k, a) : boost::math::gamma_p_inv(k, a);
    const Real hi = upper ? boost::math::gamma_q_inv(k + 1, a) : boost::math::gamma_p_inv(k + 1, a);
    const Real fLo = f(lo);
    std::uintmax_t iterations = 200;
    const auto root = boost::math::tools::toms748_solve(f, lo, hi, fLo, f(hi),
                                                        boost::math::tools::eps_tolerance<Real>(60), iterations);
    return (root.first + root.second) / 2;
}

Limits limits(Method m, Real k, int level)
{
    const Real zz = z(level);
    switch (m) {
    case Method::Normal: {
        const Real r = zz * std::sqrt(k);
        return {k - r, k + r};
    }
    case Method::Score: {
        const Real c = k + zz * zz / 2;
        const Real r = zz * std::sqrt(k + zz * zz / 4);
        return {c - r, c + r};
    }
    case Method::Exact: {
        const Real a = halfAlpha(level);
        return {k > 0 ? boost::math::gamma_p_inv(k, a) : Real(0), boost::math::gamma_q_inv(k + 1, a)};
    }
    case Method::MidP: return {midPLimit(k, level, false), midPLimit(k, level, true)};
    case Method::Jeffreys: {
        const Real a = halfAlpha(level);
        return {k > 0 ? boost::math::gamma_p_inv(k + 0.5L, a) : Real(0), boost::math::gamma_q_inv(k + 0.5L, a)};
    }
    case Method::Byar: {
        const Real y = k + 1;
        const Real low = k > 0 ? 1 - 1 / (9 * k) - zz / (3 * std::sqrt(k)) : Real(0);
        const Real high = 1 - 1 / (9 * y) + zz / (3 * std::sqrt(y));
        return {low > 0 ? k * low * low * low : Real(0), y * high * high * high};
    }
    }
    return {};
}

Real halfWidth(Method m, Real k, int level)
{
    const Limits l = limits(m, k, level);
    return (l.upper - l.lower) / 2;
}

// Every (k, P(K = k)) that matters, from the mode outwards by the recurrence.
std::vector<std::pair<std::int64_t, Real>> poissonTerms(Real mu)
{
    std::vector<std::pair<std::int64_t, Real>> terms;
    const Real floorTerm = 1e-30L;
    const auto mode = static_cast<std::int64_t>(std::floor(mu));
    const Real atMode = std::exp(Real(mode) * std::log(mu) - mu - std::lgamma(Real(mode) + 1));
    Real p = atMode;
    for (std::int64_t k = mode; p >= floorTerm || k <= mu; ++k) {
        terms.emplace_back(k, p);
        p *= mu / Real(k + 1);
    }
    p = atMode;
    for (std::int64_t k = mode - 1; k >= 0; --k) {
        p *= Real(k + 1) / mu;
        if (p < floorTerm)
            break;
        terms.emplace_back(k, p);
    }
    return terms;
}

// a <= b, and whether the two are so close that only exact arithmetic can
// tell (a real tie counts as within: that is what <= says).
struct Comparison {
    bool within;
    bool tied;
};

Comparison atMost(Real a, Real b)
{
    const Real scale = std::max({std::fabs(a), std::fabs(b), Real(1)});
    const bool tied = std::fabs(a - b) <= 1e-13L * scale;
    return {tied || a <= b, tied};
}

// What person-time T delivers; `tied...` is the probability of the counts
// that sit on a boundary, where the answer would hinge on rounding.
struct Delivery {
    Real expectedEvents, pZero, coverage, assurance, tiedCoverage, tiedAssurance;
};

struct Rates {
    Real lambda, h, D;
};

Rates rates(const PlanInputs &in)
{
    const Decimal D = decimal(in.designEffect);
    return {Real(in.events) / in.denominator, Real(in.error) / in.denominator, Real(D.num) / Real(D.den)};
}

// `factor`: the true rate as a multiple of the one planned for; the
// intervals and the planned width stay.
Delivery deliver(const PlanInputs &in, Method m, std::int64_t T, Real factor = 1)
{
    const Rates r = rates(in);
    const Real mu = factor * r.lambda * T / r.D;
    const Real target = r.h * T / r.D;
    Delivery d{r.lambda * T, std::exp(-mu), 0, 0, 0, 0};
    for (const auto &[k, p] : poissonTerms(mu)) {
        const Limits l = limits(m, Real(k), in.level);
        const Comparison low = atMost(l.lower, mu), high = atMost(mu, l.upper);
        if (low.within && high.within) {
            d.coverage += p;
            if (low.tied || high.tied)
                d.tiedCoverage += p;
        }
        // An interval of zero width (the normal one at no event) never meets
        // the precision.
        const Comparison narrow = atMost((l.upper - l.lower) / 2, target);
        if (narrow.within && l.upper > l.lower) {
            d.assurance += p;
            if (narrow.tied)
                d.tiedAssurance += p;
        }
    }
    return d;
}

// The assurance at every whole T from 1 until well past the last T below q.
struct Scan {
    std::int64_t fromOn;     // the smallest T from which on the assurance stays >= q
    std::int64_t firstReach; // the first T at which it is >= q
    bool hingesOnATie;       // whether counting tied counts as outside changes fromOn
};

Scan assuranceScan(const PlanInputs &in, Method m, Real q)
{
    const Rates r = rates(in);
    std::vector<Real> hw; // by count, filled as the scan needs
    const Real score = r.D * ref::z(in.level) * ref::z(in.level)
                       * (r.lambda + std::sqrt(r.lambda * r.lambda + r.h * r.h)) / (2 * r.h * r.h);
    const std::int64_t floorT = std::max<std::int64_t>(300, 3 * static_cast<std::int64_t>(std::ceil(score)));
    std::int64_t lastBelow = 0, lastBelowIfTiesOut = 0, first = 0;
    for (std::int64_t T = 1; T <= std::max(floorT, 3 * (lastBelow + 1)); ++T) {
        const Real mu = r.lambda * T / r.D;
        const Real target = r.h * T / r.D;
        Real within = 0, tied = 0;
        for (const auto &[k, p] : poissonTerms(mu)) {
            while (hw.size() <= static_cast<std::size_t>(k))
                hw.push_back(halfWidth(m, Real(hw.size()), in.level));
            if (!(hw[k] > 0))
                continue;
            const Comparison c = atMost(hw[k], target);
            if (c.within)
                within += p;
            if (c.tied)
                tied += p;
        }
        if (within < q)
            lastBelow = T;
        else if (first == 0)
            first = T;
        if (within - tied < q)
            lastBelowIfTiesOut = T;
    }
    return {lastBelow + 1, first, lastBelow != lastBelowIfTiesOut};
}

} // namespace ref

// ---------------------------------------------------------------------------
// N at 50 digits, or exactly.
namespace big {

Big z(int level)
{
    if (level == 95)
        return Big(196) / 100;
    return boost::math::quantile(boost::math::normal_distribution<Big>(), Big(100 + level) / 200);
}

struct Ceiling {
    std::int64_t n;
    bool onAWholeNumber; // D·t so near a whole number that 50 digits cannot place it
};

Ceiling ceiling(const Big &x)
{
    const Big c = boost::multiprecision::ceil(x);
    const Big gap = boost::multiprecision::fmin(c - x, x - boost::multiprecision::floor(x));
    return {c.convert_to<std::int64_t>(), gap < Big("1e-35") * (x + 1)};
}

Ceiling normalN(const PlanInputs &in)
{
    const Decimal D = decimal(in.designEffect);
    const Big zz = z(in.level);
    return ceiling(zz * zz * in.events * Big(in.denominator) * D.num / (Big(in.error) * in.error * D.den));
}

bool perfectSquare(std::int64_t v, std::int64_t &root)
{
    root = static_cast<std::int64_t>(std::llround(std::sqrt(static_cast<double>(v))));
    while (root * root > v)
        --root;
    while ((root + 1) * (root + 1) <= v)
        ++root;
    return root * root == v;
}

// D·z²·d·(events + √(events² + error²)) / (2·error²).
Ceiling scoreN(const PlanInputs &in)
{
    const Decimal D = decimal(in.designEffect);
    const std::int64_t e = in.events, err = in.error;
    std::int64_t root = 0;
    if (in.level == 95 && perfectSquare(e * e + err * err, root)) {
        // 1.96² = 38416 / 10000: the person-time is rational.
        const Whole num = Whole(38416) * in.denominator * (e + root) * D.num;
        const Whole den = Whole(10000) * 2 * err * err * D.den;
        return {static_cast<std::int64_t>((num + den - 1) / den), false};
    }
    const Big zz = z(in.level);
    const Big s = boost::multiprecision::sqrt(Big(e * e + err * err));
    return ceiling(zz * zz * Big(in.denominator) * (e + s) * D.num / (2 * Big(err) * err * D.den));
}

// hw(x) − (error / events)·x at the count x = λT/D: above 0 while T is short
// of D·t, at most 0 from D·t on.
Big exactGap(const PlanInputs &in, std::int64_t T)
{
    const Decimal D = decimal(in.designEffect);
    const Big x = Big(in.events) * T * D.den / (Big(in.denominator) * D.num);
    const Big a = Big(100 - in.level) / 200;
    const Big lower = T > 0 ? boost::math::gamma_p_inv(x, a) : Big(0);
    const Big upper = boost::math::gamma_q_inv(x + 1, a);
    return (upper - lower) / 2 - Big(in.error) / in.events * x;
}

} // namespace big

class Planning : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!kWideLongDouble)
            GTEST_SKIP() << "long double is no wider than double here: the reference cannot run";
    }
};

// Half a unit in the last printed digit ("0.894007" -> 5e-7, "3.74e-11" ->
// 5e-14), with a hair more for a value printed from an exact half.
double printedTolerance(const std::string &text)
{
    const auto e = text.find_first_of("eE");
    const std::string mantissa = text.substr(0, e);
    const int exponent = e == std::string::npos ? 0 : std::stoi(text.substr(e + 1));
    const auto dot = mantissa.find('.');
    const int decimals = dot == std::string::npos ? 0 : static_cast<int>(mantissa.size() - dot - 1);
    return 0.5 * std::pow(10.0, exponent - decimals) * (1 + 1e-9);
}

void expectPrinted(double actual, const std::string &printed, const std::string &what)
{
    EXPECT_NEAR(actual, std::stod(printed), printedTolerance(printed)) << what << ", printed " << printed;
}

// ---------------------------------------------------------------------------
TEST(PlanningZ, IsTheWindowsAtNinetyFiveAndTheNearestDoubleToTheQuantileElsewhere)
{
    EXPECT_EQ(calc::planningZ(95), 1.96);
    // Not the quantile at the double nearest 0.95 (1.6448536269514722), which
    // is two ulps off.
    for (int level : {90, 99})
        EXPECT_EQ(calc::planningZ(level), static_cast<double>(big::z(level))) << level;
    for (int level : {0, 80, 94, 96, 100, -95})
        EXPECT_THROW(calc::planningZ(level), std::invalid_argument) << level;
}

TEST(PlanningInterval, GarwoodLimitsMatchThePublishedTable)
{
    struct Row {
        double k;
        const char *lower, *upper;
    };
    for (const Row &row : {Row{0, "0", "3.689"}, Row{1, "0.0253", "5.572"}, Row{10, "4.795", "18.39"}}) {
        const calc::Interval i = calc::interval(Method::Exact, row.k, 95);
        expectPrinted(i.lower, row.lower, "lower at k " + std::to_string(row.k));
        expectPrinted(i.upper, row.upper, "upper at k " + std::to_string(row.k));
    }
    EXPECT_EQ(calc::interval(Method::Exact, 0, 95).lower, 0.0);
}

TEST_F(Planning, IntervalsFollowTheirFormulasAtWholeAndRealCounts)
{
    // Normal and score, and the exact limits at real counts as Boost's
    // gamma quantiles give them.
    for (int level : calc::kLevels)
        for (Method m : calc::kMethods)
            for (double k : {0.0, 0.3, 1.0, 2.5, 4.0, 10.0, 17.75, 123.0, 1000.0, 2.5e6}) {
                const calc::Interval got = calc::interval(m, k, level);
                const ref::Limits want = ref::limits(m, k, level);
                const double scale = std::max(1.0, k);
                EXPECT_NEAR(got.lower, static_cast<double>(want.lower), 1e-13 * scale)
                    << name(m) << " lower, k " << k << ", " << level << "%";
                EXPECT_NEAR(got.upper, static_cast<double>(want.upper), 1e-13 * scale)
                    << name(m) << " upper, k " << k << ", " << level << "%";
                EXPECT_NEAR(calc::halfWidth(m, k, level), (got.upper - got.lower) / 2, 1e-13 * scale)
                    << name(m) << " half-width, k " << k << ", " << level << "%";
            }
    // The header's own examples.
    const calc::Interval normal = calc::interval(Method::Normal, 4, 95);
    EXPECT_NEAR(normal.lower, 0.08, 1e-14);
    EXPECT_NEAR(normal.upper, 7.92, 1e-14);
}

TEST(PlanningInterval, RejectsNegativeOrNonFiniteCountsAndOtherLevels)
{
    for (Method m : calc::kMethods) {
        for (double k : {-1.0, -1e-300, std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
            EXPECT_THROW(calc::interval(m, k, 95), std::invalid_argument) << name(m) << " k " << k;
            EXPECT_THROW(calc::halfWidth(m, k, 95), std::invalid_argument) << name(m) << " k " << k;
        }
        EXPECT_THROW(calc::interval(m, 4, 80), std::invalid_argument) << name(m);
        EXPECT_THROW(calc::halfWidth(m, 4, 80), std::invalid_argument) << name(m);
    }
}

// ---------------------------------------------------------------------------
struct Worked {
    PlanInputs inputs;
    Method method;
    std::int64_t n;
    const char *expectedEvents, *coverage, *pZero, *assurance;
    std::int64_t n80, n90;
};

TEST(PlanningWorkedExamples, EveryColumnToThePrintedDigits)
{
    const PlanInputs a{1, 1, 10000, "1.0", 95}, b{5, 2, 1000, "2.0", 95};
    const Worked rows[] = {
        {a, Method::Normal, 38416, "3.84", "0.894007", "0.0214592", "0.443552", 51857, 61981},
        {a, Method::Score, 46373, "4.64", "0.943354", "0.00968381", "0.506257", 58671, 64889},
        {a, Method::Exact, 50390, "5.04", "0.979103", "0.00648023", "0.609118", 64848, 70955},
        {b, Method::Normal, 9604, "48.02", "0.930727", "3.74e-11", "0.553190", 11260, 11923},
        {b, Method::Score, 9974, "49.87", "0.944237", "1.48e-11", "0.478574", 11423, 12234},
        {b, Method::Exact, 10697, "53.49", "0.958775", "2.43e-12", "0.494198", 12149, 12947},
    };
    for (const Worked &row : rows) {
        const std::string what = describe(row.inputs) + ", " + name(row.method);
        const calc::Plan plan = calc::plan(row.inputs);
        const calc::MethodPlan &mp = plan.methods[static_cast<std::size_t>(row.method)];
        EXPECT_EQ(mp.method, row.method) << what;
        EXPECT_EQ(mp.n, row.n) << what;
        expectPrinted(mp.delivery.expectedEvents, row.expectedEvents, what + " expected events");
        expectPrinted(mp.delivery.coverage, row.coverage, what + " coverage");
        expectPrinted(mp.delivery.pZero, row.pZero, what + " P(no event)");
        expectPrinted(mp.delivery.assurance, row.assurance, what + " assurance");
        EXPECT_EQ(mp.nAssurance80, row.n80) << what;
        EXPECT_EQ(mp.nAssurance90, row.n90) << what;

        // The separate entry points say the same.
        EXPECT_EQ(calc::methodN(row.inputs, row.method), row.n) << what;
        EXPECT_EQ(calc::assuranceN(row.inputs, row.method, 0.8), row.n80) << what;
        EXPECT_EQ(calc::assuranceN(row.inputs, row.method, 0.9), row.n90) << what;
        const calc::Delivery d = calc::deliver(row.inputs, row.method, row.n);
        EXPECT_EQ(d.coverage, mp.delivery.coverage) << what;
        EXPECT_EQ(d.assurance, mp.delivery.assurance) << what;
        EXPECT_EQ(d.pZero, mp.delivery.pZero) << what;
        EXPECT_EQ(d.expectedEvents, mp.delivery.expectedEvents) << what;
    }
    EXPECT_EQ(calc::methodName(Method::Normal), "normal");
    EXPECT_EQ(calc::methodName(Method::Score), "score");
    EXPECT_EQ(calc::methodName(Method::Exact), "exact");
}

// ---------------------------------------------------------------------------
struct DeliveryCase {
    PlanInputs inputs;
    std::int64_t T;
};

void expectDelivery(const PlanInputs &in, Method m, std::int64_t T, const ref::Delivery &want)
{
    const calc::Delivery got = calc::deliver(in, m, T);
    const std::string what = describe(in) + ", " + name(m) + ", T " + std::to_string(T);
    EXPECT_NEAR(got.expectedEvents, static_cast<double>(want.expectedEvents),
                1e-12 * static_cast<double>(want.expectedEvents))
        << what;
    EXPECT_NEAR(got.pZero, static_cast<double>(want.pZero), kProbability) << what;
    EXPECT_NEAR(got.coverage, static_cast<double>(want.coverage), kProbability) << what;
    EXPECT_NEAR(got.assurance, static_cast<double>(want.assurance), kProbability) << what;

    // The effective count and the interval expected at it, in the inputs' units.
    const ref::Rates r = ref::rates(in);
    const Real x = r.lambda * T / r.D;
    EXPECT_NEAR(got.effectiveEvents, static_cast<double>(x), 1e-12 * static_cast<double>(x)) << what;
    const ref::Limits l = ref::limits(m, x, in.level);
    const Real scale = r.D * in.denominator / T;
    const Real lower = std::max(Real(0), l.lower) * scale, upper = l.upper * scale;
    EXPECT_NEAR(got.expectedLower, static_cast<double>(lower), 1e-9 * static_cast<double>(upper)) << what;
    EXPECT_NEAR(got.expectedUpper, static_cast<double>(upper), 1e-9 * static_cast<double>(upper)) << what;
}

TEST_F(Planning, DeliveryMatchesDirectPoissonSums)
{
    // Mean counts from well under 1 to about 150, every level, design effects
    // from 1 to 9.5, denominators down to 1.
    const DeliveryCase cases[] = {
        {{1, 1, 10000, "1.0", 90}, 20000}, {{1, 1, 10000, "1.0", 99}, 70000},
        {{3, 2, 100, "1.5", 95}, 37},      {{3, 2, 100, "1.5", 90}, 1234},
        {{7, 3, 1000, "9.5", 99}, 45678},  {{7, 3, 1000, "9.5", 95}, 9},
        {{40, 9, 1000, "2.25", 90}, 3001}, {{40, 9, 1000, "2.25", 99}, 7777},
        {{5, 1, 1, "1.0", 95}, 19},        {{5, 1, 1, "3.5", 99}, 101},
        {{2, 1, 1, "1.0", 90}, 3},         {{120, 37, 100000, "4.7", 95}, 120001},
        {{1, 500, 10000, "1.0", 99}, 40},  {{1000, 500, 2147483647, "1.0", 90}, 2147483647},
    };
    for (const DeliveryCase &c : cases)
        for (Method m : calc::kMethods) {
            const ref::Delivery want = ref::deliver(c.inputs, m, c.T);
            ASSERT_LT(want.tiedCoverage + want.tiedAssurance, 1e-12)
                << "reference case on a boundary: " << describe(c.inputs) << ", T " << c.T;
            expectDelivery(c.inputs, m, c.T, want);
        }
}

TEST_F(Planning, ACountOnTheBoundaryCountsAsWithin)
{
    // Exact ties at 95% (z = 1.96): normal hw(4) = 3.92 = h·392, score
    // hw(0) = z²/2 = 1.9208 = h·19208; <= takes them in.
    const DeliveryCase ties[] = {{{1, 1, 100, "1.0", 95}, 392}, {{1, 1, 10000, "1.0", 95}, 19208}};
    const Method methods[] = {Method::Normal, Method::Score};
    for (int i = 0; i < 2; ++i) {
        const ref::Delivery want = ref::deliver(ties[i].inputs, methods[i], ties[i].T);
        ASSERT_GT(want.tiedAssurance, 0.01) << "not a tie: " << describe(ties[i].inputs);
        expectDelivery(ties[i].inputs, methods[i], ties[i].T, want);
    }
}

// ---------------------------------------------------------------------------
TEST_F(Planning, AssuranceNIsWhereAWholeTScanLastRisesToStay)
{
    const PlanInputs cases[] = {
        {5, 2, 100, "1.0", 90},  {5, 2, 100, "1.0", 95}, {5, 2, 100, "1.0", 99},
        {3, 1, 10, "2.5", 90},   {3, 1, 10, "2.5", 95},  {3, 1, 10, "2.5", 99},
        {12, 5, 100, "9.5", 95}, {1, 3, 10, "1.0", 99},  {5, 1, 1, "1.0", 90},
    };
    for (const PlanInputs &in : cases)
        for (Method m : calc::kMethods)
            for (double q : {0.8, 0.9}) {
                const ref::Scan scan = ref::assuranceScan(in, m, q);
                ASSERT_FALSE(scan.hingesOnATie) << describe(in) << ", " << name(m);
                EXPECT_EQ(calc::assuranceN(in, m, q), scan.fromOn) << describe(in) << ", " << name(m) << ", q " << q;
            }
}

TEST_F(Planning, AssuranceNIsNotTheFirstTReachingIt)
{
    // Here the assurance reaches 90% at some T and then dips below again.
    const PlanInputs in{5, 2, 100, "1.0", 95};
    const ref::Scan scan = ref::assuranceScan(in, Method::Score, 0.9);
    ASSERT_GT(scan.firstReach, 1);
    ASSERT_LT(scan.firstReach, scan.fromOn);
    const std::int64_t got = calc::assuranceN(in, Method::Score, 0.9);
    EXPECT_EQ(got, scan.fromOn);
    EXPECT_NE(got, scan.firstReach);
    // What the saw-tooth means for the core's own figures.
    EXPECT_GE(calc::deliver(in, Method::Score, scan.firstReach).assurance, 0.9);
    EXPECT_LT(calc::deliver(in, Method::Score, scan.fromOn - 1).assurance, 0.9);
    for (std::int64_t T = scan.fromOn; T < scan.fromOn + 200; ++T)
        EXPECT_GE(calc::deliver(in, Method::Score, T).assurance, 0.9) << T;
}

// ---------------------------------------------------------------------------
// Inputs from the whole domain: denominators log-uniform up to 2^31 − 1,
// errors above and far below the rate, design effects with up to two
// decimals.
std::vector<PlanInputs> domainSample(int count, std::uint64_t seed)
{
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto logUniform = [&](double hi) {
        return static_cast<std::int32_t>(std::min(hi, std::floor(std::exp(unit(random) * std::log(hi + 1)))));
    };
    std::vector<PlanInputs> sample;
    for (int i = 0; i < count; ++i) {
        PlanInputs in;
        in.events = std::max(1, logUniform(calc::kPlanEventsMax));
        in.error = std::max(1, logUniform(calc::kPlanErrorMax));
        in.denominator = std::max(1, logUniform(2147483647.0));
        const int hundredths = 100 + static_cast<int>(unit(random) * 851);
        char text[16];
        if (i % 2)
            std::snprintf(text, sizeof text, "%d.%d", hundredths / 100, hundredths % 100 / 10);
        else
            std::snprintf(text, sizeof text, "%d.%02d", hundredths / 100, hundredths % 100);
        in.designEffect = text;
        in.level = calc::kLevels[static_cast<std::size_t>(i) % 3];
        sample.push_back(in);
    }
    return sample;
}

TEST(PlanningN, NormalAndScoreAreTheCeilingAtFiftyDigits)
{
    std::vector<PlanInputs> cases = domainSample(1500, 20240611);
    // The extremes of the domain, at each level.
    for (int level : calc::kLevels)
        for (PlanInputs in :
             {PlanInputs{1000, 1, 2147483647, "9.5"}, PlanInputs{1, 500, 1, "1.0"}, PlanInputs{1, 1, 2147483647, "9.5"},
              PlanInputs{1000, 500, 1, "1.0"}, PlanInputs{999, 7, 2147483646, "7.35"}}) {
            in.level = level;
            cases.push_back(in);
        }
    // D·t within a few hundredths of a whole number near 10^13: z's 16th
    // and 17th digits decide N.
    for (const PlanInputs &in : {PlanInputs{991, 1, 2127816634, "7.0", 90}, PlanInputs{683, 1, 2015372854, "2.2", 90},
                                 PlanInputs{574, 1, 2030734839, "5.9", 90}, PlanInputs{522, 2, 1394791248, "8.8", 90},
                                 PlanInputs{742, 1, 2019403229, "9.1", 99}, PlanInputs{771, 1, 1923153170, "3.3", 99},
                                 PlanInputs{998, 1, 1894595699, "6.3", 99}, PlanInputs{611, 1, 1085392644, "7.3", 99}})
        cases.push_back(in);
    int checked = 0;
    for (const PlanInputs &in : cases) {
        const big::Ceiling score = big::scoreN(in);
        ASSERT_FALSE(score.onAWholeNumber) << describe(in);
        EXPECT_EQ(calc::methodN(in, Method::Score), score.n) << describe(in);
        if (in.level == 95) {
            // 1.96² = 38416/10000: the ceiling in integers, at least 1.
            const Decimal D = decimal(in.designEffect);
            const Whole num = Whole(38416) * in.events * in.denominator * D.num;
            const Whole den = Whole(10000) * in.error * in.error * D.den;
            const auto want = std::max<std::int64_t>(1, static_cast<std::int64_t>((num + den - 1) / den));
            EXPECT_EQ(calc::methodN(in, Method::Normal), want) << describe(in);
            // The plan still carries the window's own N, rounded to nearest.
            EXPECT_EQ(calc::plan(in).calculatorN,
                      calc::sampleSize(in.events, in.error, std::to_string(in.denominator), in.designEffect))
                << describe(in);
        } else {
            const big::Ceiling normal = big::normalN(in);
            ASSERT_FALSE(normal.onAWholeNumber) << describe(in);
            EXPECT_EQ(calc::methodN(in, Method::Normal), normal.n) << describe(in);
        }
        ++checked;
    }
    EXPECT_EQ(checked, 1523);
}

TEST(PlanningN, ScoreAtNinetyFiveIsExactWhereThePersonTimeIsAWholeNumber)
{
    // events² + error² a perfect square: at 95%, D·t is rational and here
    // whole (3, 4: 0.9604·d; 5, 12: 0.2401·d), so N is D·t itself.
    struct Row {
        PlanInputs inputs;
        std::int64_t n;
    };
    const Row rows[] = {
        {{3, 4, 10000, "1.0", 95}, 9604},   {{3, 4, 10000, "2.5", 95}, 24010},      {{5, 12, 10000, "1.0", 95}, 2401},
        {{5, 12, 20000, "9.5", 95}, 45619}, {{300, 400, 1000000, "1.0", 95}, 9604}, {{3, 4, 625, "1.0", 95}, 601},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(big::scoreN(row.inputs).n, row.n) << describe(row.inputs); // the table's arithmetic
        EXPECT_EQ(calc::methodN(row.inputs, Method::Score), row.n) << describe(row.inputs);
    }
}

TEST(PlanningN, ExactNBracketsThePersonTime)
{
    // hw(λN/D) reaches h·N/D while hw(λ(N−1)/D) does not, with the gamma
    // quantiles at 50 digits.
    std::vector<PlanInputs> cases = domainSample(24, 99991);
    for (int level : calc::kLevels)
        for (PlanInputs in :
             {PlanInputs{1000, 1, 2147483647, "9.5"}, PlanInputs{1, 500, 1, "1.0"}, PlanInputs{1, 1, 10000, "1.0"},
              PlanInputs{1, 500, 10000, "1.0"}, PlanInputs{5, 2, 1000, "2.0"}, PlanInputs{1000, 3, 1, "1.0"}}) {
            in.level = level;
            cases.push_back(in);
        }
    for (const PlanInputs &in : cases) {
        const std::int64_t n = calc::methodN(in, Method::Exact);
        ASSERT_GE(n, 1) << describe(in);
        EXPECT_LE(big::exactGap(in, n), 0) << describe(in) << ": N " << n << " falls short";
        EXPECT_GT(big::exactGap(in, n - 1), 0) << describe(in) << ": N − 1 = " << n - 1 << " is enough";
    }
}

// ---------------------------------------------------------------------------
TEST_F(Planning, ErrorAboveTheRate)
{
    // hw(0) alone is wider than the target at small T for score and exact;
    // the normal interval has no width at 0, which never meets the target.
    for (int level : calc::kLevels) {
        const PlanInputs in{1, 500, 10000, "1.0", level};
        const calc::Plan plan = calc::plan(in);
        for (Method m : calc::kMethods) {
            const calc::MethodPlan &mp = plan.methods[static_cast<std::size_t>(m)];
            const std::string what = describe(in) + ", " + name(m);
            ASSERT_GE(mp.n, 1) << what;
            const ref::Delivery want = ref::deliver(in, m, mp.n);
            ASSERT_LT(want.tiedCoverage + want.tiedAssurance, 1e-12) << what;
            expectDelivery(in, m, mp.n, want);
            for (double q : {0.8, 0.9}) {
                const ref::Scan scan = ref::assuranceScan(in, m, q);
                ASSERT_FALSE(scan.hingesOnATie) << what;
                EXPECT_EQ(q == 0.8 ? mp.nAssurance80 : mp.nAssurance90, scan.fromOn) << what << ", q " << q;
            }
        }
    }
}

TEST_F(Planning, TheLargestExpectedCountOfTheDomain)
{
    // N near 10^14 and some 4·10^6 expected events.
    for (int level : calc::kLevels) {
        const PlanInputs in{1000, 1, 2147483647, "9.5", level};
        const std::string what = describe(in);
        const calc::Plan plan = calc::plan(in);
        const Big normalFormula = big::z(level) * big::z(level) * 1000 * Big(2147483647) * 95 / 10;
        for (const calc::MethodPlan &mp : plan.methods) {
            const std::string w = what + ", " + name(mp.method);
            EXPECT_GT(mp.n, 0) << w;
            // Score and Garwood are wider than the normal interval; the
            // others differ from it here by terms of order 1/√count, either side.
            if (mp.method == Method::Score || mp.method == Method::Exact)
                EXPECT_GE(Big(mp.n), boost::multiprecision::floor(normalFormula)) << w;
            else
                EXPECT_LT(boost::multiprecision::abs(Big(mp.n) / normalFormula - 1), Big("1e-3")) << w;
            EXPECT_NEAR(mp.delivery.expectedEvents, 1000.0 / 2147483647.0 * static_cast<double>(mp.n),
                        1e-12 * mp.delivery.expectedEvents)
                << w;
            for (double p : {mp.delivery.pZero, mp.delivery.coverage, mp.delivery.assurance}) {
                EXPECT_TRUE(std::isfinite(p)) << w;
                EXPECT_GE(p, 0.0) << w;
                EXPECT_LE(p, 1.0) << w;
            }
            EXPECT_NEAR(mp.delivery.pZero, 0.0, kProbability) << w; // e^(−4·10^6)
            EXPECT_GE(mp.nAssurance80, 1) << w;
            EXPECT_GE(mp.nAssurance90, mp.nAssurance80) << w;
        }
        // Normal and score sit where their formulas put them.
        EXPECT_EQ(plan.methods[1].n, big::scoreN(in).n) << what;
        if (level != 95) {
            EXPECT_EQ(plan.methods[0].n, big::normalN(in).n) << what;
        }
    }
}

TEST_F(Planning, LargeCountsStillMatchTheSums)
{
    // Some 10^5 terms per sum around a mean count near 4·10^6.
    const PlanInputs in{1000, 1, 2147483647, "9.5", 90};
    for (Method m : {Method::Normal, Method::Score}) {
        const std::int64_t n = calc::methodN(in, m);
        for (std::int64_t T : {n, n + 9876543}) {
            const ref::Delivery want = ref::deliver(in, m, T);
            ASSERT_LT(want.tiedCoverage + want.tiedAssurance, 1e-12);
            expectDelivery(in, m, T, want);
        }
    }
}

TEST_F(Planning, DenominatorOne)
{
    for (int level : calc::kLevels) {
        const PlanInputs in{7, 2, 1, "1.5", level};
        const calc::Plan plan = calc::plan(in);
        for (const calc::MethodPlan &mp : plan.methods) {
            const std::string what = describe(in) + ", " + name(mp.method);
            const ref::Delivery want = ref::deliver(in, mp.method, mp.n);
            ASSERT_LT(want.tiedCoverage + want.tiedAssurance, 1e-12) << what;
            expectDelivery(in, mp.method, mp.n, want);
            EXPECT_EQ(mp.nAssurance80, ref::assuranceScan(in, mp.method, 0.8).fromOn) << what;
            EXPECT_EQ(mp.nAssurance90, ref::assuranceScan(in, mp.method, 0.9).fromOn) << what;
        }
    }
}

// ---------------------------------------------------------------------------
bool mentions(const std::vector<std::string> &notes, const std::string &word)
{
    return std::any_of(notes.begin(), notes.end(),
                       [&](const std::string &s) { return s.find(word) != std::string::npos; });
}

TEST(PlanningNotes, ByEffectiveEventsAndCoverageOfTheAnalysisInterval)
{
    // Effective events at the analysis N are about z²·(events / error)²
    // (more for score and exact), whatever the design effect.
    // The inputs as plain fields: g++ 12 takes a table of nested
    // aggregates holding strings for maybe uninitialised.
    struct Row {
        std::int32_t events, error, denominator;
        const char *designEffect;
        Method analysis;
        std::vector<const char *> mentioned; // one note for each, carrying these words
    };
    const Method normal = Method::Normal, score = Method::Score, exact = Method::Exact;
    const Row rows[] = {
        {100, 10, 1000, "1.0", exact, {}},            // 390 events
        {100, 10, 1000, "9.5", exact, {}},            // the same, effective
        {2, 1, 1000, "1.0", exact, {}},               // 17 events
        {1, 1, 10000, "1.0", exact, {"5.04 events"}}, // the defaults
        {1, 1, 10000, "9.5", exact, {"5.04 effective events (47.9 events at design effect 9.5)"}},
        {10, 10, 1000, "9.5", exact, {"effective events"}},
        {1, 1, 10000, "1.0", score, {"4.64 events"}},          // 94.3%: within a point
        {1, 2, 10000, "1.0", score, {"1.55 events", "92.7%"}}, // under by more than a point
        {1, 1, 10000, "1.0", normal, {"3.84 events", "89.4%"}},
        {100, 10, 1000, "1.0", normal, {}}, // 384 events, 94.9%
        {1, 500, 10000, "1.0", exact, {"events"}},
        {1, 500, 10000, "1.0", normal, {"events", "under its 95% level"}},
    };
    for (const Row &row : rows) {
        PlanInputs inputs{row.events, row.error, row.denominator, row.designEffect, 95};
        inputs.analysis = row.analysis;
        const std::vector<std::string> notes = calc::plan(inputs).notes;
        std::string all;
        for (const std::string &s : notes)
            all += "\n  " + s;
        const std::string what = describe(inputs) + ", " + name(inputs.analysis) + all;
        ASSERT_EQ(notes.size(), row.mentioned.size()) << what;
        for (std::size_t i = 0; i < notes.size(); ++i) {
            EXPECT_NE(notes[i].find(row.mentioned[i]), std::string::npos) << what;
            // Each note names the analysis interval's own N, never another's.
            EXPECT_NE(notes[i].find("the " + std::string(name(inputs.analysis)) + " N"), std::string::npos) << what;
        }
    }
}

// ---------------------------------------------------------------------------
struct BadInputs {
    PlanInputs inputs;
    const char *names; // the input what() should name
};

bool namesInput(const char *what, const std::string &input)
{
    std::string lower(what);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find(input) != std::string::npos;
}

TEST(PlanningInputs, OutsideTheDomainThrowInvalidArgument)
{
    const BadInputs rows[] = {
        {{0, 1, 10000, "1.0", 95}, "event"},
        {{1001, 1, 10000, "1.0", 95}, "event"},
        {{-1, 1, 10000, "1.0", 95}, "event"},
        {{1, 0, 10000, "1.0", 95}, "error"},
        {{1, 501, 10000, "1.0", 95}, "error"},
        {{1, -3, 10000, "1.0", 95}, "error"},
        {{1, 1, 0, "1.0", 95}, "denominator"},
        {{1, 1, -10000, "1.0", 95}, "denominator"},
        {{1, 1, INT32_MIN, "1.0", 95}, "denominator"},
        {{1, 1, 10000, "0.9", 95}, "design"},
        {{1, 1, 10000, "9.6", 95}, "design"},
        {{1, 1, 10000, "9.51", 95}, "design"},
        {{1, 1, 10000, "1,5", 95}, "design"},
        {{1, 1, 10000, "", 95}, "design"},
        {{1, 1, 10000, "abc", 95}, "design"},
        {{1, 1, 10000, "1.", 95}, "design"},
        {{1, 1, 10000, ".5", 95}, "design"},
        {{1, 1, 10000, "+1.5", 95}, "design"},
        {{1, 1, 10000, " 1.5", 95}, "design"},
        {{1, 1, 10000, "1.5 ", 95}, "design"},
        {{1, 1, 10000, "1e0", 95}, "design"},
        {{1, 1, 10000, "1.0", 80}, "level"},
        {{1, 1, 10000, "1.0", 0}, "level"},
        {{1, 1, 10000, "1.0", 100}, "level"},
    };
    for (const BadInputs &row : rows) {
        const std::string what = describe(row.inputs) + ", design effect '" + row.inputs.designEffect + "'";
        try {
            calc::plan(row.inputs);
            ADD_FAILURE() << what << ": plan() did not throw";
        } catch (const std::invalid_argument &e) {
            EXPECT_TRUE(namesInput(e.what(), row.names)) << what << ": '" << e.what() << "'";
        }
        for (Method m : calc::kMethods) {
            EXPECT_THROW(calc::methodN(row.inputs, m), std::invalid_argument) << what;
            EXPECT_THROW(calc::deliver(row.inputs, m, 1000), std::invalid_argument) << what;
            EXPECT_THROW(calc::assuranceN(row.inputs, m, 0.8), std::invalid_argument) << what;
        }
    }
}

TEST(PlanningInputs, DesignEffectTexts)
{
    const std::pair<const char *, double> good[] = {{"1.0", 1.0},   {"1", 1.0},     {"9.5", 9.5},  {"9.50", 9.5},
                                                    {"2.25", 2.25}, {"7.35", 7.35}, {"1.000", 1.0}};
    for (const auto &[text, value] : good)
        EXPECT_DOUBLE_EQ(calc::planningDesignEffect(text), value) << text;
    for (const char *text : {"0.9", "0.99", "9.6", "9.51", "10", "1,5", "", "abc", "1.", ".5", "+1.5", "-1.5", " 1.5",
                             "1.5 ", "1e0", "0x2", "inf", "nan"})
        EXPECT_THROW(calc::planningDesignEffect(text), std::invalid_argument) << "'" << text << "'";
}
// ---------------------------------------------------------------------------
// The error a whole person-time T gives: with x = λT/D, e = hw(x)·D·d/T.
namespace big {

// x = events·T / (d·D), exactly as written.
Big count(const PlanInputs &in, std::int64_t T)
{
    const Decimal D = decimal(in.designEffect);
    return Big(in.events) * T * D.den / (Big(in.denominator) * D.num);
}

// hw(x)·D·d/T with D·d/T = events / (x·... ) avoided: straight from the definition.
Big error(const PlanInputs &in, Method m, std::int64_t T)
{
    const Decimal D = decimal(in.designEffect);
    const Big x = count(in, T);
    const Big zz = z(in.level);
    Big hw;
    if (m == Method::Normal) {
        hw = zz * boost::multiprecision::sqrt(x);
    } else if (m == Method::Score) {
        hw = zz * boost::multiprecision::sqrt(x + zz * zz / 4);
    } else {
        const Big a = Big(100 - in.level) / 200;
        hw = (boost::math::gamma_q_inv(x + 1, a) - boost::math::gamma_p_inv(x, a)) / 2;
    }
    const Big h = hw * D.num / (Big(D.den) * T); // rate units
    return h * in.denominator;
}

} // namespace big

// The person-times checked for a set of inputs: from a single unit to far
// beyond N, within the count the core takes.
std::vector<std::int64_t> personTimes(const PlanInputs &in)
{
    std::vector<std::int64_t> out;
    const Decimal D = decimal(in.designEffect);
    for (const double wanted : {1.0, 7.0, 38416.0, 1e6, 123456789.0, 9.87654321e12, 1e15}) {
        const double count = in.events * wanted * D.den / (static_cast<double>(in.denominator) * D.num);
        if (count <= 1e9)
            out.push_back(static_cast<std::int64_t>(wanted));
    }
    return out;
}

TEST(PlanningPersonTime, NormalAndScoreErrorsAreTheirClosedFormsAtFiftyDigits)
{
    std::vector<PlanInputs> cases = domainSample(300, 4242);
    for (int level : calc::kLevels)
        for (PlanInputs in : {PlanInputs{1, 1, 10000, "1.0"}, PlanInputs{1000, 1, 1, "1.0"},
                              PlanInputs{1, 1, 2147483647, "9.5"}, PlanInputs{7, 3, 1, "2.35"}}) {
            in.level = level;
            cases.push_back(in);
        }
    int checked = 0;
    for (const PlanInputs &in : cases)
        for (const std::int64_t T : personTimes(in)) {
            const calc::PersonTimePlan plan = calc::planPersonTime(in, T);
            const std::string what = describe(in) + ", T " + std::to_string(T);
            ASSERT_EQ(plan.personTime, T) << what;
            const Big x = big::count(in, T);
            for (Method m : {Method::Normal, Method::Score}) {
                const calc::MethodPrecision &got = plan.methods[static_cast<std::size_t>(m)];
                const double want = static_cast<double>(big::error(in, m, T));
                EXPECT_EQ(got.method, m) << what;
                // Rounded once from some 30 digits: the nearest double, or its neighbour at a tie's hair.
                EXPECT_NEAR(got.error, want, 2.3e-16 * want) << what << ", " << name(m);
                EXPECT_NEAR(got.relativeError, want / in.events, 4.5e-16 * want / in.events) << what << ", " << name(m);
                EXPECT_NEAR(got.expectedEvents, static_cast<double>(in.events) * T / in.denominator,
                            1e-15 * static_cast<double>(in.events) * T / in.denominator)
                    << what;
                EXPECT_NEAR(got.pZero, std::exp(-static_cast<double>(x)), kProbability) << what;
                EXPECT_EQ(calc::personTimeError(in, m, T), got.error) << what << ", " << name(m);
            }
            ++checked;
        }
    EXPECT_GT(checked, 1000);
}

TEST(PlanningPersonTime, TheWindowsStartingValuesAtItsN)
{
    // 1 per 10000 per day at 95% and T 38416: x = 3.8416 = 1.96², so the
    // normal error is 1.96·1.96 / 3.8416 = 1 and the score error
    // 1.96·√(1.96² + 1.96²/4) / 1.96² = √1.25.
    const PlanInputs in{1, 1, 10000, "1.0", 95};
    const calc::PersonTimePlan plan = calc::planPersonTime(in, 38416);
    EXPECT_EQ(plan.methods[0].error, 1.0);
    EXPECT_EQ(plan.methods[0].relativeError, 1.0);
    EXPECT_NEAR(plan.methods[1].error, std::sqrt(1.25), 2.3e-16);
    EXPECT_GT(plan.methods[2].error, plan.methods[1].error);
    // The plan of ± 1 has this very T as its normal N, so what it delivers is the same.
    const calc::Plan ofError = calc::plan(in);
    ASSERT_EQ(ofError.methods[0].n, 38416);
    for (Method m : calc::kMethods) {
        const calc::Delivery d = calc::deliver(in, m, 38416);
        const calc::MethodPrecision &p = plan.methods[static_cast<std::size_t>(m)];
        EXPECT_EQ(p.coverage, d.coverage) << name(m);
        EXPECT_EQ(p.pZero, d.pZero) << name(m);
        EXPECT_EQ(p.expectedEvents, d.expectedEvents) << name(m);
    }
    expectPrinted(plan.methods[0].coverage, "0.894007", "normal coverage at 38416");
    expectPrinted(plan.methods[0].pZero, "0.0214592", "P(no event) at 38416");
    // The plan's notes, said of the person-time and the analysis interval:
    // 3.84 events, and for the normal one its coverage too.
    ASSERT_EQ(plan.notes.size(), 1u);
    EXPECT_TRUE(mentions(plan.notes, "At this person-time only 3.84 events")) << plan.notes.front();
    PlanInputs byNormal = in;
    byNormal.analysis = Method::Normal;
    const calc::PersonTimePlan normal = calc::planPersonTime(byNormal, 38416);
    ASSERT_EQ(normal.notes.size(), 2u);
    EXPECT_TRUE(mentions(normal.notes, "89.4%")) << normal.notes.back();
    EXPECT_TRUE(calc::planPersonTime(in, 1'000'000).notes.empty());
    // A design effect makes fewer effective events of the same person-time:
    // 100000 person-days at 9.5 are 1.05 of them.
    const calc::PersonTimePlan clustered = calc::planPersonTime({1, 1, 10000, "9.5", 95}, 100000);
    EXPECT_NEAR(clustered.methods[2].effectiveEvents, 10.0 / 9.5, 1e-15);
    ASSERT_EQ(clustered.notes.size(), 1u);
    EXPECT_TRUE(mentions(clustered.notes, "1.05 effective events (10.0 events at design effect 9.5)"))
        << clustered.notes.front();
}

TEST(PlanningPersonTime, ExactErrorMatchesFiftyDigitQuantilesAndCrossesTheErrorAtItsN)
{
    // The exact N for a whole error E is the first T whose error is at
    // most E: so the error found at N is at most E, at N − 1 above it.
    std::vector<PlanInputs> cases = domainSample(18, 777);
    for (int level : calc::kLevels)
        for (PlanInputs in :
             {PlanInputs{1, 1, 10000, "1.0"}, PlanInputs{1, 500, 1, "1.0"}, PlanInputs{5, 2, 1000, "2.0"},
              PlanInputs{1000, 3, 1, "1.0"}, PlanInputs{30, 7, 100000, "9.5"}}) {
            in.level = level;
            cases.push_back(in);
        }
    for (const PlanInputs &in : cases) {
        const std::int64_t n = calc::methodN(in, Method::Exact);
        ASSERT_GE(n, 1) << describe(in);
        for (const std::int64_t T : {n, n - 1}) {
            if (T < 1)
                continue;
            const std::string what = describe(in) + ", T " + std::to_string(T) + " (exact N " + std::to_string(n) + ")";
            const double got = calc::personTimeError(in, Method::Exact, T);
            const Big want = big::error(in, Method::Exact, T);
            EXPECT_NEAR(got, static_cast<double>(want), 1e-13 * static_cast<double>(want)) << what;
            // The 50-digit error decides; the core's, rounded to a double,
            // may sit on the error itself.
            if (T == n) {
                EXPECT_LE(want, Big(in.error)) << what;
                EXPECT_LE(got, in.error * (1 + 1e-14)) << what;
            } else {
                EXPECT_GT(want, Big(in.error)) << what;
                EXPECT_GE(got, in.error * (1 - 1e-14)) << what;
            }
        }
    }
}

TEST_F(Planning, PersonTimeCoverageMatchesDirectPoissonSums)
{
    const DeliveryCase cases[] = {
        {{1, 1, 10000, "1.0", 95}, 38416},  {{1, 1, 10000, "1.0", 90}, 100000},
        {{3, 1, 100, "1.5", 99}, 1},        {{3, 1, 100, "1.5", 95}, 4321},
        {{7, 1, 1000, "9.5", 90}, 1234567}, {{40, 1, 1000, "2.25", 99}, 77},
        {{5, 1, 1, "1.0", 95}, 3},          {{1000, 1, 2147483647, "1.0", 99}, 98765432109},
    };
    for (const DeliveryCase &c : cases) {
        const calc::PersonTimePlan plan = calc::planPersonTime(c.inputs, c.T);
        for (Method m : calc::kMethods) {
            const ref::Delivery want = ref::deliver(c.inputs, m, c.T);
            const std::string what = describe(c.inputs) + ", " + name(m) + ", T " + std::to_string(c.T);
            // At 95% (z = 1.96) a count can sit exactly on a limit, as the
            // score interval's upper limit for 0 events, 1.96², does at
            // T 38416; the reference counts it within, as <= does. Elsewhere
            // a count that near a limit would leave the reference unsure.
            if (c.inputs.level != 95 || (m != Method::Normal && m != Method::Score)) {
                ASSERT_LT(want.tiedCoverage, 1e-12) << "reference case on a boundary: " << what;
            }
            const calc::MethodPrecision &got = plan.methods[static_cast<std::size_t>(m)];
            EXPECT_NEAR(got.coverage, static_cast<double>(want.coverage), kProbability) << what;
            EXPECT_NEAR(got.pZero, static_cast<double>(want.pZero), kProbability) << what;
        }
    }
}

TEST_F(Planning, PersonTimeAtTheLargestCountsAndPersonTimes)
{
    // 10^10 expected events (the limit), and 10^15 person-time units at the
    // smallest rate: the errors as their formulas give them (the exact one
    // from long double quantiles, as 50 digits are out of Boost's reach
    // there), the coverage about the level.
    const PlanInputs largest[] = {{1000, 1, 1, "1.0", 99}, {1, 1, 2147483647, "9.5", 90}};
    const std::int64_t T[] = {10'000'000, calc::kPersonTimeMax};
    for (int i = 0; i < 2; ++i) {
        const calc::PersonTimePlan plan = calc::planPersonTime(largest[i], T[i]);
        for (Method m : calc::kMethods) {
            const calc::MethodPrecision &p = plan.methods[static_cast<std::size_t>(m)];
            const std::string what = describe(largest[i]) + ", " + name(m);
            double want;
            if (m != Method::Normal && m != Method::Score) {
                const Real x = static_cast<Real>(big::count(largest[i], T[i]));
                const ref::Rates r = ref::rates(largest[i]);
                want =
                    static_cast<double>(ref::halfWidth(m, x, largest[i].level) * r.D / T[i] * largest[i].denominator);
            } else {
                want = static_cast<double>(big::error(largest[i], m, T[i]));
            }
            // The limits solved in doubles lie 10^10 apart from 0 and 2·10^5
            // from each other: their difference keeps some eleven digits.
            const bool inDoubles = m != Method::Normal && m != Method::Score && m != Method::Exact;
            EXPECT_NEAR(p.error, want, (inDoubles ? 1e-10 : 1e-12) * want) << what;
            EXPECT_NEAR(p.coverage, largest[i].level / 100.0, 1e-3) << what;
            EXPECT_EQ(p.pZero, 0.0) << what;
        }
    }
}

TEST(PlanningPersonTime, OutsideTheDomainThrowsNamingTheInput)
{
    const PlanInputs good{1, 1, 10000, "1.0", 95};
    const std::pair<std::int64_t, PlanInputs> rows[] = {
        {0, good},
        {-1, good},
        {calc::kPersonTimeMax + 1, good},
        {INT64_MAX, good},
        // 1000 per 1 over 10^7 + 1 units: a count just past 10^10.
        {10'000'001, PlanInputs{1000, 1, 1, "1.0", 95}},
    };
    for (const auto &[T, in] : rows) {
        for (Method m : calc::kMethods)
            EXPECT_THROW(calc::personTimeError(in, m, T), std::invalid_argument) << T;
        try {
            calc::planPersonTime(in, T);
            ADD_FAILURE() << describe(in) << ", T " << T << ": accepted";
        } catch (const std::invalid_argument &e) {
            EXPECT_TRUE(std::string(e.what()).starts_with("person-time: ")) << e.what();
        }
    }
    // The error is not an input here; every other input is checked as for a plan.
    EXPECT_NO_THROW(calc::planPersonTime(PlanInputs{1, 0, 10000, "1.0", 95}, 10));
    EXPECT_NO_THROW(calc::planPersonTime(PlanInputs{1000, 501, 1, "1.0", 95}, 10'000'000));
    for (const BadInputs &bad :
         {BadInputs{{0, 1, 10000, "1.0", 95}, "event"}, BadInputs{{1, 1, 0, "1.0", 95}, "denominator"},
          BadInputs{{1, 1, 10000, "9.6", 95}, "design"}, BadInputs{{1, 1, 10000, "1.0", 97}, "level"}}) {
        try {
            calc::planPersonTime(bad.inputs, 100);
            ADD_FAILURE() << describe(bad.inputs) << ": accepted";
        } catch (const std::invalid_argument &e) {
            EXPECT_TRUE(namesInput(e.what(), bad.names)) << e.what();
        }
    }
}

// ---------------------------------------------------------------------------
// Persons to enrol: the fewest P with P·F·(1 − L) >= T, decided here in
// whole numbers from the decimals as written.
std::int64_t fewestPersons(std::int64_t T, const std::string &followUp, const std::string &loss)
{
    const Decimal f = decimal(followUp), l = decimal(loss);
    // P·(f.num / f.den)·((l.den − l.num) / l.den) >= T
    const auto enough = [&](std::int64_t P) { return Whole(P) * f.num * (l.den - l.num) >= Whole(T) * f.den * l.den; };
    // From a double guess, stepped to the exact boundary.
    const double guess =
        static_cast<double>(T) / (static_cast<double>(f.num) / f.den * (1 - static_cast<double>(l.num) / l.den));
    auto P = static_cast<std::int64_t>(guess) + 2;
    while (P > 0 && enough(P - 1))
        --P;
    while (!enough(P))
        ++P;
    return P;
}

TEST(PlanningPersons, TheFewestThatCoverThePersonTimeEvenWhereDoublesMissTheWholeNumber)
{
    struct Row {
        std::int64_t T;
        const char *followUp, *loss;
        std::int64_t persons; // by hand
    };
    const Row rows[] = {
        {7683, "5", "0", 1537},   // the help: 7683 / 5 = 1536.6
        {7683, "5", "0.1", 1708}, // the help: 7683 / 4.5 = 1707.33
        {7, "1", "0.3", 10},      // 7 / 0.7 is 10 exactly; in doubles 10.000000000000002
        {3, "0.3", "0", 10},      // 3 / 0.3, the same
        {4500, "5", "0.1", 1000}, // 4500 / 4.5
        {1, "0.1", "0.9", 100},   // 1 / 0.01
        {69, "2.3", "0", 30},     // 69 / 2.3; in doubles 30.000000000000004
        {0, "5", "0.5", 0},
        {1, "100000000000000000", "0", 1},
        {100000000000000, "0.001", "0.5", 200000000000000000},
        {38416, "1", "0", 38416},
        {38416, "01.000", "0.000", 38416}, // leading and trailing zeros
    };
    for (const Row &row : rows) {
        const std::string what = std::to_string(row.T) + ", F " + row.followUp + ", L " + row.loss;
        EXPECT_EQ(fewestPersons(row.T, row.followUp, row.loss), row.persons) << what << " (the hand figure)";
        EXPECT_EQ(calc::persons(row.T, calc::FollowUp{row.followUp, row.loss}), row.persons) << what;
    }
    // A grid of decimals with up to three places, against the scan.
    const char *follow[] = {"0.7", "1", "1.1", "2.5", "3", "4.35", "12.125", "0.001"};
    const char *lost[] = {"0", "0.05", "0.1", "0.3", "0.333", "0.75", "0.999"};
    for (const char *f : follow)
        for (const char *l : lost)
            for (std::int64_t T :
                 {1LL, 2LL, 3LL, 7LL, 10LL, 21LL, 100LL, 333LL, 7683LL, 38416LL, 1000000LL, 98765432101LL})
                EXPECT_EQ(calc::persons(T, calc::FollowUp{f, l}), fewestPersons(T, f, l))
                    << T << ", F " << f << ", L " << l;
}

TEST(PlanningPersons, EachPlannedNAndThePersonTimesOwn)
{
    // The help's example: 2 per 1000 per year, ± 1, followed 5 years, 10% lost.
    const PlanInputs in{2, 1, 1000, "1.0", 95};
    const calc::FollowUp f{"5", "0.1"};
    const calc::Plan plan = calc::plan(in, f);
    ASSERT_TRUE(plan.followUp.has_value());
    EXPECT_EQ(*plan.followUp, f);
    // 7683.2 rounded up.
    EXPECT_EQ(plan.methods[0].n, 7684);
    for (const calc::MethodPlan &m : plan.methods) {
        ASSERT_TRUE(m.persons.has_value()) << name(m.method);
        EXPECT_EQ(m.persons->n, fewestPersons(m.n, "5", "0.1")) << name(m.method);
        EXPECT_EQ(m.persons->assurance80, fewestPersons(m.nAssurance80, "5", "0.1")) << name(m.method);
        EXPECT_EQ(m.persons->assurance90, fewestPersons(m.nAssurance90, "5", "0.1")) << name(m.method);
    }
    EXPECT_EQ(plan.methods[0].persons->n, 1708);
    // Without a follow-up there are none, and the rest is the same plan.
    const calc::Plan plain = calc::plan(in);
    EXPECT_FALSE(plain.followUp.has_value());
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(plain.methods[i].persons.has_value());
        EXPECT_EQ(plain.methods[i].n, plan.methods[i].n);
        EXPECT_EQ(plain.methods[i].nAssurance90, plan.methods[i].nAssurance90);
    }

    const calc::PersonTimePlan byTime = calc::planPersonTime(in, 7683, f);
    ASSERT_TRUE(byTime.persons.has_value());
    EXPECT_EQ(*byTime.persons, 1708);
    EXPECT_FALSE(calc::planPersonTime(in, 7683).persons.has_value());
}

TEST(PlanningPersons, FollowUpAndLossOutsideTheirDomainsThrowNamingThem)
{
    for (const char *text : {"0", "0.0", "000", "", "-1", "+5", ".5", "5.", "1e3", "abc", " 5", "5 ", "1,5", "inf",
                             "nan", "0x10", "1234567890123456789", "0.1234567890123456789"}) {
        try {
            calc::persons(100, calc::FollowUp{text, "0"});
            ADD_FAILURE() << "'" << text << "' accepted as a follow-up";
        } catch (const std::invalid_argument &e) {
            EXPECT_TRUE(std::string(e.what()).starts_with("follow-up: ")) << e.what();
        }
        EXPECT_THROW(calc::planningFollowUp(text), std::invalid_argument) << "'" << text << "'";
    }
    for (const char *text :
         {"1", "1.0", "1.5", "2", "", "-0.1", ".1", "10%", "0.1 ", "1e-1", "0.0000000000000000001"}) {
        try {
            calc::persons(100, calc::FollowUp{"5", text});
            ADD_FAILURE() << "'" << text << "' accepted as a loss";
        } catch (const std::invalid_argument &e) {
            EXPECT_TRUE(std::string(e.what()).starts_with("loss: ")) << e.what();
        }
        EXPECT_THROW(calc::planningLoss(text), std::invalid_argument) << "'" << text << "'";
    }
    EXPECT_DOUBLE_EQ(calc::planningFollowUp("2.50"), 2.5);
    EXPECT_DOUBLE_EQ(calc::planningFollowUp("123456789012345678.123456789012345678"), 123456789012345678.0);
    EXPECT_DOUBLE_EQ(calc::planningLoss("0.999999999999999999"), 0.999999999999999999);
    EXPECT_EQ(calc::planningLoss("0"), 0.0);
    // More persons than the limit, however the quotient falls.
    EXPECT_THROW(calc::persons(1000000, calc::FollowUp{"0.000000000000000001", "0"}), std::invalid_argument);
    EXPECT_EQ(calc::persons(1, calc::FollowUp{"0.000000000000000001", "0"}), calc::kPersonsMax);
    EXPECT_THROW(calc::persons(1, calc::FollowUp{"0.000000000000000001", "0.1"}), std::invalid_argument);
    EXPECT_THROW(calc::persons(-1, calc::FollowUp{"5", "0"}), std::invalid_argument);
    EXPECT_THROW(calc::plan(PlanInputs{1, 1, 10000, "1.0", 95}, calc::FollowUp{"0", "0"}), std::invalid_argument);
    EXPECT_THROW(calc::planPersonTime(PlanInputs{1, 1, 10000, "1.0", 95}, 5, calc::FollowUp{"5", "1"}),
                 std::invalid_argument);
}

// ---------------------------------------------------------------------------
// Relative precision and other assumed rates are the same plans written in
// other units: the core must find the same person-time either way.
TEST(PlanningRates, RelativeErrorsAndRateFactorsAreTheirAbsoluteTwins)
{
    struct Twin {
        PlanInputs given;
        PlanInputs absolute; // the same rate and error per another denominator
    };
    PlanInputs fivePercent{5, 1, 1000, "1.0", 95}, eighth{4, 1, 1000, "2.5", 90}, half{1, 1, 10000, "1.0", 99},
        quarterMore{4, 3, 1000, "1.0", 95};
    fivePercent.relativeError = "20"; // ± 1 per 1000
    eighth.relativeError = "12.5";    // ± 0.5 per 1000 = 1 per 2000
    half.rateFactor = "0.5";          // 1 per 20000 ± 2 per 20000
    quarterMore.rateFactor = "1.25";  // 5 per 1000 ± 3
    const Twin twins[] = {
        {fivePercent, {5, 1, 1000, "1.0", 95}},
        {eighth, {8, 1, 2000, "2.5", 90}},
        {half, {1, 2, 20000, "1.0", 99}},
        {quarterMore, {5, 3, 1000, "1.0", 95}},
    };
    for (const Twin &twin : twins) {
        const calc::Plan got = calc::plan(twin.given), want = calc::plan(twin.absolute);
        for (std::size_t i = 0; i < want.methods.size(); ++i) {
            const calc::MethodPlan &g = got.methods[i], &w = want.methods[i];
            const std::string what = describe(twin.absolute) + ", " + name(w.method);
            EXPECT_EQ(g.n, w.n) << what;
            EXPECT_EQ(g.nAssurance80, w.nAssurance80) << what;
            EXPECT_EQ(g.nAssurance90, w.nAssurance90) << what;
            EXPECT_NEAR(g.delivery.coverage, w.delivery.coverage, 1e-12) << what;
            EXPECT_NEAR(g.delivery.assurance, w.delivery.assurance, 1e-12) << what;
            EXPECT_NEAR(g.delivery.expectedEvents, w.delivery.expectedEvents, 1e-12 * w.delivery.expectedEvents)
                << what;
        }
    }
    EXPECT_DOUBLE_EQ(calc::errorValue(fivePercent), 1.0);
    EXPECT_DOUBLE_EQ(calc::errorValue(eighth), 0.5);
}

TEST_F(Planning, BandCoverageAndChanceAreDirectSumsAtTheTrueRate)
{
    PlanInputs in{1, 1, 10000, "1.0", 95};
    in.rateBand = {"0.8", "1.2"};
    PlanInputs clustered{3, 2, 1000, "2.5", 90};
    clustered.rateBand = {"0.5", "2"};
    for (const PlanInputs &inputs : {in, clustered}) {
        const calc::Plan plan = calc::plan(inputs);
        const Real factors[] = {std::stold(inputs.rateBand[0]), std::stold(inputs.rateBand[1])};
        for (const calc::MethodPlan &m : plan.methods)
            for (int i = 0; i < 2; ++i) {
                const ref::Delivery want = ref::deliver(inputs, m.method, m.n, factors[i]);
                const std::string what = describe(inputs) + ", " + name(m.method) + ", factor " + inputs.rateBand[i];
                ASSERT_LT(want.tiedCoverage + want.tiedAssurance, 1e-12) << what;
                EXPECT_NEAR(m.delivery.coverageBand[i], static_cast<double>(want.coverage), kProbability) << what;
                EXPECT_NEAR(m.delivery.assuranceBand[i], static_cast<double>(want.assurance), kProbability) << what;
            }
    }
}

TEST(PlanningInputs, MethodsRelativeErrorsAndBandsOutsideTheirDomainsThrow)
{
    const auto throwsNaming = [](const PlanInputs &in, const std::string &input) {
        try {
            calc::plan(in);
            return false;
        } catch (const std::invalid_argument &e) {
            return std::string(e.what()).starts_with(input);
        }
    };
    PlanInputs in{1, 1, 10000, "1.0", 95};
    for (const char *bad : {"0", "0.09", "1000", "1e2", "-5", "", "20%"}) {
        PlanInputs relative = in;
        relative.relativeError = bad;
        // An empty text is no relative error at all: the error stands.
        EXPECT_EQ(throwsNaming(relative, "relative error"), std::string(bad) != "") << bad;
    }
    for (const char *bad : {"0", "10.5", "x", ""}) {
        PlanInputs band = in;
        band.rateBand = {"0.8", bad};
        EXPECT_TRUE(throwsNaming(band, "rate band")) << bad;
        PlanInputs factor = in;
        factor.rateFactor = bad;
        EXPECT_TRUE(throwsNaming(factor, "rate factor")) << bad;
    }
    PlanInputs without = in;
    without.methods = {Method::Normal, Method::Score};
    EXPECT_TRUE(throwsNaming(without, "analysis"));
    without.analysis = Method::Score;
    const calc::Plan two = calc::plan(without);
    ASSERT_EQ(two.methods.size(), 2u);
    EXPECT_EQ(two.methods[1].method, Method::Score);
    EXPECT_EQ(calc::analysisPlan(two).method, Method::Score);
    EXPECT_EQ(calc::methodPlan(two, Method::Exact), nullptr);
}

} // namespace
