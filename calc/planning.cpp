// The plan that puts the intervals and their figures together: the
// inputs read and checked, every method's N and what it delivers, the
// notes, and the persons to enrol.
#include "calc/planner.h"

#include "calc/floattext.h"
#include "calc/samplesize.h"

#include <cmath>
#include <stdexcept>

namespace calc {

namespace detail {

namespace {

// A factor or a percentage as an exact fraction, or throws naming `what`
// when it is no plain decimal from `low` to `high` (`high` itself left out
// when `openAbove`).
Rational decimalIn(std::string_view text, const Rational &low, const Rational &high, bool openAbove,
                   const std::string &what, const std::string &range)
{
    // The -1 only fills the place of an unreadable text: the test of d comes first in the
    // condition, so it is never compared with the bounds.
    const auto d = readDecimal(text);
    Rational value = d ? rationalOf(*d) : Rational(-1);
    // The bounds are compared as fractions, so a text of 0.1 equals the bound 1/10 exactly, which
    // no double could. A rate factor of 10 therefore passes, while a relative error of 1000 is
    // refused through openAbove.
    if (!d || value < low || value > high || (openAbove && value == high))
        throw std::invalid_argument(what + ": \"" + std::string(text) + "\" is not a plain decimal " + range);
    return value;
}

Rational rateFactorOf(std::string_view text)
{
    return decimalIn(text, Rational(1, 10), Rational(10), false, "rate factor", "from 0.1 to 10");
}

Rational rateFactorOf(const PlanInputs &in)
{
    return rateFactorOf(in.rateFactor);
}

// Percent: from 0.1 (the smallest error relative to the rate that the
// absolute errors reach, 1 in 1000) to below 1000.
Rational relativeErrorOf(std::string_view text)
{
    return decimalIn(text, Rational(1, 10), Rational(1000), true, "relative error",
                     "from 0.1 to below 1000 (a percentage of the rate)");
}

Rational relativeErrorOf(const PlanInputs &in)
{
    return relativeErrorOf(in.relativeError);
}

Rational bandFactorOf(std::string_view text)
{
    Rational value = decimalIn(text, Rational(0), Rational(10), false, "rate band", "above 0 up to 10");
    // decimalIn takes its lower bound as included, so a factor of 0 gets through it and has to be
    // refused here.
    if (value == 0)
        throw std::invalid_argument("rate band: \"" + std::string(text) + "\" is not a plain decimal above 0 up to 10");
    return value;
}

} // namespace

// The checks come before the derived values that need them. At least 1 event times a factor of at
// least 0.1 keeps the events above zero, which the division for r_ depends on. When several inputs
// are wrong, the exception names the first one met in this order.
Planner::Planner(const PlanInputs &in, Method method) : in_(in), method_(method)
{
    if (in.events < 1 || in.events > kPlanEventsMax)
        throw std::invalid_argument("events: " + std::to_string(in.events) + " is outside 1 to "
                                    + std::to_string(kPlanEventsMax));
    // A relative error takes the place of the absolute one, so in.error is then neither checked
    // nor used.
    if (in.relativeError.empty() && (in.error < 1 || in.error > kPlanErrorMax))
        throw std::invalid_argument("error: " + std::to_string(in.error) + " is outside 1 to "
                                    + std::to_string(kPlanErrorMax));
    // The field is a 32-bit integer, so its type already sets the upper limit in the message.
    if (in.denominator < 1)
        throw std::invalid_argument("denominator: " + std::to_string(in.denominator) + " is outside 1 to 2147483647");
    checkLevel(in.level);
    const auto d = readDesignEffect(in.designEffect);
    if (!d)
        throw std::invalid_argument("design effect: \"" + in.designEffect
                                    + "\" is not a plain decimal from 1.0 to 9.5");
    de_ = *d;
    // The rate factor scales the events, and a relative error is taken from the scaled figure,
    // while an absolute error stays as given. With 5 events, factor 1.2 and 20 percent, events is
    // 6 and error is 6/5.
    const Rational events = Rational(in.events) * rateFactorOf(in);
    const Rational error = in.relativeError.empty() ? Rational(in.error) : events * relativeErrorOf(in) / 100;
    band_ = rateBand(in);
    eNum_ = mp::numerator(events);
    eDen_ = mp::denominator(events);
    hNum_ = mp::numerator(error);
    hDen_ = mp::denominator(error);
    z_ = planningZ(in.level);
    alpha_ = alphaOf(in.level);
    // mu(T) is events·T / (denominator·D). With D as a fraction, its numerator goes below the line
    // with the denominator, and muExact and wExact put its denominator above. With 1 per 10000, D
    // 9.5 and T 364952 this gives 364952 / 95000 = 3.8416.
    scale_ = BigInt(in.denominator) * de_.numerator;
    c_ = static_cast<double>(events) / (static_cast<double>(in.denominator) * de_.value);
    // The design effect and the denominator scale mu and w alike, so they cancel and r_ needs
    // neither.
    r_ = static_cast<double>(Rational(error / events));
}

Mean Planner::mean(std::int64_t t, const Rational &factor) const
{
    // At factor 1 the double is the one mu() returns, so figures taken through either agree to the
    // last bit. For another factor the product is formed exactly and rounded once.
    if (factor == 1)
        return {mu(t), muExact(t)};
    const Rational exact = muExact(t) * factor;
    return {static_cast<double>(exact), exact};
}

double Planner::expectedEvents(std::int64_t t) const
{
    // The design effect is left out on purpose: this is the count the study records, D times
    // mu(t). The fraction is exact until the final conversion.
    return static_cast<double>(Rational(eNum_ * t, eDen_ * in_.denominator));
}

std::array<Rational, 2> rateBand(const PlanInputs &in)
{
    return {bandFactorOf(in.rateBand[0]), bandFactorOf(in.rateBand[1])};
}

} // namespace detail

namespace {

using namespace detail;

ExactDecimal followUpValue(std::string_view text)
{
    const auto d = readDecimal(text);
    // persons() divides by the follow-up, so zero is refused here.
    if (!d || d->numerator == 0)
        throw std::invalid_argument("follow-up: \"" + std::string(text)
                                    + "\" is not a plain decimal above 0 such as 5 or 2.5");
    return *d;
}

ExactDecimal lossValue(std::string_view text)
{
    const auto d = readDecimal(text);
    // Numerator against denominator tests for a loss of 1 or more without rounding. A loss of 1
    // would make the divisor in persons() zero, and a larger one would make it negative.
    if (!d || d->numerator >= d->denominator)
        throw std::invalid_argument("loss: \"" + std::string(text)
                                    + "\" is not a plain decimal from 0 to below 1 such as 0.1");
    return *d;
}

std::string significantDigits(double value, int digits)
{
    return floattext::write(value, std::chars_format::general, digits);
}

// 0.894007 -> "89.4%"
std::string percentWithOneDecimal(double share)
{
    return floattext::write(share * 100, std::chars_format::fixed, 1) + "%";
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
    // The negated test also catches NaN, and it keeps zero and negative values away from the
    // logarithm.
    if (!(value > 0))
        return "0";
    const std::string digits = significantDigits(value, 3);
    // The decimals are counted from the rounded value, since rounding can carry into a new digit:
    // 9.996 rounds to 10 and is written 10.0, where the unrounded value would ask for two decimals
    // and give 10.00.
    const double rounded = floattext::read(digits).value_or(value);
    const int decimals = std::max(0, 2 - static_cast<int>(std::floor(std::log10(rounded))));
    return floattext::write(rounded, std::chars_format::fixed, decimals);
}

// "5.04 events", or at a design effect above 1
// "3.84 effective events (36.5 events at design effect 9.5)".
std::string eventsWords(double expected, double effective, const std::string &designEffect)
{
    // The text is compared by its value, so "1" and "1.0" both count as no design effect. The
    // expected and effective counts are then the same, and one figure is enough.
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
    // The limit applies to the effective events, not the expected ones: 36.5 events at design
    // effect 9.5 are 3.84 effective and get the note. Exactly 10 gets none.
    if (effective < 10)
        notes.push_back("At " + where + " only " + eventsWords(expected, effective, in.designEffect)
                        + " are expected, fewer than 10: a rate from so few events is imprecise"
                        + (in.analysis == Method::Normal ? ", and the normal approximation behind its interval does "
                                                           "not hold."
                                                         : "."));
    // At level 95 the threshold is 0.94: a coverage of 0.894007 is reported as 89.4%, one of 0.945
    // is not.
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
    // The parameter is a copy, so the caller keeps its own error. The value 1 lies inside the
    // range the Planner constructor checks.
    inputs.error = 1;
    return inputs;
}

// Takes a planner already built, so the other inputs have passed its constructor before the
// person-time is judged against them.
void checkPersonTime(const PlanInputs &in, std::int64_t personTime, const Planner &planner)
{
    if (personTime < 1 || personTime > kPersonTimeMax)
        throw std::invalid_argument("person-time: " + std::to_string(personTime) + " is outside 1 to 1000000000000000");
    // The count λT/D, from doubles: a hair either side of the limit does
    // not matter.
    const double count = planner.mu(personTime);
    // The limit on T alone does not bound the count: 1000 events per 1 at D 1.0 reach 1e10 at a T
    // of only 10000000. That count itself is still accepted.
    if (count > kPersonTimeCountMax)
        throw std::invalid_argument("person-time: " + std::to_string(personTime) + " at " + std::to_string(in.events)
                                    + " per " + std::to_string(in.denominator) + " and design effect " + in.designEffect
                                    + " expects " + tenDigits(count)
                                    + " events, more than 1e+10; give a shorter person-time");
}

} // namespace

double errorValue(const PlanInputs &inputs)
{
    if (inputs.relativeError.empty())
        return inputs.error;
    // The same product as in the Planner constructor, and the two must stay in step: 5 events at
    // factor 2 with 20 percent give 2.
    return static_cast<double>(Rational(inputs.events) * rateFactorOf(inputs) * relativeErrorOf(inputs) / 100);
}

std::optional<Method> methodFromName(std::string_view name)
{
    // The names are compared exactly, case included, with those of methodName, so a change there
    // also changes what is accepted here.
    for (const Method m : kMethods)
        if (methodName(m) == name)
            return m;
    return std::nullopt;
}

const MethodPlan *methodPlan(const Plan &plan, Method method)
{
    // The pointer refers into the plan's own vector, so it holds only while the plan lives and its
    // methods are not changed. If a method is listed twice, the first entry is returned.
    for (const MethodPlan &m : plan.methods)
        if (m.method == method)
            return &m;
    return nullptr;
}

const MethodPlan &analysisPlan(const Plan &plan)
{
    // The result is dereferenced untested: the analysis method must be among plan.methods. plan()
    // ensures this through checkMethods, and a Plan put together by hand has to do the same.
    return *methodPlan(plan, plan.inputs.analysis);
}

std::string_view methodName(Method method)
{
    switch (method) {
    case Method::Normal: return "normal";
    case Method::Score: return "score";
    case Method::Exact: return "exact";
    case Method::MidP: return "midp";
    case Method::Jeffreys: return "jeffreys";
    case Method::Byar: return "byar";
    }
    return "";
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
    // The limits in the inputs' units are divided by the person-time, so zero has no meaning here.
    if (personTime < 1)
        throw std::invalid_argument("person-time: must be at least 1");
    return Planner(inputs, method).deliver(personTime);
}

std::int64_t assuranceN(const PlanInputs &inputs, Method method, double q)
{
    // Written as a negation so that NaN is refused along with 0 and 1.
    if (!(q > 0 && q < 1))
        throw std::invalid_argument("assurance: must be between 0 and 1");
    return Planner(inputs, method).assuranceN(q);
}

namespace {

void checkMethods(const PlanInputs &inputs)
{
    if (inputs.methods.empty())
        throw std::invalid_argument("methods: none is given");
    // analysisPlan and the search at the end of planPersonTime rely on finding the analysis method
    // without testing for it.
    if (std::find(inputs.methods.begin(), inputs.methods.end(), inputs.analysis) == inputs.methods.end())
        throw std::invalid_argument("analysis: " + std::string(methodName(inputs.analysis))
                                    + " is not among the methods planned");
}

} // namespace

Plan plan(const PlanInputs &inputs, const std::optional<FollowUp> &followUp)
{
    checkMethods(inputs);
    Plan result;
    result.inputs = inputs;
    result.followUp = followUp;
    for (const Method method : inputs.methods) {
        // Each method gets a planner of its own, local to the call: its cache of half-widths is
        // keyed by the count alone, so it fits just one method and level, and it is written to
        // even by const methods.
        const Planner planner(inputs, method);
        MethodPlan &m = result.methods.emplace_back();
        m.method = method;
        // N comes first, since the delivery is evaluated at it. The reference m is used only
        // within this round, as the next emplace_back may move the elements.
        m.n = planner.n();
        m.delivery = planner.deliver(m.n);
        m.nAssurance80 = planner.assuranceN(0.8);
        m.nAssurance90 = planner.assuranceN(0.9);
        if (followUp)
            m.persons = Persons{persons(m.n, *followUp), persons(m.nAssurance80, *followUp),
                                persons(m.nAssurance90, *followUp)};
    }
    // The window knows neither relative errors nor other rates: its N is the
    // normal N of the same inputs as it reads them.
    const bool windowInputs = inputs.relativeError.empty() && inputs.rateFactor == "1";
    // sampleSize rounds to nearest, while the planner rounds up, so this can be below the normal
    // method's n: 1 per 1000 ± 7 gives T = 78.4, shown as 78 here and 79 there.
    result.calculatorN =
        inputs.level == 95 && windowInputs
            ? sampleSize(inputs.events, inputs.error, std::to_string(inputs.denominator), inputs.designEffect)
            : Planner(inputs, Method::Normal).n();
    // Taken after the loop, when the vector no longer grows and the reference stays valid.
    const MethodPlan &used = analysisPlan(result);
    result.notes = notesFor(inputs, used.delivery.expectedEvents, used.delivery.effectiveEvents, used.delivery.coverage,
                            "the " + std::string(methodName(used.method)) + " N");
    return result;
}

double personTimeError(const PlanInputs &inputs, Method method, std::int64_t personTime)
{
    const PlanInputs in = withoutError(inputs);
    const Planner planner(in, method);
    checkPersonTime(in, personTime, planner);
    return planner.personTimeError(personTime);
}

PersonTimePlan planPersonTime(const PlanInputs &inputs, std::int64_t personTime,
                              const std::optional<FollowUp> &followUp)
{
    checkMethods(inputs);
    // The figures are computed from this copy, while the result records the inputs as given, with
    // their own error.
    const PlanInputs in = withoutError(inputs);
    PersonTimePlan result;
    result.inputs = inputs;
    result.personTime = personTime;
    result.followUp = followUp;
    for (const Method method : in.methods) {
        const Planner planner(in, method);
        // The effective count depends on the inputs and T but not on the method, so one check
        // before the first entry serves the whole list.
        if (result.methods.empty())
            checkPersonTime(in, personTime, planner);
        MethodPrecision &m = result.methods.emplace_back();
        m.method = method;
        m.error = planner.personTimeError(personTime);
        // planner.events() has the rate factor applied, so this is relative to the rate planned
        // for, not to inputs.events.
        m.relativeError = m.error / planner.events();
        const double count = planner.mu(personTime);
        m.expectedEvents = planner.expectedEvents(personTime);
        m.effectiveEvents = count;
        // The Poisson chance of a zero count uses the effective mean, not the expected events: at
        // 3.8416 it is 0.0215, whatever the design effect.
        m.pZero = std::exp(-count);
        m.coverage = planner.coverage(personTime);
        // The factor moves the true mean, while the counts' intervals stay the same.
        m.coverageBand = {planner.coverage(personTime, planner.band()[0]),
                          planner.coverage(personTime, planner.band()[1])};
        const Interval limits = planner.expectedLimits(personTime);
        m.expectedLower = limits.lower;
        m.expectedUpper = limits.upper;
    }
    if (followUp)
        result.persons = persons(personTime, *followUp);
    const MethodPrecision &used = *std::find_if(result.methods.begin(), result.methods.end(),
                                                [&](const MethodPrecision &m) { return m.method == in.analysis; });
    result.notes = notesFor(in, used.expectedEvents, used.effectiveEvents, used.coverage, "this person-time");
    return result;
}

std::int64_t persons(std::int64_t personTime, const FollowUp &followUp)
{
    // Zero is allowed and gives zero persons: the sum below is then den - 1, which divides to 0.
    if (personTime < 0)
        throw std::invalid_argument("person-time: " + std::to_string(personTime) + " is below 0");
    const ExactDecimal f = followUpValue(followUp.followUp);
    const ExactDecimal l = lossValue(followUp.loss);
    // T / (F·(1 − L)) = T·F's denominator·L's denominator / (F's numerator·(L's denominator − L's numerator))
    const BigInt num = BigInt(personTime) * f.denominator * l.denominator;
    // Above zero, because followUpValue refuses 0 and lossValue refuses 1 and more. For F 5 and L
    // 0.1 it is 5·(10 − 1) = 45.
    const BigInt den = f.numerator * (l.denominator - l.numerator);
    // Adding den - 1 turns the truncating division into rounding up. For 7683 with F 5 and L 0.1,
    // 76830 / 45 is 1707.33, and (76830 + 44) / 45 truncates to 1708.
    const BigInt ceiling = (num + den - 1) / den;
    // Tested on the big integer before the conversion: 10^18 fits into 64 signed bits, while a
    // larger result might not.
    if (ceiling > kPersonsMax)
        throw std::invalid_argument("follow-up: " + followUp.followUp + " with a loss of " + followUp.loss
                                    + " needs more than 10^18 persons for " + std::to_string(personTime));
    return static_cast<std::int64_t>(ceiling);
}

double planningRelativeError(std::string_view text)
{
    // The value stays a percentage, "20" giving 20 and not 0.2. The reader is the one the Planner
    // constructor uses, so both accept the same texts.
    return static_cast<double>(relativeErrorOf(text));
}

double planningRateFactor(std::string_view text)
{
    return static_cast<double>(rateFactorOf(text));
}

double planningBandFactor(std::string_view text)
{
    return static_cast<double>(bandFactorOf(text));
}

double planningFollowUp(std::string_view text)
{
    const ExactDecimal d = followUpValue(text);
    // The fraction is rounded to a double only for the caller; persons() works from the exact
    // decimal instead.
    return static_cast<double>(Rational(d.numerator, d.denominator));
}

double planningLoss(std::string_view text)
{
    const ExactDecimal d = lossValue(text);
    return static_cast<double>(Rational(d.numerator, d.denominator));
}

} // namespace calc
