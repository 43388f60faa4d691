/*
 * Turns finished plans into tables of formatted text, and runs new calculations for inputs near
 * the plan's. For a plan, figures chooses the rows, cell formats one value, and figuresTable
 * crosses them with the methods. For other inputs, errorsAround, personTimesAround and
 * designEffectsAround propose values, scenarios computes a row for each pair and scenarioTable
 * prints them; rateTable does both steps for rate factors. Headers and cells are filled in
 * separate loops, so both must follow the same order of methods.
 */
#include "text/tables.h"

#include "text/format.h"

#include "calc/designeffect.h"
#include "calc/samplesize.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace text {

namespace {

// Text that is not valid makes planningDesignEffect throw std::invalid_argument, which passes
// through figures to the caller.
bool aboveOne(const std::string &designEffect)
{
    return calc::planningDesignEffect(designEffect) > 1.0;
}

// Serves both kinds of plan: the type of plan picks the overloads of figures and cell.
template <typename Plan>
Table figuresTable(const Plan &plan, std::string_view unit)
{
    const FigureContext context = figureContext(plan.inputs, unit);
    Table table;
    table.caption = "What a study of each size delivers, by method";
    table.header.emplace_back("figure");
    for (std::size_t i = 0; i < plan.methods.size(); ++i) {
        table.header.push_back(methodColumnLabel(plan.methods[i].method, plan.inputs.analysis));
        // Column 0 holds the figure names, so method i stands in column i + 1.
        if (plan.methods[i].method == plan.inputs.analysis)
            table.markedColumn = int(i) + 1;
    }
    for (const Figure figure : figures(plan)) {
        std::vector<std::string> row{figureName(figure, context)};
        for (std::size_t i = 0; i < plan.methods.size(); ++i)
            row.push_back(cell(plan, i, figure));
        table.rows.push_back(std::move(row));
    }
    return table;
}

} // namespace

FigureContext figureContext(const calc::PlanInputs &inputs, std::string_view unit)
{
    return {calc::unitCaption(unit), rateCaption(inputs.denominator, unit), inputs.rateBand};
}

// Persons appear only with a follow-up, each right after its person-time, and effective events
// only with a design effect above 1: 12 rows at the least, 16 with both.
std::vector<Figure> figures(const calc::Plan &plan)
{
    const bool persons = plan.followUp.has_value();
    std::vector<Figure> list{Figure::N};
    if (persons)
        list.push_back(Figure::Persons);
    list.push_back(Figure::ExpectedEvents);
    if (aboveOne(plan.inputs.designEffect))
        list.push_back(Figure::EffectiveEvents);
    for (const Figure f : {Figure::ExpectedInterval, Figure::Coverage, Figure::PZero, Figure::Assurance, Figure::N80})
        list.push_back(f);
    if (persons)
        list.push_back(Figure::Persons80);
    list.push_back(Figure::N90);
    if (persons)
        list.push_back(Figure::Persons90);
    for (const Figure f : {Figure::CoverageLow, Figure::CoverageHigh, Figure::AssuranceLow, Figure::AssuranceHigh})
        list.push_back(f);
    return list;
}

// Nine rows at the least, eleven with persons and a design effect above 1.
std::vector<Figure> figures(const calc::PersonTimePlan &plan)
{
    std::vector<Figure> list{Figure::PersonTime};
    if (plan.persons)
        list.push_back(Figure::Persons);
    for (const Figure f : {Figure::Error, Figure::RelativeError, Figure::ExpectedEvents})
        list.push_back(f);
    if (aboveOne(plan.inputs.designEffect))
        list.push_back(Figure::EffectiveEvents);
    for (const Figure f :
         {Figure::ExpectedInterval, Figure::PZero, Figure::Coverage, Figure::CoverageLow, Figure::CoverageHigh})
        list.push_back(f);
    return list;
}

// The method is an index into plan.methods, and at throws std::out_of_range past its end. Figures
// of the other kind of plan, such as Error, give an empty cell.
std::string cell(const calc::Plan &plan, std::size_t method, Figure figure)
{
    const calc::MethodPlan &m = plan.methods.at(method);
    const calc::Delivery &d = m.delivery;
    switch (figure) {
    case Figure::N: return personTime(m.n);
    case Figure::Persons: return m.persons ? personTime(m.persons->n) : "";
    case Figure::ExpectedEvents: return events(d.expectedEvents);
    case Figure::EffectiveEvents: return events(d.effectiveEvents);
    case Figure::ExpectedInterval: return interval(d.expectedLower, d.expectedUpper);
    case Figure::Coverage: return percent(d.coverage);
    case Figure::PZero: return percent(d.pZero);
    case Figure::Assurance: return percent(d.assurance);
    case Figure::N80: return personTime(m.nAssurance80);
    case Figure::Persons80: return m.persons ? personTime(m.persons->assurance80) : "";
    case Figure::N90: return personTime(m.nAssurance90);
    case Figure::Persons90: return m.persons ? personTime(m.persons->assurance90) : "";
    case Figure::CoverageLow: return percent(d.coverageBand[0]);
    case Figure::CoverageHigh: return percent(d.coverageBand[1]);
    case Figure::AssuranceLow: return percent(d.assuranceBand[0]);
    case Figure::AssuranceHigh: return percent(d.assuranceBand[1]);
    default: return {};
    }
}

// Person-time and persons belong to the whole plan here, so their rows repeat one value in each
// column, where a calc::Plan has them per method.
std::string cell(const calc::PersonTimePlan &plan, std::size_t method, Figure figure)
{
    const calc::MethodPrecision &m = plan.methods.at(method);
    switch (figure) {
    case Figure::PersonTime: return personTime(plan.personTime);
    case Figure::Persons: return plan.persons ? personTime(*plan.persons) : "";
    case Figure::Error: return error(m.error);
    case Figure::RelativeError: return relativeError(m.relativeError);
    case Figure::ExpectedEvents: return events(m.expectedEvents);
    case Figure::EffectiveEvents: return events(m.effectiveEvents);
    case Figure::ExpectedInterval: return interval(m.expectedLower, m.expectedUpper);
    case Figure::PZero: return percent(m.pZero);
    case Figure::Coverage: return percent(m.coverage);
    case Figure::CoverageLow: return percent(m.coverageBand[0]);
    case Figure::CoverageHigh: return percent(m.coverageBand[1]);
    default: return {};
    }
}

Table methodsTable(const calc::Plan &plan, std::string_view unit)
{
    return figuresTable(plan, unit);
}

Table methodsTable(const calc::PersonTimePlan &plan, std::string_view unit)
{
    return figuresTable(plan, unit);
}

// Half to twice the error, within 1 to kPlanErrorMax, ascending and without duplicates: 10 gives
// 5, 8, 10, 15 and 20 where the maximum allows. At the maximum itself the factors from 1 up all
// clamp to one value, so fewer than five come back.
std::vector<int> errorsAround(int error)
{
    std::vector<int> values;
    // The factors ascend and clamping keeps their order, so back() is the largest value and the
    // fill below adds no duplicate. An error of 1 rounds to 1, 1, 1, 2, 2, which leaves 1 and 2
    // for the fill to extend.
    for (const double factor : {0.5, 0.75, 1.0, 1.5, 2.0}) {
        const int value = std::clamp(int(std::lround(error * factor)), 1, calc::kPlanErrorMax);
        if (std::find(values.begin(), values.end(), value) == values.end())
            values.push_back(value);
    }
    // Small errors round to few values: a curve of two points is a straight
    // line, so the next whole numbers up make it five.
    for (int next = values.back() + 1; values.size() < 5 && next <= calc::kPlanErrorMax; ++next)
        values.push_back(next);
    std::sort(values.begin(), values.end());
    return values;
}

// The values are at least 1, which matters because scenarioTable takes a person-time of 0 as the
// mark of rows made by error.
std::vector<std::int64_t> personTimesAround(std::int64_t personTime)
{
    std::vector<std::int64_t> values;
    for (const double factor : {0.1, 0.25, 0.5, 1.0, 2.0, 5.0, 10.0}) {
        const double scaled = std::round(double(personTime) * factor);
        // Compared as a double before the cast, since converting one too large for the integer
        // type is undefined. A person-time of 3 scales to 0, 1, 2, 3, 6, 15 and 30; the 0 is
        // raised to 1 and merges with the next.
        const std::int64_t value = scaled < 1                               ? 1
                                   : scaled >= double(calc::kPersonTimeMax) ? calc::kPersonTimeMax
                                                                            : std::int64_t(scaled);
        if (std::find(values.begin(), values.end(), value) == values.end())
            values.push_back(value);
    }
    return values;
}

std::vector<std::string> designEffectsAround(const std::string &designEffect)
{
    try {
        // Called only to see whether it throws; the number is dropped.
        calc::planningDesignEffect(designEffect);
    } catch (const std::invalid_argument &) {
        // One fallback value, because an empty list would leave scenarios without rows.
        return {"1.0"};
    }
    std::vector<std::string> values{designEffect};
    for (int step = 0; step < 2; ++step) {
        const std::string next = calc::steppedDesignEffect(values.back(), calc::Step::Up);
        // A step that returns its own input has reached the end; going on would list the same
        // design effect twice.
        if (next == values.back())
            break;
        values.push_back(next);
    }
    return values;
}

// One row for each pair, with errors outermost, so rows of one error stay together: 5 errors and 3
// design effects give 15 rows.
std::vector<Scenario> scenarios(const calc::PlanInputs &base, const std::vector<int> &errors,
                                const std::vector<std::string> &designEffects)
{
    std::vector<Scenario> rows;
    for (const int error : errors) {
        for (const std::string &designEffect : designEffects) {
            calc::PlanInputs in = base;
            // The base may state a relative error; clearing it leaves this row's error as the only
            // one in the inputs.
            in.relativeError.clear();
            in.error = error;
            in.designEffect = designEffect;
            // The person-time of 0 tells scenarioTable that this row was made by error.
            Scenario row{error, 0, designEffect, {}, 0, {}};
            for (const calc::Method method : in.methods)
                row.n.push_back(calc::methodN(in, method));
            row.analysisN80 = calc::assuranceN(in, in.analysis, 0.8);
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

// The counterpart for given person-times: errors gets one value per method, while n stays empty
// and analysisN80 stays 0.
std::vector<Scenario> scenarios(const calc::PlanInputs &base, const std::vector<std::int64_t> &personTimes,
                                const std::vector<std::string> &designEffects)
{
    std::vector<Scenario> rows;
    for (const std::int64_t t : personTimes) {
        for (const std::string &designEffect : designEffects) {
            calc::PlanInputs in = base;
            in.designEffect = designEffect;
            Scenario row{0, t, designEffect, {}, 0, {}};
            for (const calc::Method method : in.methods)
                row.errors.push_back(calc::personTimeError(in, method, t));
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

// The first row decides the layout for all, so the rows must come from one call of scenarios, made
// with the same methods as base. Without rows, the table has the headers for errors alone.
Table scenarioTable(const calc::PlanInputs &base, const std::vector<Scenario> &rows, std::string_view unit)
{
    const FigureContext context = figureContext(base, unit);
    const bool errors = rows.empty() || rows.front().personTime == 0;
    Table table;
    table.header.push_back(errors ? "\u00B1 error (" + context.rateCaption + ")"
                                  : figureName(Figure::PersonTime, context));
    table.header.emplace_back("design effect");
    for (const calc::Method method : base.methods)
        table.header.push_back(methodLabel(method) + (errors ? " N" : " \u00B1 error"));
    // This header must follow the method headers, as its cell comes last in the row: with 3
    // methods, a row by error has 2 + 3 + 1 = 6 cells and a row by person-time has 5.
    if (errors) {
        table.caption = "N (" + context.unitCaption + ") by method, for other errors and design effects";
        table.header.push_back(methodLabel(base.analysis) + " N for 80% chance");
    } else {
        table.caption =
            "The \u00B1 error (" + context.rateCaption + ") by method, for other person-times and design effects";
    }
    for (const Scenario &s : rows) {
        std::vector<std::string> row{errors ? std::to_string(s.error) : personTime(s.personTime), s.designEffect};
        if (errors) {
            for (const std::int64_t n : s.n)
                row.push_back(personTime(n));
            row.push_back(personTime(s.analysisN80));
        } else {
            for (const double e : s.errors)
                row.push_back(error(e));
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

// Only the rate factor changes in each copy of base; the error, design effect and methods stay the
// plan's. The factor's text is both the input and the start of the row label.
Table rateTable(const calc::PlanInputs &base, const std::vector<std::string> &factors, std::string_view unit)
{
    Table table;
    table.caption = "N (" + calc::unitCaption(unit) + ") by method if the true rate is other than the one assumed";
    table.header.emplace_back("assumed rate (\u00D7 the rate)");
    for (const calc::Method method : base.methods)
        table.header.push_back(methodLabel(method) + " N");
    for (const std::string &factor : factors) {
        calc::PlanInputs in = base;
        in.rateFactor = factor;
        std::vector<std::string> row{factor + "\u00D7 the rate"};
        for (const calc::Method method : in.methods)
            row.push_back(personTime(calc::methodN(in, method)));
        table.rows.push_back(std::move(row));
    }
    return table;
}

} // namespace text
