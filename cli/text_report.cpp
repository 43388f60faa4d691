#include "numbers.h"
#include "report.h"

#include "calc/samplesize.h"

#include <algorithm>
#include <array>
#include <vector>

namespace cli {

namespace {

constexpr std::size_t kColumns = 8;
using Row = std::array<std::string, kColumns>;

// Enough digits to tell the methods apart, as the window's help quotes them.
std::string expectedEvents(double value)
{
    return value >= 1 ? fixedNumber(value, 2) : significantNumber(value, 3);
}

Row methodRow(const calc::MethodPlan &m)
{
    return {std::string(calc::methodName(m.method)), wholeNumber(m.n), expectedEvents(m.delivery.expectedEvents),
            fixedNumber(m.delivery.coverage, 6), significantNumber(m.delivery.pZero, 6),
            fixedNumber(m.delivery.assurance, 6), wholeNumber(m.nAssurance80), wholeNumber(m.nAssurance90)};
}

// The method's name to the left, every number to the right of its column;
// no trailing blanks. All cells are ASCII, so bytes are columns.
std::string table(const std::vector<Row> &rows)
{
    std::array<std::size_t, kColumns> width{};
    for (const Row &row : rows)
        for (std::size_t c = 0; c < kColumns; ++c)
            width[c] = std::max(width[c], row[c].size());
    std::string out;
    for (const Row &row : rows) {
        std::string line = row[0] + std::string(width[0] - row[0].size(), ' ');
        for (std::size_t c = 1; c < kColumns; ++c)
            line += std::string(2 + width[c] - row[c].size(), ' ') + row[c];
        out += line + '\n';
    }
    return out;
}

} // namespace

std::string textReport(std::span<const calc::Plan> plans, std::string_view unit)
{
    std::string out;
    for (const calc::Plan &plan : plans) {
        const calc::PlanInputs &in = plan.inputs;
        if (!out.empty())
            out += '\n';
        // "±" spelled in UTF-8 bytes, whatever the compiler's character set.
        out += wholeNumber(in.events) + ' ' + calc::rateCaption(wholeNumber(in.denominator), unit) + " \xC2\xB1 " +
               wholeNumber(in.error) + ", design effect " + in.designEffect + ", " + wholeNumber(in.level) +
               "% interval\n\n";

        std::vector<Row> rows{{"method", "N (" + calc::unitCaption(unit) + ")", "expected events", "coverage",
                               "P(no event)", "assurance", "N for 80% assurance", "N for 90% assurance"}};
        for (const calc::MethodPlan &m : plan.methods)
            rows.push_back(methodRow(m));
        out += table(rows);

        if (!plan.notes.empty())
            out += '\n';
        for (const std::string &note : plan.notes)
            out += note + '\n';
    }
    return out;
}

} // namespace cli
