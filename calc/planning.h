// The planning core: the person-time a study needs by six interval
// methods for a Poisson rate, and what a plan of a given person-time
// delivers (expected and effective events, chance of no event, coverage,
// the chance of meeting the precision, the interval to expect).
//
// Notation (counts in events, person-time in the unit of the inputs):
//   λ = events / d     the rate, d the denominator as the window reads it
//   h = error / d      the accepted half-width of the rate's interval
//   D                  the design effect, taken as variance inflation
//   L ∈ {90, 95, 99}   the confidence level, α = 1 − L/100
//   z                  1.96 exactly at 95% (the window's); otherwise the
//                      standard normal quantile at 1 − α/2
//
// The model, one for every figure. The rate is constant over the
// person-time T, and the count a study records behaves as D times a
// Poisson count K with mean
//   μ = λT/D           the effective events
// (mean λT, variance D·λT). The analysis estimates the rate as D·K/T, and
// its interval for the rate is the count interval for K times D/T.
// Coverage, the chance of no event, the chance of meeting the precision
// and every note come from K; at D = 1 the effective events are the
// expected events λT. Worked example: 1 per 10000 per day, T = 364952,
// D = 9.5: λT = 36.4952 expected events, μ = 3.8416 effective events.
//
// The interval for a count k, in count units, with P(a, μ) and Q(a, μ) the
// regularised lower and upper incomplete gamma functions (P(k, μ) is the
// Poisson chance of k or more events at mean μ, Q(k + 1, μ) of k or fewer):
//   normal   k ± z√k (Wald)
//   score    k + z²/2 ± z√(k + z²/4)
//   exact    [G⁻¹(k, α/2), G⁻¹(k + 1, 1 − α/2)] (Garwood), lower 0 at k = 0;
//            G⁻¹(a, p) is the p-quantile of the gamma distribution with
//            shape a and scale 1, taken at a real k where k is real
//   midp     lower: ½[P(k, μ) + P(k + 1, μ)] = α/2, 0 at k = 0;
//            upper: ½[Q(k, μ) + Q(k + 1, μ)] = α/2 (Q(0, μ) = 0, so at
//            k = 0 the upper limit is −ln α: 2.9957 at 95%)
//   jeffreys [G⁻¹(k + ½, α/2), G⁻¹(k + ½, 1 − α/2)], lower 0 at k = 0
//   byar     L = k(1 − 1/(9k) − z/(3√k))³, 0 at k = 0 and wherever the
//            bracket is not positive; U = (k + 1)(1 − 1/(9(k + 1)) +
//            z/(3√(k + 1)))³
// and its half-width hw(k) = (upper − lower) / 2. Worked values at 95%:
//   midp(0) = [0, 2.9957]   midp(10) = [5.0795, 17.8249]
//   jeffreys(0) = [0, 2.5119]   jeffreys(10) = [5.1414, 17.7394]
//   byar(0) = [0, 3.6681]   byar(10) = [4.7874, 18.3916]
//
// No Qt, no I/O, no global state; every function is safe to call from any
// thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace calc {

enum class Method { Normal, Score, Exact, MidP, Jeffreys, Byar };
inline constexpr std::array<Method, 6> kMethods{Method::Normal, Method::Score,    Method::Exact,
                                                Method::MidP,   Method::Jeffreys, Method::Byar};

// "normal", "score", "exact", "midp", "jeffreys", "byar": the names the
// command line and its JSON use.
std::string_view methodName(Method method);

inline constexpr std::array<int, 3> kLevels{90, 95, 99};

// The planning domain: the window's events and errors, any positive 32-bit
// denominator, a design effect from 1.0 to 9.5. The range every N is exact
// over and every speed figure holds for.
inline constexpr std::int32_t kPlanEventsMax = 1000;
inline constexpr std::int32_t kPlanErrorMax = 500;

// z for a level: planningZ(95) -> 1.96, planningZ(90) -> 1.6448536269514726,
// planningZ(99) -> 2.5758293035489008 (the doubles nearest to the quantiles;
// every N is computed with the quantiles themselves).
// Throws std::invalid_argument for any other level.
double planningZ(int level);

struct Interval {
    double lower;
    double upper;
};

// The method's interval for a count k >= 0, in count units. The normal and
// score intervals take any real k; the exact one too (the gamma quantiles at
// the real k), which is what its person-time is solved with.
//   interval(Exact, 0, 95)  -> [0, 3.68888]
//   interval(Exact, 10, 95) -> [4.79539, 18.3904]
//   interval(Normal, 4, 95) -> [0.08, 7.92]
// Throws std::invalid_argument for k < 0, not finite, or another level.
Interval interval(Method method, double k, int level);
double halfWidth(Method method, double k, int level);

struct PlanInputs {
    std::int32_t events = 1;          // 1 .. kPlanEventsMax
    std::int32_t error = 1;           // 1 .. kPlanErrorMax; unused with a relative error
    std::int32_t denominator = 10000; // 1 .. 2^31 - 1
    std::string designEffect = "1.0"; // a plain decimal, digits[.digits], 1.0 .. 9.5
    int level = 95;                   // 90, 95 or 99
    // The interval the study's analysis will use, named in its protocol:
    // the notes speak of it. Garwood's exact interval by default, as it
    // never covers less than its level.
    Method analysis = Method::Exact;
    // The ± error as a percentage of the rate, in place of `error` when not
    // empty: a plain decimal from 0.1 to below 1000 ("20", "12.5"). The
    // error is then events·P/100 per the denominator, exactly.
    std::string relativeError{};
    // The assumed rate as a multiple of events / denominator, a plain
    // decimal from 0.1 to 10: what a plan needs if the rate is other than
    // the one given. A relative error follows the rate; an absolute one
    // stays.
    std::string rateFactor = "1";
    // The true rate as multiples of the assumed one, each a plain decimal
    // above 0 up to 10, at which the plan's coverage and chance of meeting
    // the precision are also given.
    std::array<std::string, 2> rateBand{"0.8", "1.2"};
    // The methods to plan, in this order; the analysis method among them.
    std::vector<Method> methods{kMethods.begin(), kMethods.end()};
};

// The error per the denominator, as a double: `error`, or events·P/100 for
// a relative error P (the rate factor applied): 5 events ± 20% -> 1.
double errorValue(const PlanInputs &inputs);

// What a plan of person-time T delivers, with K ~ Poisson(μ), μ = λT/D:
//   expectedEvents   λT
//   effectiveEvents  μ
//   pZero            e^(−μ)
//   coverage         P(lower(K) <= μ <= upper(K)), Σₖ Poisson(k; μ) over
//                    the whole k whose interval holds μ
//   assurance        the chance of meeting the precision (the tolerance
//                    probability of Kupper and Hafner 1989; the
//                    probability of the interval's width in PASS and
//                    Stata): P(0 < upper(K) − lower(K) <= 2h·T/D). An
//                    interval of zero width never meets it: the normal
//                    interval at K = 0 is [0, 0].
//   expectedLower,   the interval at the effective count x = μ (real),
//   expectedUpper    in the inputs' units: lower(x)·D·d/T, upper(x)·D·d/T;
//                    a normal lower limit below 0 is 0.
//                    The interval is asymmetric, so this says what "± h"
//                    will look like.
// Worked example, 1 per 10000 per day ± 1, D 1.0, 95%, exact at
// T = 50390: μ = 5.039, coverage 0.979103, expected interval
// 0.327 to 2.33 per 10000 per day.
//   coverageBand,    coverage and assurance if the true rate is each of
//   assuranceBand    the band's factors times the assumed one: μ' = f·μ,
//                    the intervals and the planned width unchanged.
struct Delivery {
    double expectedEvents = 0;
    double pZero = 0;
    double coverage = 0;
    double assurance = 0;
    double effectiveEvents = 0;
    double expectedLower = 0;
    double expectedUpper = 0;
    std::array<double, 2> coverageBand{};
    std::array<double, 2> assuranceBand{};
};

// The mean follow-up per person F and the share of it lost L, as decimal
// texts (digits[.digits], at most 18 digits on each side of the point once
// leading and trailing zeros are dropped) so that persons are exact:
// F > 0 in the unit of time, 0 <= L < 1. The defaults, one unit each and
// nothing lost, make the persons the person-time itself.
struct FollowUp {
    std::string followUp = "1";
    std::string loss = "0";

    bool operator==(const FollowUp &) const = default;
};

// Persons to enrol for N person-time: N / (F·(1 − L)) rounded up, exactly.
struct Persons {
    std::int64_t n = 0;
    std::int64_t assurance80 = 0;
    std::int64_t assurance90 = 0;
};

struct MethodPlan {
    Method method = Method::Normal;
    // The planning N: the smallest whole T >= 1 with
    //   (upper(x) − lower(x))·D/T <= 2h   at x = λT/D, x real,
    // rounded up at every level, so that the plan meets its target:
    //   normal T = z²λD/h², score T = z²D(λ + √(λ² + h²)) / (2h²),
    //   exact  T = D·x/λ with hw(x) = h·x/λ at the real x.
    // 1 per 1000 per day ± 7 at 95%: the normal T is 78.4, N 79 (the
    // calculator window rounds to nearest and shows 78).
    std::int64_t n = 0;
    Delivery delivery; // at T = n
    // The smallest whole T from which on the chance of meeting the
    // precision is at least 80% (90%) at every whole T: the chance is a
    // saw-tooth in T (and for the normal method, rises and falls within a
    // tooth), so it is not the first T that reaches it.
    std::int64_t nAssurance80 = 0;
    std::int64_t nAssurance90 = 0;
    std::optional<Persons> persons; // for n, nAssurance80, nAssurance90; with a follow-up
};

struct Plan {
    PlanInputs inputs;
    std::optional<FollowUp> followUp;
    std::vector<MethodPlan> methods; // in inputs.methods' order
    // The calculator window's N for these inputs: calc::sampleSize,
    // rounded to nearest, at 95%; the normal planning N at other levels.
    std::int64_t calculatorN = 0;
    // Full sentences on what matters for the plan by the analysis
    // interval: fewer than 10 effective events at its N, and its coverage
    // more than one point under the level. Empty when there is nothing to
    // say.
    std::vector<std::string> notes;
};

// The analysis method's plan, and a method's (nullptr when not planned).
const MethodPlan &analysisPlan(const Plan &plan);
const MethodPlan *methodPlan(const Plan &plan, Method method);

// Throws std::invalid_argument (what() names the input and its range) for
// inputs outside the domain above.
//   plan({1, 1, 10000, "1.0", 95}).methods[0] -> n 38416, coverage 0.894007,
//       assurance 0.443553 (0.465012 less the 0.021459 of no event)
//   plan({1, 1, 10000, "1.0", 95}).methods[2].n -> 50390
// With a follow-up each method also gets its persons:
//   plan({2, 1, 1000, "1.0", 95}, FollowUp{"5", "0.1"}).methods[0].persons->n
//       -> 1708 (7683 person-units / 4.5)
Plan plan(const PlanInputs &inputs, const std::optional<FollowUp> &followUp = std::nullopt);

// The method's N alone (the MethodPlan's n).
std::int64_t methodN(const PlanInputs &inputs, Method method);

// What person-time T >= 1 delivers by the method.
Delivery deliver(const PlanInputs &inputs, Method method, std::int64_t personTime);

// The smallest whole T >= 1 with the chance of meeting the precision >= q
// at T and every larger whole T; q strictly between 0 and 1.
std::int64_t assuranceN(const PlanInputs &inputs, Method method, double q);

// "exact" -> Method::Exact; std::nullopt for a name that is no method.
std::optional<Method> methodFromName(std::string_view name);

// The design-effect text as a value, or throws std::invalid_argument when it
// is not digits[.digits] from 1.0 to 9.5.
double planningDesignEffect(std::string_view text);

// ---------------------------------------------------------------------------
// The other way round: what a given whole person-time T buys. With the
// effective count x = λT/D, the method's half-width in rate units is
// hw(x)·D/T, and in the inputs' units (events per the denominator)
//   e = hw(x)·D·d/T
// a real number; at 95%, 1 per 10000, D 1.0 and T 38416 the normal e is 1.
//
// The person-time domain: the planning domain's inputs (the error aside),
// 1 <= T <= kPersonTimeMax (some seven times the largest N of the planning
// domain, 1.35·10^14), and x at most kPersonTimeCountMax, some 1500 times
// the largest count a plan of the planning domain reaches (6.64·10^6) and
// still far inside what the coverage's sums over single counts resolve in
// doubles. A plan at the count limit takes some 50 ms.
inline constexpr std::int64_t kPersonTimeMax = 1'000'000'000'000'000; // 10^15
inline constexpr double kPersonTimeCountMax = 1e10;

struct MethodPrecision {
    Method method = Method::Normal;
    // e, to some 30 digits before rounding to a double; mid-P's and
    // Jeffreys' from their limits in doubles, their difference good to
    // some 11 digits at the largest counts
    double error = 0;
    double relativeError = 0;   // e / events
    double expectedEvents = 0;  // λT
    double pZero = 0;           // e^(−x)
    double coverage = 0;        // as in Delivery, at T
    double effectiveEvents = 0; // x = λT/D
    double expectedLower = 0;   // as in Delivery, at T
    double expectedUpper = 0;
    std::array<double, 2> coverageBand{};
};

struct PersonTimePlan {
    PlanInputs inputs; // its error is not used
    std::int64_t personTime = 0;
    std::optional<FollowUp> followUp;
    // T / (F·(1 − L)) rounded up, the same for every method; with a follow-up.
    std::optional<std::int64_t> persons;
    std::vector<MethodPrecision> methods; // in inputs.methods' order
    // As Plan's, about the analysis interval at T.
    std::vector<std::string> notes;
};

// Every figure of every method for one person-time, and the persons for a
// follow-up when one is given. inputs.error is not used (nor checked).
// Throws std::invalid_argument for inputs, a person-time or a follow-up
// outside their domains.
//   planPersonTime({1, 1, 10000, "1.0", 95}, 38416).methods[0].error -> 1
PersonTimePlan planPersonTime(const PlanInputs &inputs, std::int64_t personTime,
                              const std::optional<FollowUp> &followUp = std::nullopt);

// The method's error alone (MethodPrecision's error), for a curve over T.
double personTimeError(const PlanInputs &inputs, Method method, std::int64_t personTime);

// ⌈personTime / (F·(1 − L))⌉ for personTime >= 0, exactly: 7683 with F "5"
// and L "0.1" -> 1708. Throws std::invalid_argument (what() starts with
// "follow-up" or "loss") for a follow-up outside its domain, and when the
// persons would pass kPersonsMax.
inline constexpr std::int64_t kPersonsMax = 1'000'000'000'000'000'000; // 10^18
std::int64_t persons(std::int64_t personTime, const FollowUp &followUp);

// A relative error (percent), a rate factor or a rate band's factor as a
// value, or throws std::invalid_argument naming the input ("relative error",
// "rate factor", "rate band") when it is not digits[.digits] in its range.
double planningRelativeError(std::string_view text);
double planningRateFactor(std::string_view text);
double planningBandFactor(std::string_view text);

// The texts as values, or throws std::invalid_argument naming the input
// ("follow-up", "loss") when it is not digits[.digits] in its range.
double planningFollowUp(std::string_view text);
double planningLoss(std::string_view text);

} // namespace calc
