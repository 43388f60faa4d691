/*
 * Turns computed plans into comma-separated text: a header line, then one row for each method of
 * each plan. A plan's inputs are formatted once and repeated at the start of its rows, so that a
 * row can be read or filtered alone. One overload reports the person-time found for an error, the
 * other the error found for a person-time. Header and row are built apart, so a column added,
 * moved or dropped in one must change in the other.
 */
#include "cli/numbers.h"
#include "cli/report.h"

#include "calc/samplesize.h"

namespace cli {

namespace {

std::string band(const calc::PlanInputs &in)
{
    // Ends in a comma, unlike pair(), because the method's own fields follow directly: factors 0.8
    // and 1.2 give "0.8,1.2,".
    return in.rateBand[0] + ',' + in.rateBand[1] + ',';
}

std::string pair(const std::array<double, 2> &values)
{
    return preciseNumber(values[0]) + ',' + preciseNumber(values[1]);
}

} // namespace

// No field can hold a comma, a quote or a line end: none is quoted.
std::string csvReport(std::span<const calc::Plan> plans, std::string_view unit)
{
    // The first plan decides for the whole table, since a header can have only one set of columns.
    // The test for an empty span must come first: front() on one is undefined.
    const bool persons = !plans.empty() && plans.front().followUp.has_value();
    std::string out = "events,denominator,unit,error,relative_error_percent,design_effect,level,analysis,"
                      "rate_band_low,rate_band_high,method,n,unit_caption,expected_events,effective_events,"
                      "expected_lower,expected_upper,p_zero,coverage,assurance,n_assurance_80,n_assurance_90,"
                      "coverage_band_low,coverage_band_high,width_probability_band_low,"
                      "width_probability_band_high";
    out += persons ? ",persons,persons_assurance_80,persons_assurance_90\n" : "\n";
    const std::string caption = calc::unitCaption(unit);
    for (const calc::Plan &plan : plans) {
        const calc::PlanInputs &in = plan.inputs;
        // An error given relative to the rate: its value per the denominator, then the percentage.
        const std::string error = in.relativeError.empty()
                                      ? wholeNumber(in.error) + ','
                                      : preciseNumber(calc::errorValue(in)) + ',' + in.relativeError;
        // The error text fills two columns. An error of 2 with a design effect of 1.0 gives "2,"
        // and then ",1.0", so the row reads "2,,1.0" and the percentage stays an empty field
        // instead of shifting the later columns.
        const std::string inputs = wholeNumber(in.events) + ',' + wholeNumber(in.denominator) + ',' + std::string(unit)
                                   + ',' + error + ',' + in.designEffect + ',' + wholeNumber(in.level) + ','
                                   + std::string(calc::methodName(in.analysis)) + ',' + band(in);
        for (const calc::MethodPlan &m : plan.methods) {
            out += inputs;
            out += std::string(calc::methodName(m.method)) + ',' + wholeNumber(m.n) + ',' + caption + ','
                   + preciseNumber(m.delivery.expectedEvents) + ',' + preciseNumber(m.delivery.effectiveEvents) + ','
                   + preciseNumber(m.delivery.expectedLower) + ',' + preciseNumber(m.delivery.expectedUpper) + ','
                   + preciseNumber(m.delivery.pZero) + ',' + preciseNumber(m.delivery.coverage) + ','
                   + preciseNumber(m.delivery.assurance) + ',' + wholeNumber(m.nAssurance80) + ','
                   + wholeNumber(m.nAssurance90) + ',' + pair(m.delivery.coverageBand) + ','
                   + pair(m.delivery.assuranceBand);
            // The first test keeps the row in step with the header, the second guards the
            // dereference of the method's own optional.
            if (persons && m.persons)
                out += ',' + wholeNumber(m.persons->n) + ',' + wholeNumber(m.persons->assurance80) + ','
                       + wholeNumber(m.persons->assurance90);
            out += '\n';
        }
    }
    return out;
}

std::string csvReport(std::span<const calc::PersonTimePlan> plans, std::string_view unit)
{
    // Here the persons belong to the plan, not to a method, so the rows of one plan repeat the
    // same count.
    const bool persons = !plans.empty() && plans.front().persons.has_value();
    std::string out = "events,denominator,unit,person_time,design_effect,level,analysis,rate_band_low,rate_band_high,"
                      "method,unit_caption,error,relative_error,expected_events,effective_events,expected_lower,"
                      "expected_upper,p_zero,coverage,coverage_band_low,coverage_band_high";
    out += persons ? ",persons\n" : "\n";
    const std::string caption = calc::unitCaption(unit);
    for (const calc::PersonTimePlan &plan : plans) {
        const calc::PlanInputs &in = plan.inputs;
        const std::string inputs = wholeNumber(in.events) + ',' + wholeNumber(in.denominator) + ',' + std::string(unit)
                                   + ',' + wholeNumber(plan.personTime) + ',' + in.designEffect + ','
                                   + wholeNumber(in.level) + ',' + std::string(calc::methodName(in.analysis)) + ','
                                   + band(in);
        for (const calc::MethodPrecision &m : plan.methods) {
            out += inputs;
            // A value that is not finite arrives from preciseNumber() as the word null, so its
            // column is still filled.
            out += std::string(calc::methodName(m.method)) + ',' + caption + ',' + preciseNumber(m.error) + ','
                   + preciseNumber(m.relativeError) + ',' + preciseNumber(m.expectedEvents) + ','
                   + preciseNumber(m.effectiveEvents) + ',' + preciseNumber(m.expectedLower) + ','
                   + preciseNumber(m.expectedUpper) + ',' + preciseNumber(m.pZero) + ',' + preciseNumber(m.coverage)
                   + ',' + pair(m.coverageBand);
            if (persons && plan.persons)
                out += ',' + wholeNumber(*plan.persons);
            out += '\n';
        }
    }
    return out;
}

} // namespace cli
