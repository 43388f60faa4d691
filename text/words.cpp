/*
 * Turns the planner's inputs, methods and figures into the wording a reader sees, each function
 * building a new string and keeping no state. The input lines are built in layers: errorWords
 * words the precision, inputsLine puts the rate before it, and inputsLineWithLevel adds the level
 * and analysis from levelAndAnalysis. Figure names and definitions do not look at a plan; they
 * take units and band factors from the FigureContext the caller passes. References are fixed texts
 * chosen by enumerator.
 */
#include "text/words.h"

#include "text/format.h"

#include "calc/samplesize.h"

#include <stdexcept>

namespace text {

namespace {

// A string_view cannot be joined to a string with +, so the uses below wrap it in std::string
// first.
constexpr std::string_view kPlusMinus = "\u00B1";

// "± 1", or "± 20% of the rate (± 0.2 per 10000 per day)".
std::string errorWords(const calc::PlanInputs &in, std::string_view unit)
{
    // An empty relativeError means the precision is the whole-number error. Its unit is left out
    // here: inputsLine has just written the rate, and precision adds the caption itself.
    if (in.relativeError.empty())
        return std::string(kPlusMinus) + ' ' + std::to_string(in.error);
    std::string words = std::string(kPlusMinus) + ' ' + in.relativeError + "% of the rate";
    // The percentage is already in words before errorValue can throw, and the bracket is appended
    // only once it is complete, so a refusal leaves "± 20% of the rate" with no half-written tail.
    // Other exception types pass through to the caller.
    try {
        words += " (" + std::string(kPlusMinus) + ' ' + shortNumber(calc::errorValue(in)) + ' '
                 + rateCaption(in.denominator, unit) + ')';
    } catch (const std::invalid_argument &) {
        // A percentage the plan refuses has no absolute twin.
    }
    return words;
}

std::string levelAndAnalysis(const calc::PlanInputs &in)
{
    // Takes the name from the core's methodName, so changing a label in methodLabel leaves the
    // input lines as they are.
    return std::to_string(in.level) + "% interval, " + std::string(calc::methodName(in.analysis)) + " analysis";
}

} // namespace

std::string methodLabel(calc::Method method)
{
    // There is no default case, so a compiler that checks switches over enums can point out a
    // method added later without a label. Until it has one, the core's own name is returned below.
    switch (method) {
    case calc::Method::Normal: return "normal";
    case calc::Method::Score: return "score";
    case calc::Method::Exact: return "exact";
    case calc::Method::MidP: return "mid-P exact";
    case calc::Method::Jeffreys: return "Jeffreys";
    case calc::Method::Byar: return "Byar";
    }
    return std::string(calc::methodName(method));
}

std::string methodColumnLabel(calc::Method method, calc::Method analysis)
{
    return method == analysis ? methodLabel(method) + " (analysis)" : methodLabel(method);
}

std::string rateCaption(std::int32_t denominator, std::string_view unit)
{
    return calc::rateCaption(std::to_string(denominator), unit);
}

std::string rate(std::int32_t events, std::int32_t denominator, std::string_view unit)
{
    return std::to_string(events) + ' ' + rateCaption(denominator, unit);
}

std::string unitCount(std::string_view count, std::string_view unit)
{
    // The singular is decided on the text, not on a number: "1.0" gives "1.0 year", while "0",
    // "0.5" and "1.000" take the plural s.
    const bool one = count == "1" || count == "1.0" || count == "1.00";
    return std::string(count) + ' ' + std::string(unit) + (one ? "" : "s");
}

std::string precision(const calc::PlanInputs &inputs, std::string_view unit)
{
    // errorWords gives the bare "± 1" for an absolute error, which would have no unit when it
    // stands alone, so the caption is added here. The relative wording already names the rate.
    if (inputs.relativeError.empty())
        return std::string(kPlusMinus) + ' ' + std::to_string(inputs.error) + ' '
               + rateCaption(inputs.denominator, unit);
    return errorWords(inputs, unit);
}

std::string inputsLine(const calc::PlanInputs &inputs, std::string_view unit)
{
    return rate(inputs.events, inputs.denominator, unit) + ' ' + errorWords(inputs, unit) + ", design effect "
           + inputs.designEffect;
}

std::string inputsLineWithLevel(const calc::PlanInputs &inputs, std::string_view unit)
{
    return inputsLine(inputs, unit) + ", " + levelAndAnalysis(inputs);
}

std::string inputsLineWithLevel(const calc::PersonTimePlan &plan, std::string_view unit)
{
    const calc::PlanInputs &in = plan.inputs;
    // The person-time stands where the other overload has the error, because in such a plan the
    // error is a result and not an input.
    return rate(in.events, in.denominator, unit) + ", " + personTime(plan.personTime) + ' ' + calc::unitCaption(unit)
           + ", design effect " + in.designEffect + ", " + levelAndAnalysis(in);
}

std::string figureName(Figure figure, const FigureContext &c)
{
    // band[0] is the low factor and band[1] the high one; swapping them would mislabel both the
    // coverage and the chance rows. With the default context CoverageHigh reads "coverage at
    // 1.2×".
    switch (figure) {
    case Figure::N: return "N (" + c.unitCaption + ")";
    case Figure::Persons: return "persons for N";
    case Figure::ExpectedEvents: return "expected events";
    case Figure::EffectiveEvents: return "effective events";
    case Figure::ExpectedInterval: return "expected interval (" + c.rateCaption + ")";
    case Figure::Coverage: return "coverage";
    case Figure::PZero: return "P(no event)";
    case Figure::Assurance: return "chance of meeting the precision";
    case Figure::N80: return "N for 80% chance";
    case Figure::Persons80: return "persons for 80% chance";
    case Figure::N90: return "N for 90% chance";
    case Figure::Persons90: return "persons for 90% chance";
    case Figure::CoverageLow: return "coverage at " + c.band[0] + "\u00D7";
    case Figure::CoverageHigh: return "coverage at " + c.band[1] + "\u00D7";
    case Figure::AssuranceLow: return "chance at " + c.band[0] + "\u00D7";
    case Figure::AssuranceHigh: return "chance at " + c.band[1] + "\u00D7";
    case Figure::PersonTime: return "person-time (" + c.unitCaption + ")";
    case Figure::Error: return "\u00B1 error (" + c.rateCaption + ")";
    case Figure::RelativeError: return "relative error";
    }
    return {};
}

std::string figureDefinition(Figure figure, const FigureContext &c)
{
    switch (figure) {
    case Figure::N:
        // The test is on the full width, so it also fits intervals that are not symmetric: an
        // error of ± 1 allows a width of up to 2.
        return "The smallest whole person-time at which the method's interval, computed at the expected count, is "
               "no wider than twice the \u00B1 error.";
    case Figure::Persons: return "The persons to enrol for N, allowing for the follow-up and the loss, rounded up.";
    case Figure::ExpectedEvents: return "The events the study expects: the rate times the person-time.";
    case Figure::EffectiveEvents:
        // For example, 10 expected events at a design effect of 2.0 count as 5.
        return "The expected events divided by the design effect: the count the interval rests on.";
    case Figure::ExpectedInterval:
        return "The interval computed at the expected count: what the study can expect to report. It need not be "
               "symmetric about the rate.";
    case Figure::Coverage:
        return "The chance that the study's interval contains the true rate, if the rate is the one assumed.";
    case Figure::PZero: return "The chance that the study sees no event at all.";
    case Figure::Assurance:
        // Without the exception for zero width, a normal interval at no events, which shrinks to a
        // point, would pass as perfectly precise.
        return "The chance that the study's interval is no wider than twice the \u00B1 error; an interval of zero "
               "width never counts.";
    case Figure::N80:
        // "From which on" matters: event counts are whole, so the chance can dip again as the
        // person-time grows, and the first size to reach 80% need not be the answer.
        return "The smallest whole person-time from which on the chance of meeting the precision is at least 80%.";
    case Figure::Persons80: return "The persons to enrol for an 80% chance of meeting the precision.";
    case Figure::N90:
        return "The smallest whole person-time from which on the chance of meeting the precision is at least 90%.";
    case Figure::Persons90: return "The persons to enrol for a 90% chance of meeting the precision.";
    case Figure::CoverageLow:
    case Figure::CoverageHigh:
        // Low and high share one sentence; the figure only picks the factor, so CoverageLow with
        // the default band says "0.8 times the one assumed".
        return "The coverage if the true rate is " + c.band[figure == Figure::CoverageLow ? 0 : 1]
               + " times the one assumed.";
    case Figure::AssuranceLow:
    case Figure::AssuranceHigh:
        return "The chance of meeting the precision if the true rate is "
               + c.band[figure == Figure::AssuranceLow ? 0 : 1] + " times the one assumed.";
    case Figure::PersonTime: return "The person-time the study observes.";
    case Figure::Error:
        return "Half the width of the interval the person-time gives at the expected count, in events " + c.rateCaption
               + ".";
    case Figure::RelativeError: return "The \u00B1 error as a share of the rate.";
    }
    return {};
}

std::string reference(Work work)
{
    switch (work) {
    case Work::Garwood1936:
        return "Garwood F. Fiducial limits for the Poisson distribution. Biometrika 1936;28:437\u2013442.";
    case Work::Brown2003:
        return "Brown LD, Cai TT, DasGupta A. Interval estimation in exponential families. Statistica Sinica "
               "2003;13:19\u201349.";
    case Work::Berry1995:
        return "Berry G, Armitage P. Mid-P confidence intervals: a brief review. The Statistician "
               "1995;44:417\u2013423.";
    case Work::Breslow1987:
        return "Breslow NE, Day NE. Statistical methods in cancer research, volume II: the design and analysis of "
               "cohort studies. Lyon: International Agency for Research on Cancer; 1987.";
    case Work::Kish1965: return "Kish L. Survey sampling. New York: Wiley; 1965.";
    }
    return {};
}

} // namespace text
