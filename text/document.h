// The whole planning report as one document: what the report window shows,
// in the order a reviewer files it, and its forms as standalone HTML with
// the plot as inline SVG.
#pragma once

#include "text/paragraph.h"
#include "text/tables.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace text {

struct PlotCurve {
    std::string name;
    std::vector<std::pair<double, double>> points; // (x, y), joined in order
    // Each point as the tables write it, (x, y); empty when not given.
    std::vector<std::pair<std::string, std::string>> texts;
};

struct Plot {
    std::string xTitle;
    std::string yTitle;
    bool logX = false;
    bool logY = true;
    std::vector<PlotCurve> curves;
    std::optional<std::pair<double, double>> marker;
    std::string markerLabel;
    std::string caption;     // under the plot
    std::string description; // in words, for a reader who cannot see it
};

struct Definition {
    std::string term;
    std::string meaning;
};

struct Document {
    std::string title = "Planning report";
    std::string date;    // as given, e.g. "2026-12-18"
    std::string program; // "VornaQuist 1.1.0"
    std::string inputs;  // inputsLineWithLevel
    std::string answer;  // answerLine; empty for a person-time
    Table methods;
    std::vector<std::string> notes;
    std::vector<Table> scenarios; // the scenario table, then the rate table
    Plot plot;
    Paragraph paragraph;
    std::vector<Definition> definitions;
};

// "VornaQuist 1.1.0"
std::string programName();

// The scenarios' lists; an empty list is the one around the plan's inputs
// (errorsAround, personTimesAround, designEffectsAround, kRateFactors).
struct ScenarioLists {
    std::vector<int> errors;
    std::vector<std::int64_t> personTimes;
    std::vector<std::string> designEffects;
    std::vector<std::string> rateFactors;
};

// The document for a plan: its summary with its scenarios added. Throws
// what calc throws.
Document planDocument(const calc::Plan &plan, std::string_view unit, Target target, std::string_view date,
                      const ScenarioLists &lists = {});
Document planDocument(const calc::PersonTimePlan &plan, std::string_view unit, std::string_view date,
                      const ScenarioLists &lists = {});

// The document without its scenarios, tables and plot: the inputs, the
// answer, the methods table, the notes, the paragraph and the definitions.
// Quick enough to follow each keystroke; the scenarios may come after.
Document planSummary(const calc::Plan &plan, std::string_view unit, Target target, std::string_view date);
Document planSummary(const calc::PersonTimePlan &plan, std::string_view unit, std::string_view date);

// The scenario table (and for a plan by error the rate table) and the plot,
// into a summary of the same plan.
void addScenarios(Document &doc, const calc::Plan &plan, std::string_view unit, const ScenarioLists &lists = {});
void addScenarios(Document &doc, const calc::PersonTimePlan &plan, std::string_view unit,
                  const ScenarioLists &lists = {});

// The plot of a plan's scenarios: N against the ± error by each method and
// the analysis interval's N for an 80% chance (the rows at the plan's own
// design effect), on a logarithmic N axis; or for person-time scenarios the
// ± error against the person-time, both axes logarithmic.
Plot scenarioPlot(const calc::PlanInputs &inputs, const std::vector<Scenario> &rows, std::string_view unit);

// An SVG element (no XML declaration) of the given size in CSS pixels,
// titled and described for assistive technology. Curves differ by colour
// and dash pattern together; points that cannot be drawn (not finite, or
// <= 0 on a logarithmic axis) leave a gap. With focusable points, each
// drawn point is a dot the keyboard reaches, named by its curve and values
// ("exact: ± error 1, N 64848"), and the whole is a group, not an image.
std::string svg(const Plot &plot, int width = 720, int height = 440, bool focusablePoints = false);

// The plot's points as a table for a reader: one row per point, the curve,
// then x and y as written in the curves' texts.
Table plotTable(const Plot &plot);

// The document as one standalone HTML5 file: no outside resources, a print
// stylesheet, UTF-8.
std::string html(const Document &document);

// Escapes &, <, > and " for HTML text and attributes.
std::string escaped(std::string_view text);

} // namespace text
