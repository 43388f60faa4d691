#include "numbers.h"
#include "report.h"

#include "calc/samplesize.h"

#include <cstdio>

namespace cli {

std::string jsonString(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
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

std::string methodObject(const calc::MethodPlan &m)
{
    return "{\"method\": " + jsonString(calc::methodName(m.method)) + ", \"n\": " + wholeNumber(m.n) +
           ", \"expected_events\": " + preciseNumber(m.delivery.expectedEvents) +
           ", \"p_zero\": " + preciseNumber(m.delivery.pZero) +
           ", \"coverage\": " + preciseNumber(m.delivery.coverage) +
           ", \"assurance\": " + preciseNumber(m.delivery.assurance) +
           ", \"n_assurance_80\": " + wholeNumber(m.nAssurance80) +
           ", \"n_assurance_90\": " + wholeNumber(m.nAssurance90) + "}";
}

} // namespace

std::string jsonReport(std::span<const calc::Plan> plans, std::string_view unit)
{
    const std::string caption = jsonString(calc::unitCaption(unit));
    std::string out = "{\"plans\": [";
    for (std::size_t p = 0; p < plans.size(); ++p) {
        const calc::Plan &plan = plans[p];
        const calc::PlanInputs &in = plan.inputs;
        out += p == 0 ? "\n  " : ",\n  ";
        // The design effect as the user wrote it: digits[.digits] without a
        // leading zero is already a JSON number.
        out += "{\"events\": " + wholeNumber(in.events) + ", \"denominator\": " + wholeNumber(in.denominator) +
               ", \"unit\": " + jsonString(unit) + ", \"error\": " + wholeNumber(in.error) +
               ", \"design_effect\": " + in.designEffect + ", \"level\": " + wholeNumber(in.level) + ",\n   " +
               "\"n\": " + wholeNumber(plan.methods[0].n) + ", \"unit_caption\": " + caption + ",\n   " +
               "\"methods\": [";
        for (std::size_t m = 0; m < plan.methods.size(); ++m)
            out += (m == 0 ? "\n    " : ",\n    ") + methodObject(plan.methods[m]);
        out += "],\n   \"notes\": [";
        for (std::size_t n = 0; n < plan.notes.size(); ++n)
            out += (n == 0 ? "" : ", ") + jsonString(plan.notes[n]);
        out += "]}";
    }
    out += plans.empty() ? "]}\n" : "\n]}\n";
    return out;
}

} // namespace cli
