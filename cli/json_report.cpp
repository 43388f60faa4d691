/*
 * Writes computed plans as one JSON object whose "plans" array holds an object per plan, each with
 * its inputs, an array of methods and an array of notes. The text is put together by hand: small
 * helpers each return a complete JSON value or a run of fields, and the two jsonReport() overloads
 * join them with the commas. Text such as the unit, names and notes goes through jsonString(),
 * while numbers and the factors kept as written go in bare.
 */
#include "cli/numbers.h"
#include "cli/report.h"

#include "calc/samplesize.h"

#include <cstdio>

namespace cli {

std::string jsonString(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        // Plain char may be signed, and a byte of a UTF-8 sequence would then be negative and pass
        // the test for control characters below. As unsigned, bytes from 0x80 up are copied
        // unchanged, so UTF-8 text stays UTF-8.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (u < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04X", u);
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

namespace {

// [0.8, 1.2]
std::string pair(const std::array<double, 2> &values)
{
    std::string out = "[";
    out += preciseNumber(values[0]);
    out += ", ";
    out += preciseNumber(values[1]);
    return out + "]";
}

// The band's factors as written: each already a JSON number.
std::string bandArray(const calc::PlanInputs &in)
{
    return "[" + in.rateBand[0] + ", " + in.rateBand[1] + "]";
}

// The error per the denominator, and the percentage it was given as (null
// for an error given as such).
std::string errorFields(const calc::PlanInputs &in)
{
    // An empty percentage is what marks an error given as such. Both keys are written either way,
    // so a reader finds the same fields in every plan: an error of 2 gives "error": 2 and a null
    // percentage.
    if (in.relativeError.empty())
        return "\"error\": " + wholeNumber(in.error) + ", \"relative_error_percent\": null";
    return "\"error\": " + preciseNumber(calc::errorValue(in)) + ", \"relative_error_percent\": " + in.relativeError;
}

std::string methodObject(const calc::MethodPlan &m)
{
    std::string out =
        "{\"method\": " + jsonString(calc::methodName(m.method)) + ", \"n\": " + wholeNumber(m.n)
        + ", \"expected_events\": " + preciseNumber(m.delivery.expectedEvents) + ", \"effective_events\": "
        + preciseNumber(m.delivery.effectiveEvents) + ", \"expected_lower\": " + preciseNumber(m.delivery.expectedLower)
        + ", \"expected_upper\": " + preciseNumber(m.delivery.expectedUpper)
        + ", \"p_zero\": " + preciseNumber(m.delivery.pZero) + ", \"coverage\": " + preciseNumber(m.delivery.coverage)
        + ", \"assurance\": " + preciseNumber(m.delivery.assurance) + ", \"n_assurance_80\": "
        + wholeNumber(m.nAssurance80) + ", \"n_assurance_90\": " + wholeNumber(m.nAssurance90) + ", \"coverage_band\": "
        + pair(m.delivery.coverageBand) + ", \"width_probability_band\": " + pair(m.delivery.assuranceBand);
    // Without persons the three keys are left out, not set to null, so a reader has to test for
    // their presence.
    if (m.persons)
        out += ", \"persons\": " + wholeNumber(m.persons->n)
               + ", \"persons_assurance_80\": " + wholeNumber(m.persons->assurance80)
               + ", \"persons_assurance_90\": " + wholeNumber(m.persons->assurance90);
    return out + "}";
}

// The persons come in as a parameter because the plan holds them, not the method; the objects of
// one plan therefore repeat the same number.
std::string methodObject(const calc::MethodPrecision &m, const std::optional<std::int64_t> &persons)
{
    std::string out =
        "{\"method\": " + jsonString(calc::methodName(m.method)) + ", \"error\": " + preciseNumber(m.error)
        + ", \"relative_error\": " + preciseNumber(m.relativeError) + ", \"expected_events\": "
        + preciseNumber(m.expectedEvents) + ", \"effective_events\": " + preciseNumber(m.effectiveEvents)
        + ", \"expected_lower\": " + preciseNumber(m.expectedLower)
        + ", \"expected_upper\": " + preciseNumber(m.expectedUpper) + ", \"p_zero\": " + preciseNumber(m.pZero)
        + ", \"coverage\": " + preciseNumber(m.coverage) + ", \"coverage_band\": " + pair(m.coverageBand);
    if (persons)
        out += ", \"persons\": " + wholeNumber(*persons);
    return out + "}";
}

std::string notesArray(const std::vector<std::string> &notes)
{
    std::string out = "[";
    // The separator goes before every note but the first, as JSON allows no trailing comma. No
    // notes give "[]".
    for (std::size_t n = 0; n < notes.size(); ++n)
        out += (n == 0 ? "" : ", ") + jsonString(notes[n]);
    return out + "]";
}

} // namespace

std::string jsonReport(std::span<const calc::Plan> plans, std::string_view unit)
{
    // Quoted and escaped once, as the unit is shared by the plans; it must be inserted below
    // without further quotes.
    const std::string caption = jsonString(calc::unitCaption(unit));
    std::string out = "{\"plans\": [";
    for (std::size_t p = 0; p < plans.size(); ++p) {
        const calc::Plan &plan = plans[p];
        const calc::PlanInputs &in = plan.inputs;
        // The comma that ends the previous plan is written here, before the next one, so the last
        // plan is followed by none.
        out += p == 0 ? "\n  " : ",\n  ";
        // The design effect as the user wrote it: digits[.digits] without a
        // leading zero is already a JSON number.
        out += "{\"events\": " + wholeNumber(in.events) + ", \"denominator\": " + wholeNumber(in.denominator)
               + ", \"unit\": " + jsonString(unit) + ", " + errorFields(in) + ", \"design_effect\": " + in.designEffect
               + ", \"level\": " + wholeNumber(in.level) + ", \"analysis\": "
               + jsonString(calc::methodName(in.analysis)) + ", \"rate_band\": " + bandArray(in) + ",\n   " + "\"n\": "
               + wholeNumber(plan.calculatorN) + ", \"unit_caption\": " + caption + ",\n   " + "\"methods\": [";
        // This "methods" array comes after an "n" of the plan's own, taken from calculatorN; the
        // "n" inside each method object is that method's result.
        for (std::size_t m = 0; m < plan.methods.size(); ++m)
            out += (m == 0 ? "\n    " : ",\n    ") + methodObject(plan.methods[m]);
        out += "],\n   \"notes\": " + notesArray(plan.notes) + "}";
    }
    // With no plans the array closes at once, giving {"plans": []} and a line end; otherwise the
    // brackets go on a line of their own.
    out += plans.empty() ? "]}\n" : "\n]}\n";
    return out;
}

std::string jsonReport(std::span<const calc::PersonTimePlan> plans, std::string_view unit)
{
    const std::string caption = jsonString(calc::unitCaption(unit));
    std::string out = "{\"plans\": [";
    for (std::size_t p = 0; p < plans.size(); ++p) {
        const calc::PersonTimePlan &plan = plans[p];
        const calc::PlanInputs &in = plan.inputs;
        out += p == 0 ? "\n  " : ",\n  ";
        // The person-time stands where the other report has its error fields, since here the error
        // is a result and appears in each method's object.
        out += "{\"events\": " + wholeNumber(in.events) + ", \"denominator\": " + wholeNumber(in.denominator)
               + ", \"unit\": " + jsonString(unit) + ", \"person_time\": " + wholeNumber(plan.personTime)
               + ", \"design_effect\": " + in.designEffect + ", \"level\": " + wholeNumber(in.level)
               + ", \"analysis\": " + jsonString(calc::methodName(in.analysis)) + ", \"rate_band\": " + bandArray(in)
               + ",\n   \"unit_caption\": " + caption + ",\n   \"methods\": [";
        for (std::size_t m = 0; m < plan.methods.size(); ++m)
            out += (m == 0 ? "\n    " : ",\n    ") + methodObject(plan.methods[m], plan.persons);
        out += "],\n   \"notes\": " + notesArray(plan.notes) + "}";
    }
    out += plans.empty() ? "]}\n" : "\n]}\n";
    return out;
}

} // namespace cli
