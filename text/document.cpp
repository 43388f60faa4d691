/*
 * Turns a computed plan into a report and writes that report as one HTML page. planSummary fills
 * the text parts; addScenarios then computes the scenario rows once and gives them to both the
 * table and the plot, so the two show the same figures; html() reads the finished Document and
 * computes no planning figure itself. Plans by error and plans by person-time have separate
 * overloads but meet again in scenarioPlot, which tells them apart by the rows. Text is escaped
 * where it is written to HTML, so the Document's strings must hold plain text.
 */
#include "text/document.h"

#include "text/format.h"

#include "calc/samplesize.h"

#include <algorithm>
#include <cmath>

#ifndef VORNAQUIST_VERSION
#error "VORNAQUIST_VERSION must name the program's version"
#endif

namespace text {

namespace {

// One template serves both kinds of plan because figures() is chosen by the plan's type. The
// entries keep the order figures() gives.
template <typename Plan>
std::vector<Definition> definitionsFor(const Plan &plan, std::string_view unit)
{
    const FigureContext context = figureContext(plan.inputs, unit);
    std::vector<Definition> list;
    for (const Figure figure : figures(plan))
        list.push_back({figureName(figure, context), figureDefinition(figure, context)});
    // Added by hand after the figures, since it explains the model behind them and not one figure.
    // "Above" in its text holds as long as it stays last.
    list.push_back({"effective events, where the design effect is above 1.0",
                    "The count is taken as the design effect times a Poisson count whose mean is the expected "
                    "events divided by the design effect; every chance above is computed from that model."});
    return list;
}

// Appends to `out` so that html() can build the page in one string. Caption, header and cells are
// plain text and are escaped here.
void tableHtml(std::string &out, const Table &table)
{
    out += "<table>\n<caption>" + escaped(table.caption) + "</caption>\n<thead><tr>";
    for (std::size_t c = 0; c < table.header.size(); ++c) {
        // A markedColumn outside the table's columns matches no index, so nothing is marked.
        const bool marked = int(c) == table.markedColumn;
        out += std::string("<th scope=\"col\"") + (marked ? " class=\"analysis\"" : "") + ">" + escaped(table.header[c])
               + "</th>";
    }
    out += "</tr></thead>\n<tbody>\n";
    for (const std::vector<std::string> &row : table.rows) {
        out += "<tr>";
        for (std::size_t c = 0; c < row.size(); ++c) {
            const bool marked = int(c) == table.markedColumn;
            // The first cell names its row, so it becomes a row header and takes no mark; the
            // marking applies from the second cell on.
            out += c == 0
                       ? "<th scope=\"row\">" + escaped(row[c]) + "</th>"
                       : std::string("<td") + (marked ? " class=\"analysis\"" : "") + ">" + escaped(row[c]) + "</td>";
        }
        out += "</tr>\n";
    }
    out += "</tbody>\n</table>\n";
}

// The body with each "[n]" linked to its reference.
std::string citedBody(const std::string &body)
{
    // Works piece by piece because the links and marks must stay HTML while the text around them
    // is escaped. "rate [source] of [1]" gives "rate ", a highlighted "[source]", " of " and a
    // link to ref-1.
    std::string out;
    std::size_t i = 0;
    while (i < body.size()) {
        const std::size_t open = body.find('[', i);
        // With no '[' left, `close` takes the same npos as `open`, so one test below covers both a
        // missing '[' and one that is not closed; the rest is then written as ordinary text.
        const std::size_t close = open == std::string::npos ? open : body.find(']', open);
        if (close == std::string::npos) {
            out += escaped(body.substr(i));
            break;
        }
        const std::string inside = body.substr(open + 1, close - open - 1);
        // all_of is true for an empty range, so without the first test "[]" would become a link to
        // "#ref-" with no number.
        const bool number =
            !inside.empty() && std::all_of(inside.begin(), inside.end(), [](char c) { return c >= '0' && c <= '9'; });
        out += escaped(body.substr(i, open - i));
        // `inside` holds digits alone here, so it needs no escaping in the attribute. The target
        // must match the "ref-" ids html() gives the reference list.
        if (number) {
            out += "<a href=\"#ref-";
            out += inside;
            out += "\">[";
            out += inside;
            out += "]</a>";
        } else {
            // Brackets with other text are the places left for the planner to fill in, such as the
            // source of the assumed rate; they are highlighted so they stand out.
            out += "<mark>";
            out += escaped(body.substr(open, close - open + 1));
            out += "</mark>";
        }
        // Continues after the ']', so each round consumes at least the bracket pair and the loop
        // ends.
        i = close + 1;
    }
    return out;
}

// Embedded so the page needs no stylesheet file. The class names must match those written by
// tableHtml and html(). In print the backgrounds go, and the analysis column is still told apart
// by its bold type.
constexpr std::string_view kStyle = R"(
body { font: 11pt/1.45 system-ui, "Segoe UI", "DejaVu Sans", sans-serif; color: #1a1a1a; background: #fff;
       max-width: 60rem; margin: 1.5rem auto; padding: 0 1rem; }
h1 { font-size: 1.6rem; margin-bottom: 0.2rem; }
h2 { font-size: 1.2rem; margin-top: 1.8rem; border-bottom: 1px solid #bbb; }
.meta { color: #444; margin-top: 0; }
.answer { font-size: 1.1rem; font-weight: bold; }
table { border-collapse: collapse; margin: 0.6rem 0; font-variant-numeric: tabular-nums; }
caption { text-align: left; font-style: italic; padding-bottom: 0.3rem; }
th, td { border: 1px solid #bbb; padding: 0.2rem 0.5rem; }
td { text-align: right; }
th[scope=row] { text-align: left; font-weight: normal; }
.analysis { font-weight: bold; background: #eef3fb; }
mark { background: #fff3b0; }
figure { margin: 0.6rem 0; }
svg { max-width: 100%; height: auto; }
dt { font-weight: bold; }
dd { margin: 0 0 0.5rem 1.5rem; }
@media print {
  body { margin: 0; max-width: none; font-size: 10pt; }
  h2 { break-after: avoid; }
  table, figure { break-inside: avoid; }
  .analysis { background: none; }
  mark { background: none; }
}
)";

} // namespace

std::string programName()
{
    // Joined at compile time, so the macro must expand to a string literal.
    return "VornaQuist " VORNAQUIST_VERSION;
}

std::string escaped(std::string_view text)
{
    // Works byte by byte, which is sound for UTF-8 because the bytes of a multi-byte character are
    // all above the ASCII range. The apostrophe passes unchanged, so attributes filled from this
    // must be in double quotes.
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

Plot scenarioPlot(const calc::PlanInputs &inputs, const std::vector<Scenario> &rows, std::string_view unit)
{
    Plot plot;
    // Rows of a plan by error carry a person-time of 0, and that is what selects the axes, the
    // curves and the texts below. With no rows the plot takes the by-error form, with titles and
    // empty curves.
    const bool errors = rows.empty() || rows.front().personTime == 0;
    // Design effects are strings, and the same number can be spelled in two ways. The match is
    // made on the numeric value but the row's own spelling is returned, because the filter below
    // compares strings: for inputs "1.5" and rows "1.50" the result is "1.50". If no row matches,
    // the first row's design effect is plotted.
    const std::string designEffect = [&] {
        for (const Scenario &row : rows)
            if (calc::planningDesignEffect(row.designEffect) == calc::planningDesignEffect(inputs.designEffect))
                return row.designEffect;
        return rows.empty() ? inputs.designEffect : rows.front().designEffect;
    }();
    // The curves follow inputs.methods, so index i means the same method in plot.curves, row.n and
    // row.errors. This order must not change between here and the loop.
    for (const calc::Method method : inputs.methods)
        plot.curves.push_back({methodLabel(method), {}, {}});
    // Must be added last: the loop reaches this curve with curves.back().
    if (errors)
        plot.curves.push_back({methodLabel(inputs.analysis) + ", N for 80% chance", {}, {}});
    for (const Scenario &row : rows) {
        if (row.designEffect != designEffect)
            continue;
        for (std::size_t i = 0; i < inputs.methods.size(); ++i) {
            if (errors) {
                // A point and its text are added together, so both lists keep the same length and
                // index.
                plot.curves[i].points.emplace_back(row.error, double(row.n[i]));
                plot.curves[i].texts.emplace_back(std::to_string(row.error), personTime(row.n[i]));
            } else {
                plot.curves[i].points.emplace_back(double(row.personTime), row.errors[i]);
                plot.curves[i].texts.emplace_back(personTime(row.personTime), error(row.errors[i]));
            }
        }
        if (errors) {
            plot.curves.back().points.emplace_back(row.error, double(row.analysisN80));
            plot.curves.back().texts.emplace_back(std::to_string(row.error), personTime(row.analysisN80));
        }
    }
    const std::string level = std::to_string(inputs.level);
    const std::string rate = rateCaption(inputs.denominator, unit);
    if (errors) {
        plot.xTitle = "\u00B1 error (" + rate + ")";
        plot.yTitle = "N (" + calc::unitCaption(unit) + ")";
        // The errors are spread on a linear axis; logY keeps its default of true in both forms.
        plot.logX = false;
        plot.caption = "At design effect " + designEffect + " and " + level
                       + "% confidence; N on a logarithmic scale. The scenario table lists the same figures for "
                         "every design effect.";
        // The description ends with the caption, so the caption has to be set before it, here and
        // in the other branch.
        plot.description = "N by each method, and N for an 80% chance of meeting the precision by the "
                           + methodLabel(inputs.analysis) + " interval, against the \u00B1 error. " + plot.caption;
    } else {
        plot.xTitle = "person-time (" + calc::unitCaption(unit) + ")";
        plot.yTitle = "\u00B1 error (" + rate + ")";
        plot.logX = true;
        plot.caption = "At design effect " + designEffect + " and " + level
                       + "% confidence, both axes on a logarithmic scale. The scenario table lists the same figures "
                         "for every design effect.";
        plot.description = "The \u00B1 error by each method against the person-time. " + plot.caption;
    }
    return plot;
}

Document planSummary(const calc::Plan &plan, std::string_view unit, Target target, std::string_view date)
{
    // Scenarios and plot keep their defaults until addScenarios runs on this document.
    Document doc;
    doc.date = date;
    doc.program = programName();
    doc.inputs = inputsLineWithLevel(plan.inputs, unit);
    doc.answer = answerLine(plan, unit, target);
    doc.methods = methodsTable(plan, unit);
    doc.notes = plan.notes;
    // calculatorNNote gives an empty string when there is nothing to explain; skipping it avoids
    // an empty list item in the page.
    if (const std::string note = calculatorNNote(plan, unit); !note.empty())
        doc.notes.push_back(note);
    doc.paragraph = methodsParagraph(plan, unit, target);
    doc.definitions = definitionsFor(plan, unit);
    return doc;
}

Document planSummary(const calc::PersonTimePlan &plan, std::string_view unit, std::string_view date)
{
    // The answer stays empty, since this plan starts from a given person-time and has no target to
    // meet; html() then leaves the answer line out.
    Document doc;
    doc.date = date;
    doc.program = programName();
    doc.inputs = inputsLineWithLevel(plan, unit);
    doc.methods = methodsTable(plan, unit);
    doc.notes = plan.notes;
    doc.paragraph = methodsParagraph(plan, unit);
    doc.definitions = definitionsFor(plan, unit);
    return doc;
}

void addScenarios(Document &doc, const calc::Plan &plan, std::string_view unit, const ScenarioLists &lists)
{
    // errorsAround takes a whole number, so the plan's error is rounded and held to at least 1:
    // 0.4 rounds to 0 and becomes 1, 2.5 becomes 3. The marker below still uses the unrounded
    // error.
    const std::vector<int> errors = lists.errors.empty()
                                        ? errorsAround(int(std::max(1.0, std::round(calc::errorValue(plan.inputs)))))
                                        : lists.errors;
    const std::vector<std::string> designEffects =
        lists.designEffects.empty() ? designEffectsAround(plan.inputs.designEffect) : lists.designEffects;
    const std::vector<Scenario> rows = scenarios(plan.inputs, errors, designEffects);
    // Cleared first, so calling this again on the same document replaces the tables instead of
    // adding to them.
    doc.scenarios.clear();
    doc.scenarios.push_back(scenarioTable(plan.inputs, rows, unit));
    doc.scenarios.push_back(rateTable(plan.inputs, lists.rateFactors.empty() ? kRateFactors : lists.rateFactors, unit));
    doc.plot = scenarioPlot(plan.inputs, rows, unit);
    // Set after the plot is assigned, which would otherwise discard it. The pair is (error, N),
    // matching the axes of the by-error plot. When the analysis method has no entry in the plan,
    // the plot has no marker.
    if (const calc::MethodPlan *used = calc::methodPlan(plan, plan.inputs.analysis))
        doc.plot.marker = std::pair<double, double>(calc::errorValue(plan.inputs), double(used->n));
    doc.plot.markerLabel = "these inputs";
}

void addScenarios(Document &doc, const calc::PersonTimePlan &plan, std::string_view unit, const ScenarioLists &lists)
{
    // The type of the first list selects the overload: 64-bit person-times here, int errors in the
    // overload for a plan by error.
    const std::vector<Scenario> rows =
        scenarios(plan.inputs, lists.personTimes.empty() ? personTimesAround(plan.personTime) : lists.personTimes,
                  lists.designEffects.empty() ? designEffectsAround(plan.inputs.designEffect) : lists.designEffects);
    doc.scenarios.clear();
    doc.scenarios.push_back(scenarioTable(plan.inputs, rows, unit));
    // No marker is set for this kind of plan, and no rate table is added.
    doc.plot = scenarioPlot(plan.inputs, rows, unit);
}

Document planDocument(const calc::Plan &plan, std::string_view unit, Target target, std::string_view date,
                      const ScenarioLists &lists)
{
    // The summary has to come first, because addScenarios fills in an existing document and leaves
    // its text fields alone.
    Document doc = planSummary(plan, unit, target, date);
    addScenarios(doc, plan, unit, lists);
    return doc;
}

Document planDocument(const calc::PersonTimePlan &plan, std::string_view unit, std::string_view date,
                      const ScenarioLists &lists)
{
    Document doc = planSummary(plan, unit, date);
    addScenarios(doc, plan, unit, lists);
    return doc;
}

std::string html(const Document &doc)
{
    // Strings from the document pass through escaped() on their way into the page. The plot's SVG
    // is the exception, inserted as markup, and citedBody does its own escaping.
    std::string out = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                      "<meta name=\"generator\" content=\""
                      + escaped(doc.program) + "\">\n<title>" + escaped(doc.title + ": " + doc.inputs)
                      + "</title>\n<style>" + std::string(kStyle) + "</style>\n</head>\n<body>\n<main>\n";
    out += "<h1>" + escaped(doc.title) + "</h1>\n<p class=\"meta\">" + escaped(doc.date) + " \u00B7 "
           + escaped(doc.program) + "</p>\n";
    out += "<section id=\"inputs\">\n<h2>Inputs</h2>\n<p>" + escaped(doc.inputs) + "</p>\n";
    // Empty for a person-time plan, where an empty bold paragraph would otherwise remain.
    if (!doc.answer.empty())
        out += "<p class=\"answer\">" + escaped(doc.answer) + "</p>\n";
    out += "</section>\n<section id=\"methods\">\n<h2>Methods</h2>\n";
    tableHtml(out, doc.methods);
    out += "</section>\n<section id=\"notes\">\n<h2>Notes</h2>\n";
    if (doc.notes.empty()) {
        // Says so in words, so that an empty section is not mistaken for an omission.
        out += "<p>None.</p>\n";
    } else {
        out += "<ul>\n";
        for (const std::string &note : doc.notes)
            out += "<li>" + escaped(note) + "</li>\n";
        out += "</ul>\n";
    }
    out += "</section>\n<section id=\"scenarios\">\n<h2>Scenarios</h2>\n";
    for (const Table &table : doc.scenarios)
        tableHtml(out, table);
    // Written even for a summary without scenarios; svg() then receives a default Plot with no
    // curves.
    out += "</section>\n<section id=\"plot\">\n<h2>Plot</h2>\n<figure>\n" + svg(doc.plot) + "\n<figcaption>"
           + escaped(doc.plot.caption) + "</figcaption>\n</figure>\n</section>\n";
    out += "<section id=\"paragraph\">\n<h2>Methods paragraph</h2>\n<p>" + citedBody(doc.paragraph.body)
           + "</p>\n</section>\n";
    out += "<section id=\"definitions\">\n<h2>Definitions</h2>\n<dl>\n";
    for (const Definition &d : doc.definitions)
        out += "<dt>" + escaped(d.term) + "</dt>\n<dd>" + escaped(d.meaning) + "</dd>\n";
    out += "</dl>\n</section>\n<section id=\"references\">\n<h2>References</h2>\n<ol>\n";
    // Ids count from 1, as the citation marks and the ordered list do, so "[2]" links to "ref-2"
    // and the list shows it as 2.
    for (std::size_t i = 0; i < doc.paragraph.references.size(); ++i)
        out += "<li id=\"ref-" + std::to_string(i + 1) + "\">" + escaped(doc.paragraph.references[i]) + "</li>\n";
    out += "</ol>\n</section>\n</main>\n</body>\n</html>\n";
    return out;
}

} // namespace text
