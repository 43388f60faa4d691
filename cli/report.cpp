/*
 * Picks the writer for the requested format. CSV, JSON and the text table take all the plans, the
 * paragraph format joins one text per plan, and HTML is made from the first plan only. The target
 * matters just to the paragraph and HTML of the first overload.
 */
#include "cli/report.h"

#include "text/document.h"

namespace cli {

namespace {

// One paragraph per plan, a blank line between.
template <typename Plans, typename Write>
std::string paragraphs(const Plans &plans, Write write)
{
    std::string out;
    for (const auto &plan : plans) {
        // Testing the text so far puts the separator between plans, with none before the first or
        // after the last.
        if (!out.empty())
            out += '\n';
        out += text::plainText(write(plan));
    }
    return out;
}

} // namespace

std::string report(std::span<const calc::Plan> plans, std::string_view unit, Format format, text::Target target,
                   std::string_view date)
{
    switch (format) {
    case Format::Csv: return csvReport(plans, unit);
    case Format::Json: return jsonReport(plans, unit);
    case Format::Paragraph:
        return paragraphs(plans, [&](const calc::Plan &plan) { return text::methodsParagraph(plan, unit, target); });
    // Needs at least one plan, as front() on an empty span is undefined.
    case Format::Html: return text::html(text::planDocument(plans.front(), unit, target, date));
    case Format::Text: break;
    }
    return textReport(plans, unit);
}

std::string report(std::span<const calc::PersonTimePlan> plans, std::string_view unit, Format format,
                   std::string_view date)
{
    switch (format) {
    case Format::Csv: return csvReport(plans, unit);
    case Format::Json: return jsonReport(plans, unit);
    case Format::Paragraph:
        return paragraphs(plans, [&](const calc::PersonTimePlan &plan) { return text::methodsParagraph(plan, unit); });
    case Format::Html: return text::html(text::planDocument(plans.front(), unit, date));
    // Leaves the switch for the return below, which also gives the function a result after the
    // last case.
    case Format::Text: break;
    }
    return textReport(plans, unit);
}

} // namespace cli
