// The plot's points for a keyboard and a reader: a focusable dot per drawn
// point named as the plot's table row, each the scenario table's figure;
// the printed document's plot stays a plain image.
#include "text/document.h"

#include "calc/planning.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

// Labels come back in document order and as raw attribute text, with XML escapes left as written.
// The pattern fixes the order tabindex, role, aria-label, so a circle written in another way gives
// no label and the caller's comparison then fails on a shorter list.
std::vector<std::string> pointLabels(const std::string &svg)
{
    std::vector<std::string> labels;
    const std::regex dot("<circle tabindex=\"0\" role=\"img\" aria-label=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), dot); it != std::sregex_iterator(); ++it)
        labels.push_back((*it)[1]);
    return labels;
}

// designEffect is compared as text with the second cell of a scenario row, so it has to be spelled
// as the table spells it: "1.0", not "1".
struct PlotCase {
    const char *name;
    bool personTime;
    const char *designEffect;
};

class PlotPoints : public ::testing::TestWithParam<PlotCase>
{};

TEST_P(PlotPoints, EachPointIsReachableAndSaysTheScenarioTablesFigures)
{
    calc::PlanInputs inputs;
    inputs.events = 5;
    inputs.denominator = 1000;
    inputs.error = 2;
    inputs.designEffect = GetParam().designEffect;
    const text::Document doc =
        GetParam().personTime ? text::planDocument(calc::planPersonTime(inputs, 2000), "day", "2026-12-18")
                              : text::planDocument(calc::plan(inputs), "day", text::Target::Chance80, "2026-12-18");

    const std::string plain = text::svg(doc.plot);
    EXPECT_NE(plain.find("role=\"img\" aria-labelledby"), std::string::npos);
    EXPECT_EQ(plain.find("tabindex"), std::string::npos) << "the document's plot takes no focus";

    const std::string focusable = text::svg(doc.plot, 720, 440, true);
    EXPECT_NE(focusable.find("<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"group\""), std::string::npos);
    const text::Table table = text::plotTable(doc.plot);
    std::vector<std::string> expected;
    for (const auto &row : table.rows) {
        ASSERT_EQ(row.size(), 3u);
        // An axis title may end in a bracketed part, which the labels leave out: a title "A (b)"
        // gives "A". Without a bracket find() returns npos and substr() keeps the whole title.
        const std::string x = doc.plot.xTitle.substr(0, doc.plot.xTitle.find(" ("));
        const std::string y = doc.plot.yTitle.substr(0, doc.plot.yTitle.find(" ("));
        expected.push_back(row[0] + ": " + x + ' ' + row[1] + ", " + y + ' ' + row[2]);
    }
    // Two empty lists would compare equal, so a plot without points has to fail here.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(pointLabels(focusable), expected);

    // Every method's point is the scenario table's cell for that row at the
    // plan's design effect.
    const text::Table &scenarios = doc.scenarios.front();
    std::size_t checked = 0;
    for (const auto &row : table.rows) {
        for (const auto &s : scenarios.rows) {
            if (s[0] != row[1] || s[1] != inputs.designEffect)
                continue;
            for (std::size_t c = 2; c < scenarios.header.size(); ++c) {
                const std::string &head = scenarios.header[c];
                // A column belongs to the point if its heading is the row's name plus " N" or plus
                // " ± error". For the 80% chance rows only the ending has to agree, whatever
                // stands before it in either text.
                if (head == row[0] + " N" || head == row[0] + " \u00B1 error"
                    || (row[0].ends_with(", N for 80% chance") && head.ends_with(" N for 80% chance"))) {
                    EXPECT_EQ(s[c], row[2]) << row[0] << " at " << row[1];
                    ++checked;
                }
            }
        }
    }
    // A point that finds no cell adds nothing above and fails nothing there, so this total shows
    // that the comparisons took place.
    EXPECT_EQ(checked, table.rows.size());
}

// The name becomes part of the test's name, where GoogleTest takes only letters, digits and
// underscores and wants no duplicates.
INSTANTIATE_TEST_SUITE_P(Plans, PlotPoints,
                         ::testing::Values(PlotCase{"errors", false, "1.0"}, PlotCase{"errorsClustered", false, "2.0"},
                                           PlotCase{"personTimes", true, "1.0"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
