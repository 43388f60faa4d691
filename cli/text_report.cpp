/*
 * Turns finished plans into plain text. One overload of textReport takes plans that seek a
 * person-time, the other plans for a given person-time. Each plan becomes an inputs line, tables
 * and notes; the tables are rows of ready-made strings that table() measures and pads. Column
 * order is kept by hand, so a heading and the rows beneath it must change together, the optional
 * effective events' column included.
 */
#include "cli/numbers.h"
#include "cli/report.h"

#include "calc/samplesize.h"

#include "text/words.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace cli {

namespace {

using Row = std::vector<std::string>;

// "±" spelled in UTF-8 bytes, whatever the compiler's character set.
constexpr const char *kPlusMinus = "\xC2\xB1";

// Enough digits to tell the methods apart, as the window's help quotes them.
std::string expectedEvents(double value)
{
    // Below 1 the significant digits are fixed instead of the decimals: 0.01234 keeps three digits
    // where two decimals would leave 0.01.
    return value >= 1 ? fixedNumber(value, 2) : significantNumber(value, 3);
}

// A share as a percentage with three significant digits, never in
// exponent form: 1 -> "100%", 0.0619806 -> "6.20%", 12.3456 -> "1235%".
std::string percent(double share)
{
    const double value = share * 100;
    // The place of the leading digit sets the decimals: 6.19806 has magnitude 0 and gets two,
    // 1234.56 has magnitude 3 and gets max(0, -1) = 0. Zero must not reach log10, whose minus
    // infinity has no int value.
    const int magnitude = value > 0 ? static_cast<int>(std::floor(std::log10(value))) : 0;
    return fixedNumber(value, std::max(0, 2 - magnitude)) + "%";
}

// A decimal text times 100, exactly: "0.1" -> "10", "0.125" -> "12.5", "0" -> "0".
std::string hundredfold(const std::string &text)
{
    // Works on the characters, so no binary rounding creeps in: the point is taken out and put
    // back two places to the right. For "0.125" digits is "0125" and whole is 1 + 2 = 3, which
    // splits it into "012" and "5".
    const std::size_t point = text.find('.');
    std::string digits = text.substr(0, point) + (point == std::string::npos ? "" : text.substr(point + 1));
    const std::size_t whole = (point == std::string::npos ? text.size() : point) + 2;
    if (digits.size() < whole)
        digits.append(whole - digits.size(), '0');
    std::string out = digits.substr(0, whole);
    std::string fraction = digits.substr(whole);
    // Leading zeros go, but one digit stays: in "000" the search finds nothing and returns npos,
    // which min() cuts to 2, leaving "0".
    out.erase(0, std::min(out.find_first_not_of('0'), out.size() - 1));
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    return fraction.empty() ? out : out + "." + fraction;
}

// "a mean follow-up of 5 years per person, 10% of it lost"
std::string followUpWords(const calc::FollowUp &f, std::string_view unit)
{
    // The singular is chosen by the number planningFollowUp() returns, not by the spelling of the
    // text, which is printed as it stands.
    const bool one = calc::planningFollowUp(f.followUp) == 1.0;
    std::string words =
        "a mean follow-up of " + f.followUp + " " + std::string(unit) + (one ? "" : "s") + " per person";
    if (calc::planningLoss(f.loss) > 0)
        words += ", " + hundredfold(f.loss) + "% of it lost";
    return words;
}

// The interval to expect, "0.327–2.33", "3.00–7.00": three significant
// digits each, whole from 100 up, in exponent form below 0.001.
std::string limits(double lower, double upper)
{
    const auto limit = [](double v) {
        // A negated test, so that NaN ends here too, along with zero and negative values; none of
        // them may reach log10.
        if (!(v > 0))
            return std::string("0");
        if (v < 0.001)
            return significantNumber(v, 3);
        // Rounded to three digits first, so that 9.996 gives "10.0".
        const double rounded = std::strtod(significantNumber(v, 3).c_str(), nullptr);
        // The rounded value only sets the decimals; v itself is printed. For 9.996 the rounded
        // 10.0 gives one decimal, where 9.996 itself would give two and print "10.00".
        return fixedNumber(v, std::max(0, 2 - static_cast<int>(std::floor(std::log10(rounded)))));
    };
    return limit(lower) + "\xE2\x80\x93" + limit(upper);
}

// The effective events' column is there only where they differ from the
// expected events.
Row methodRow(const calc::MethodPlan &m, bool effective)
{
    // The cells must follow the order of the heading in textReport(), and effective must be the
    // value that heading was built with: table() sizes its columns by the first row, and a longer
    // row would write past them.
    Row row{std::string(calc::methodName(m.method)), wholeNumber(m.n), expectedEvents(m.delivery.expectedEvents)};
    if (effective)
        row.push_back(expectedEvents(m.delivery.effectiveEvents));
    row.insert(row.end(),
               {limits(m.delivery.expectedLower, m.delivery.expectedUpper), fixedNumber(m.delivery.coverage, 6),
                significantNumber(m.delivery.pZero, 6), fixedNumber(m.delivery.assurance, 6),
                wholeNumber(m.nAssurance80), wholeNumber(m.nAssurance90)});
    return row;
}

bool aboveOne(const std::string &designEffect)
{
    return calc::planningDesignEffect(designEffect) > 1.0;
}

// The method's name to the left, every number to the right of its column;
// no trailing blanks. All cells but the headings' "±" are ASCII, so bytes
// are columns there; the "±" is counted as one.
std::size_t columns(const std::string &cell)
{
    // Leaves out UTF-8 continuation bytes, whose top bits are 10, so each character counts once:
    // "0.327–2.33" has 12 bytes but counts as 10.
    return static_cast<std::size_t>(
        std::count_if(cell.begin(), cell.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string table(const std::vector<Row> &rows)
{
    // Needs at least one row, no empty row and none longer than the first. The callers put the
    // heading first, so these hold even for a plan without methods.
    std::vector<std::size_t> width(rows.front().size());
    for (const Row &row : rows)
        for (std::size_t c = 0; c < row.size(); ++c)
            width[c] = std::max(width[c], columns(row[c]));
    std::string out;
    for (const Row &row : rows) {
        std::string line = row[0] + std::string(width[0] - columns(row[0]), ' ');
        // In a column 7 wide, a cell of 4 gets 2 + 7 - 4 = 5 blanks before it. The difference
        // cannot fall below zero, as width holds the largest count.
        for (std::size_t c = 1; c < row.size(); ++c)
            line += std::string(2 + width[c] - columns(row[c]), ' ') + row[c];
        out += line + '\n';
    }
    return out;
}

std::string notes(const std::vector<std::string> &lines)
{
    // The blank line comes only with notes, so a plan without them adds nothing.
    std::string out = lines.empty() ? "" : "\n";
    for (const std::string &note : lines)
        out += note + '\n';
    return out;
}

} // namespace

std::string textReport(std::span<const calc::Plan> plans, std::string_view unit)
{
    std::string out;
    for (const calc::Plan &plan : plans) {
        const calc::PlanInputs &in = plan.inputs;
        // A blank line parts the plans but does not precede the first; an empty span gives an
        // empty string.
        if (!out.empty())
            out += '\n';
        out += text::inputsLineWithLevel(in, unit) + "\n\n";

        const bool effective = aboveOne(in.designEffect);
        Row heading{"method", "N (" + calc::unitCaption(unit) + ")", "expected events"};
        if (effective)
            heading.push_back("effective events");
        heading.insert(heading.end(),
                       {"expected interval " + calc::rateCaption(wholeNumber(in.denominator), unit), "coverage",
                        "P(no event)", "P(precision met)", "N for 80% chance", "N for 90% chance"});
        std::vector<Row> rows{heading};
        for (const calc::MethodPlan &m : plan.methods)
            rows.push_back(methodRow(m, effective));
        out += table(rows);

        out += "\nIf the true rate is " + in.rateBand[0] + " or " + in.rateBand[1] + " times the one assumed:\n\n";
        std::vector<Row> band{{"method", "coverage at " + in.rateBand[0] + "\xC3\x97",
                               "coverage at " + in.rateBand[1] + "\xC3\x97",
                               "P(precision met) at " + in.rateBand[0] + "\xC3\x97",
                               "P(precision met) at " + in.rateBand[1] + "\xC3\x97"}};
        for (const calc::MethodPlan &m : plan.methods)
            band.push_back({std::string(calc::methodName(m.method)), fixedNumber(m.delivery.coverageBand[0], 6),
                            fixedNumber(m.delivery.coverageBand[1], 6), fixedNumber(m.delivery.assuranceBand[0], 6),
                            fixedNumber(m.delivery.assuranceBand[1], 6)});
        out += table(band);

        if (plan.followUp) {
            out += "\nPersons to enrol for " + followUpWords(*plan.followUp, unit) + ":\n\n";
            std::vector<Row> persons{{"method", "persons", "persons for 80% chance", "persons for 90% chance"}};
            // Methods without a persons figure are skipped, so this table can have fewer rows than
            // the two above.
            for (const calc::MethodPlan &m : plan.methods)
                if (m.persons)
                    persons.push_back({std::string(calc::methodName(m.method)), wholeNumber(m.persons->n),
                                       wholeNumber(m.persons->assurance80), wholeNumber(m.persons->assurance90)});
            out += table(persons);
        }
        out += notes(plan.notes);
    }
    return out;
}

std::string textReport(std::span<const calc::PersonTimePlan> plans, std::string_view unit)
{
    std::string out;
    for (const calc::PersonTimePlan &plan : plans) {
        const calc::PlanInputs &in = plan.inputs;
        const std::string rate = calc::rateCaption(wholeNumber(in.denominator), unit);
        if (!out.empty())
            out += '\n';
        out += text::inputsLineWithLevel(plan, unit) + "\n\n";

        const bool effective = aboveOne(in.designEffect);
        Row heading{"method", std::string(kPlusMinus) + " error " + rate, "relative error", "expected events"};
        if (effective)
            heading.push_back("effective events");
        heading.insert(heading.end(),
                       {"expected interval", "coverage", "P(no event)", "coverage at " + in.rateBand[0] + "\xC3\x97",
                        "coverage at " + in.rateBand[1] + "\xC3\x97"});
        std::vector<Row> rows{heading};
        for (const calc::MethodPrecision &m : plan.methods) {
            // Same order as the heading above. percent() multiplies by 100 itself, so
            // relativeError goes in as a share.
            Row row{std::string(calc::methodName(m.method)), significantNumber(m.error, 6), percent(m.relativeError),
                    expectedEvents(m.expectedEvents)};
            if (effective)
                row.push_back(expectedEvents(m.effectiveEvents));
            row.insert(row.end(), {limits(m.expectedLower, m.expectedUpper), fixedNumber(m.coverage, 6),
                                   significantNumber(m.pZero, 6), fixedNumber(m.coverageBand[0], 6),
                                   fixedNumber(m.coverageBand[1], 6)});
            rows.push_back(row);
        }
        out += table(rows);

        // One sentence instead of a table: here the number of persons belongs to the plan, not to
        // each method.
        if (plan.followUp && plan.persons)
            out += "\nPersons to enrol for " + followUpWords(*plan.followUp, unit) + ": " + wholeNumber(*plan.persons)
                   + "\n";
        out += notes(plan.notes);
    }
    return out;
}

} // namespace cli
