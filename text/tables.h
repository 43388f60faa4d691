// The report's tables as text: which figures a plan has, each cell as the
// report shows it, and the scenarios around a plan.
#pragma once

#include "text/words.h"

#include "calc/planning.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// A table of texts: a header row, then rows whose first cell names the row.
struct Table {
    std::string caption;
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
    // The column of the analysis interval, whose header is marked; -1 for none.
    int markedColumn = -1;
};

FigureContext figureContext(const calc::PlanInputs &inputs, std::string_view unit);

// The figures shown for a plan, in the report's order; the persons only
// with a follow-up, the effective events only above design effect 1.0.
std::vector<Figure> figures(const calc::Plan &plan);
std::vector<Figure> figures(const calc::PersonTimePlan &plan);

// One cell: the figure for plan.methods[method], as the report writes it
// (personTime, events, interval, percent, error, relativeError).
std::string cell(const calc::Plan &plan, std::size_t method, Figure figure);
std::string cell(const calc::PersonTimePlan &plan, std::size_t method, Figure figure);

// Methods as columns, figures as rows; the analysis interval's column marked.
Table methodsTable(const calc::Plan &plan, std::string_view unit);
Table methodsTable(const calc::PersonTimePlan &plan, std::string_view unit);

// ½, ¾, 1, 1½ and 2 times the error, rounded to whole numbers within 1 to
// 500, each once; where that gives fewer than five, the next whole numbers
// above them up to five, as far as 500 allows:
//   4 -> {2, 3, 4, 6, 8}   1 -> {1, 2, 3, 4, 5}   500 -> {250, 375, 500}
std::vector<int> errorsAround(int error);

// A tenth, a quarter, a half, the same, twice, five and ten times the
// person-time, rounded, within 1 to calc::kPersonTimeMax, each once:
//   1000 -> {100, 250, 500, 1000, 2000, 5000, 10000}
std::vector<std::int64_t> personTimesAround(std::int64_t personTime);

// The design effect and the next two steps up within 1.0 to 9.5:
//   "1.0" -> {"1.0", "1.5", "2.0"}   "9.5" -> {"9.5"}
std::vector<std::string> designEffectsAround(const std::string &designEffect);

// The assumed rates of the rate table, as multiples of the rate.
inline const std::vector<std::string> kRateFactors{"0.5", "0.8", "1", "1.25", "2"};

// One scenario: N by each method and N for an 80% chance by the analysis
// interval, for an error (or a relative error) and a design effect; or each
// method's error for a person-time.
struct Scenario {
    int error = 0;
    std::int64_t personTime = 0;
    std::string designEffect;
    std::vector<std::int64_t> n;  // in the plan's methods' order
    std::int64_t analysisN80 = 0; // with an error
    std::vector<double> errors;   // with a person-time
};

// Every error with every design effect, the plan's other inputs kept.
// Throws what calc::methodN throws.
std::vector<Scenario> scenarios(const calc::PlanInputs &base, const std::vector<int> &errors,
                                const std::vector<std::string> &designEffects);
std::vector<Scenario> scenarios(const calc::PlanInputs &base, const std::vector<std::int64_t> &personTimes,
                                const std::vector<std::string> &designEffects);

Table scenarioTable(const calc::PlanInputs &base, const std::vector<Scenario> &rows, std::string_view unit);

// N by each method at each assumed rate (factors of the rate).
Table rateTable(const calc::PlanInputs &base, const std::vector<std::string> &factors, std::string_view unit);

} // namespace text
