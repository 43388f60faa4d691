// The planner's words, written once for the report, the command line and
// the web page: names of the intervals and figures, what each figure means,
// the inputs as one line, and the references the documents cite. UTF-8.
#pragma once

#include "calc/planning.h"

#include <array>
#include <string>
#include <string_view>

namespace text {

// The methods as a reader says them aloud:
// "normal", "score", "exact", "mid-P exact", "Jeffreys", "Byar".
std::string methodLabel(calc::Method method);

// The label with the mark of the analysis interval, read as written:
// "exact (analysis)".
std::string methodColumnLabel(calc::Method method, calc::Method analysis);

// "per 10000 per day"
std::string rateCaption(std::int32_t denominator, std::string_view unit);

// "1 per 10000 per day"
std::string rate(std::int32_t events, std::int32_t denominator, std::string_view unit);

// A number of units: ("1", "year") -> "1 year"   ("2.5", "year") -> "2.5 years"
std::string unitCount(std::string_view count, std::string_view unit);

// The precision asked for: "± 1 per 10000 per day", or with a relative
// error "± 20% of the rate (± 0.2 per 10000 per day)". A relative error the
// plan would refuse is written as typed, without its absolute twin.
std::string precision(const calc::PlanInputs &inputs, std::string_view unit);

// The inputs in one line, the level and analysis left out:
//   "1 per 10000 per day ± 1, design effect 1.0"
std::string inputsLine(const calc::PlanInputs &inputs, std::string_view unit);

// The same with the level and the analysis interval:
//   "1 per 10000 per day ± 1, design effect 1.0, 95% interval, exact analysis"
std::string inputsLineWithLevel(const calc::PlanInputs &inputs, std::string_view unit);

// For a person-time instead of a precision:
//   "100000 person-days at 1 per 10000 per day, design effect 1.0, 95% interval, exact analysis"
std::string inputsLineWithLevel(const calc::PersonTimePlan &plan, std::string_view unit);

// The figures of the methods table, as rows (or columns) a reader names.
enum class Figure {
    N,
    Persons,
    ExpectedEvents,
    EffectiveEvents,
    ExpectedInterval,
    Coverage,
    PZero,
    Assurance,
    N80,
    Persons80,
    N90,
    Persons90,
    CoverageLow,
    CoverageHigh,
    AssuranceLow,
    AssuranceHigh,
    PersonTime,
    Error,
    RelativeError,
};

// Where a figure's words take their units and band factors from.
struct FigureContext {
    std::string unitCaption = "person-days"; // calc::unitCaption
    std::string rateCaption = "per 10000 per day";
    std::array<std::string, 2> band{"0.8", "1.2"};
};

// The figure's name, one line: "N (person-days)", "chance of meeting the precision",
// "coverage at 0.8×".
std::string figureName(Figure figure, const FigureContext &context);

// What the figure is, one sentence ending in a full stop. These are the
// definitions of the planning core, in words.
std::string figureDefinition(Figure figure, const FigureContext &context);

// The works the documents may cite.
enum class Work { Garwood1936, Brown2003, Berry1995, Breslow1987, Kish1965 };

// The reference as a list entry: "Garwood F. Fiducial limits for the
// Poisson distribution. Biometrika 1936;28:437–442."
std::string reference(Work work);

} // namespace text
