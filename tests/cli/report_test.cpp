// The three reports of plans whose figures are set here, so that every
// expected character follows from them alone.
#include "cli/numbers.h"
#include "cli/report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Builds one method's row. The delivery is copied in whole, so a braced list must follow the order
// of its members; the reports show that order to be expected events, P(no event), coverage, chance
// of meeting the precision, effective events, then the lower and upper limit. A list that stops
// after these seven leaves the two band arrays at their defaults until setBand fills them. Persons
// are left untouched too, and the reports then print no persons columns.
calc::MethodPlan methodPlan(calc::Method method, std::int64_t n, calc::Delivery delivery, std::int64_t n80,
                            std::int64_t n90)
{
    calc::MethodPlan m;
    m.method = method;
    m.n = n;
    m.delivery = delivery;
    m.nAssurance80 = n80;
    m.nAssurance90 = n90;
    return m;
}

// The coverage and the chance of meeting the precision at the band's two factors.
void setBand(calc::MethodPlan &m, std::array<double, 2> coverage, std::array<double, 2> assurance)
{
    // Index 0 belongs to the band's low factor and index 1 to its high factor. The arrays live
    // inside the delivery, so this has to run after the method is in plan.methods: assigning the
    // list or the delivery later would wipe them.
    m.delivery.coverageBand = coverage;
    m.delivery.assuranceBand = assurance;
}

// Named members, so that members added to the inputs keep their defaults without a warning.
calc::PlanInputs inputs(std::int32_t events, std::int32_t error, std::int32_t denominator, const char *designEffect,
                        int level, calc::Method analysis = calc::Method::Exact)
{
    // The relative error and the rate band are not set here. Plans that leave them alone report an
    // empty or null percentage and the factors 0.8 and 1.2, so a changed default for the band
    // would break the expected texts below. The design effect is passed as text because the
    // reports repeat it as written: "2.50" keeps its last zero.
    calc::PlanInputs in;
    in.events = events;
    in.error = error;
    in.denominator = denominator;
    in.designEffect = designEffect;
    in.level = level;
    in.analysis = analysis;
    return in;
}

// The base case: an absolute error, a design effect of 1.0 and the default band. Several tests
// compare its whole output character by character, so a changed figure here has to be changed in
// the text, CSV and JSON expectations together, and in firstPlanWithPersons, which starts from
// this plan.
calc::Plan firstPlan()
{
    calc::Plan plan;
    plan.inputs = inputs(1, 1, 10000, "1.0", 95);
    // Expected events are N times 1/10000, so 38416 gives 3.8416, and with a design effect of 1.0
    // the effective events are the same number. The exact row's P(no event) does not follow from
    // its 5.039 events, which would give about 0.0065; the tiny value is there to bring out the
    // exponent form.
    plan.methods = {methodPlan(calc::Method::Normal, 38416,
                               {3.8416, 0.0214592391, 0.89400749, 0.46501164, 3.8416, 0, 2}, 51857, 58800),
                    methodPlan(calc::Method::Score, 46373,
                               {4.6373, 0.00968381, 0.943354, 0.506257, 4.6373, 0.41449, 2.4125}, 58671, 64889),
                    methodPlan(calc::Method::Exact, 50390,
                               {5.039, 3.74123456789e-11, 0.979103, 0.609118, 5.039, 0.3265, 2.3265}, 64848, 70955)};
    setBand(plan.methods[0], {0.807099, 0.941255}, {0.58455, 0.314139});
    // Ten decimals here tell the formats apart: the table shows 0.964299, while CSV and JSON keep
    // 0.9642990229.
    setBand(plan.methods[1], {0.9642990229, 0.969022}, {0.685319, 0.347517});
    // 0.4381915 rounds up as written, whatever side of it the double lies.
    setBand(plan.methods[2], {0.95994, 0.962164}, {0.780235, 0.4381915});
    // Of the three reports, the JSON one prints this as the plan's "n"; the text and CSV
    // expectations do not contain 38415. Had it equalled the normal method's N, taking the wrong
    // one of the two would go unnoticed.
    plan.calculatorN = 38415; // the window's N, apart from the normal N to tell them apart
    // The second note holds a quote and a backslash, which the text report prints as they are and
    // the JSON report has to escape. The CSV report leaves notes out.
    plan.notes = {"Fewer than 10 events are expected at the normal N.", "A \"quoted\" word and a back\\slash."};
    return plan;
}

// Fewer than one event expected, no notes, another unit, level and band.
calc::Plan secondPlan()
{
    // The figures need not agree with each other, which shows that the reports print what they are
    // given: 7 person-units at 5 per 1000 would expect 0.035 events, yet the normal row says
    // 0.0123456 and that is what comes out. The effective events do follow, as expected events
    // divided by 2.5: 0.0123456 gives 0.00493824.
    calc::Plan plan;
    plan.inputs = inputs(5, 2, 1000, "2.50", 90, calc::Method::Score);
    // The factors are text as well and go unchanged into the headings, so the second column reads
    // "2×" and not "2.0×".
    plan.inputs.rateBand = {"0.5", "2"};
    // Limits from 1e-5 to above 1000: the exponent form, and whole numbers from 100 up.
    plan.methods = {methodPlan(calc::Method::Normal, 7, {0.0123456, 0.5, 0.25, 0.125, 0.00493824, 0, 123.456}, 8, 9),
                    methodPlan(calc::Method::Score, 10, {0.05, 0.5, 0.25, 0.125, 0.02, 0.00001234, 99.96}, 11, 12),
                    methodPlan(calc::Method::Exact, 100, {1.005, 0.5, 0.25, 0.125, 0.402, 0.5, 1002.4}, 101, 1002)};
    // Band figures of 0 and 1, and two that round at the sixth decimal: one up to 1, one up from 0.
    setBand(plan.methods[0], {0.125, 1}, {0, 0.0625});
    setBand(plan.methods[1], {0.5, 0.75}, {0.25, 0.999999});
    // The table rounds 0.0000005 to 0.000001 and 0.9999995 to 1.000000, both halves going up. CSV
    // and JSON do not round these and give 5e-07 and 0.9999995.
    setBand(plan.methods[2], {1, 0.0000005}, {0.9999995, 0.5});
    plan.calculatorN = 6;
    return plan;
}

// An error relative to the rate: 7 events, 12.3456789% of them is 0.864197523
// exactly; the three other methods, in an order of their own.
calc::Plan relativePlan()
{
    // The members are set one by one because inputs() takes an absolute error and has no place for
    // a relative one. The design effect stays at its default, which the reports print as 1.0.
    calc::Plan plan;
    plan.inputs.events = 7;
    plan.inputs.denominator = 1000;
    plan.inputs.level = 99;
    plan.inputs.analysis = calc::Method::Byar;
    // Kept as text, so the heading and the percentage column can repeat all nine digits, while the
    // absolute error is worked out from it: 7 × 0.123456789 = 0.864197523.
    plan.inputs.relativeError = "12.3456789";
    plan.inputs.rateBand = {"0.9", "1.25"};
    // The reports follow the order of this list. The method chosen for the analysis, Byar, stands
    // last, so a report that sorted the methods or put the chosen one first would fail.
    plan.methods = {
        methodPlan(calc::Method::Jeffreys, 1234, {8.638, 0.000177, 0.991, 0.52, 8.638, 0.25, 1.5}, 1500, 1700),
        methodPlan(calc::Method::MidP, 999, {6.993, 0.000918, 0.9899, 0.49, 6.993, 0.3, 1.6}, 1300, 1450),
        methodPlan(calc::Method::Byar, 1300, {9.1, 0.000112, 0.993, 0.55, 9.1, 0.2, 1.45}, 1600, 1800)};
    setBand(plan.methods[0], {0.98, 0.97}, {0.75, 0.3});
    setBand(plan.methods[1], {0.9875, 0.99}, {0.7, 0.25});
    setBand(plan.methods[2], {0.995, 0.9925}, {0.8, 0.35});
    // Equal to none of the three methods' N, so the JSON "n" can only have come from this member.
    plan.calculatorN = 1111;
    return plan;
}

// Compares the whole report, so spacing, blank lines and the order of the parts are checked as
// well as the figures. With a design effect of 1.0 there is no column of effective events.
TEST(TextReport, HeadingTableAndNotesPerPlan)
{
    const std::vector<calc::Plan> plans{firstPlan()};
    // Events and limits are shown to three significant digits here (4.6373 as 4.64, 0.41449 as
    // 0.414), with a limit of 2 padded to 2.00 but a limit of 0 left bare. Coverage and chances
    // have six decimals, and P(no event) six significant digits. The literals break after \x93
    // because a hex escape takes in all hex digits that follow: "\x932.00" would be read as one
    // escape.
    EXPECT_EQ(cli::textReport(plans, "day"),
              "1 per 10000 per day \xC2\xB1 1, design effect 1.0, 95% interval, exact analysis\n"
              "\n"
              "method  N (person-days)  expected events  expected interval per 10000 per day  coverage  P(no event)  "
              "P(precision met)  N for 80% chance  N for 90% chance\n"
              "normal            38416             3.84                               0\xE2\x80\x93"
              "2.00  0.894007  "
              "  0.0214592          0.465012             51857             58800\n"
              "score             46373             4.64                           0.414\xE2\x80\x93"
              "2.41  0.943354  "
              " 0.00968381          0.506257             58671             64889\n"
              "exact             50390             5.04                           0.327\xE2\x80\x93"
              "2.33  0.979103  "
              "3.74123e-11          0.609118             64848             70955\n"
              "\n"
              "If the true rate is 0.8 or 1.2 times the one assumed:\n"
              "\n"
              // "×" is one column: each figure ends under its heading's last character.
              "method  coverage at 0.8\xC3\x97"
              "  coverage at 1.2\xC3\x97"
              "  P(precision met) at 0.8\xC3\x97"
              "  P(precision met) at 1.2\xC3\x97"
              "\n"
              "normal          0.807099          0.941255                  0.584550                  0.314139\n"
              "score           0.964299          0.969022                  0.685319                  0.347517\n"
              "exact           0.959940          0.962164                  0.780235                  0.438192\n"
              "\n"
              "Fewer than 10 events are expected at the normal N.\n"
              "A \"quoted\" word and a back\\slash.\n");
}

// The second plan is the one looked at closely; the first is there for the join between them. Its
// heading is checked again because the unit is now a week.
TEST(TextReport, PlansAreSeparatedByOneBlankLineAndTheUnitNamesTheColumn)
{
    const std::vector<calc::Plan> plans{firstPlan(), secondPlan()};
    // The expected tail below opens with two line feeds: one ends the first plan's last note, the
    // other is the blank line. Rounding cases in it are 1.005 events as 1.01, a limit of 99.96 as
    // 100, and 1002.4 as 1002, which keeps its four digits instead of being cut to three. Events
    // of 0.05 stay 0.05, while a limit of 0.5 is padded to 0.500.
    const std::string text = cli::textReport(plans, "week");
    // A design effect above 1: the effective events too. The band's own factors head its table.
    const std::string second =
        "\n\n5 per 1000 per week \xC2\xB1 2, design effect 2.50, 90% interval, score analysis\n\n"
        "method  N (person-weeks)  expected events  effective events  expected interval per "
        "1000 per week  coverage  P(no event)  P(precision met)  N for 80% chance  "
        "N for 90% chance\n"
        "normal                 7           0.0123           0.00494                          "
        "      0\xE2\x80\x93"
        "123  0.250000          0.5          0.125000                 8  "
        "               9\n"
        "score                 10             0.05              0.02                         "
        "1.23e-05\xE2\x80\x93"
        "100  0.250000          0.5          0.125000                11  "
        "              12\n"
        "exact                100             1.01             0.402                          "
        " 0.500\xE2\x80\x93"
        "1002  0.250000          0.5          0.125000               101  "
        "            1002\n"
        "\n"
        "If the true rate is 0.5 or 2 times the one assumed:\n"
        "\n"
        "method  coverage at 0.5\xC3\x97"
        "  coverage at 2\xC3\x97"
        "  P(precision met) at 0.5"
        "\xC3\x97"
        "  P(precision met) at 2\xC3\x97"
        "\n"
        "normal          0.125000        1.000000                  0.000000                "
        "0.062500\n"
        "score           0.500000        0.750000                  0.250000                "
        "0.999999\n"
        "exact           1.000000        0.000001                  1.000000                "
        "0.500000\n";
    // Has to stop the test: the sizes are unsigned, so with a shorter text the subtraction below
    // would wrap to a huge position and substr would throw.
    ASSERT_GE(text.size(), second.size());
    // Comparing the end of the text also shows that a plan without notes ends with its band table,
    // with no blank line or heading after it.
    EXPECT_EQ(text.substr(text.size() - second.size()), second);
    EXPECT_TRUE(text.starts_with("1 per 10000 per week \xC2\xB1 1,"));
}

// Covers what a relative error changes in the heading, and a first column wider than its own
// heading: "jeffreys" has eight letters against six in "method", so the columns after it move two
// places to the right.
TEST(TextReport, RelativeErrorMethodsInTheirOrderAndTheBandsFactors)
{
    // The percentage as given, then its value to six digits (0.8641975|23).
    const std::vector<calc::Plan> plans{relativePlan()};
    // The heading gives the percentage as typed and then the absolute error to six significant
    // digits, so 0.864197523 becomes 0.864198. The rows stay in the order jeffreys, midp, byar,
    // and the band's headings use 0.9 and 1.25, the longer factor making its columns one place
    // wider.
    EXPECT_EQ(cli::textReport(plans, "day"),
              "7 per 1000 per day \xC2\xB1 12.3456789% of the rate (\xC2\xB1 0.864198 per 1000 per day), design "
              "effect 1.0, 99% interval, byar analysis\n"
              "\n"
              // The longest name sets the first column, names to its left.
              "method    N (person-days)  expected events  expected interval per 1000 per day  coverage  P(no event)  "
              "P(precision met)  N for 80% chance  N for 90% chance\n"
              "jeffreys             1234             8.64                          0.250\xE2\x80\x93"
              "1.50  0.991000  "
              "   0.000177          0.520000              1500              1700\n"
              "midp                  999             6.99                          0.300\xE2\x80\x93"
              "1.60  0.989900  "
              "   0.000918          0.490000              1300              1450\n"
              "byar                 1300             9.10                          0.200\xE2\x80\x93"
              "1.45  0.993000  "
              "   0.000112          0.550000              1600              1800\n"
              "\n"
              "If the true rate is 0.9 or 1.25 times the one assumed:\n"
              "\n"
              "method    coverage at 0.9\xC3\x97"
              "  coverage at 1.25\xC3\x97"
              "  P(precision met) at 0.9\xC3\x97"
              "  P(precision met) at 1.25\xC3\x97"
              "\n"
              "jeffreys          0.980000           0.970000                  0.750000                   0.300000\n"
              "midp              0.987500           0.990000                  0.700000                   0.250000\n"
              "byar              0.995000           0.992500                  0.800000                   0.350000\n");
}

// One header serves all plans, and each row repeats its plan's inputs, so a row can be read
// without the others. Six rows come from two plans of three methods.
TEST(CsvReport, HeaderThenOneLinePerPlanAndMethod)
{
    const std::vector<calc::Plan> plans{firstPlan(), secondPlan()};
    // Numbers are written with up to twelve significant digits and no padding, so a limit of 2 is
    // "2" and 0.00001234 is "1.234e-05". The two commas after the error mark an empty
    // relative_error_percent. The design effect and the band's factors appear as they were typed,
    // 2.50 included. Neither the notes nor calculatorN have a column.
    EXPECT_EQ(
        cli::csvReport(plans, "day"),
        "events,denominator,unit,error,relative_error_percent,design_effect,level,analysis,rate_band_low,"
        "rate_band_high,method,n,unit_caption,expected_events,effective_events,expected_lower,expected_upper,"
        "p_zero,coverage,assurance,n_assurance_80,n_assurance_90,coverage_band_low,coverage_band_high,"
        "width_probability_band_low,width_probability_band_high\n"
        "1,10000,day,1,,1.0,95,exact,0.8,1.2,normal,38416,person-days,3.8416,3.8416,0,2,0.0214592391,0.89400749,"
        "0.46501164,51857,58800,0.807099,0.941255,0.58455,0.314139\n"
        "1,10000,day,1,,1.0,95,exact,0.8,1.2,score,46373,person-days,4.6373,4.6373,0.41449,2.4125,0.00968381,"
        "0.943354,0.506257,58671,64889,0.9642990229,0.969022,0.685319,0.347517\n"
        "1,10000,day,1,,1.0,95,exact,0.8,1.2,exact,50390,person-days,5.039,5.039,0.3265,2.3265,"
        "3.74123456789e-11,0.979103,0.609118,64848,70955,0.95994,0.962164,0.780235,0.4381915\n"
        "5,1000,day,2,,2.50,90,score,0.5,2,normal,7,person-days,0.0123456,0.00493824,0,123.456,0.5,0.25,0.125,8,9,"
        "0.125,1,0,0.0625\n"
        "5,1000,day,2,,2.50,90,score,0.5,2,score,10,person-days,0.05,0.02,1.234e-05,99.96,0.5,0.25,0.125,11,12,"
        "0.5,0.75,0.25,0.999999\n"
        "5,1000,day,2,,2.50,90,score,0.5,2,exact,100,person-days,1.005,0.402,0.5,1002.4,0.5,0.25,0.125,101,1002,"
        "1,5e-07,0.9999995,0.5\n");
}

// With a relative error both columns are filled: error holds the computed 0.864197523 and
// relative_error_percent the typed 12.3456789.
TEST(CsvReport, RelativeErrorGivesItsValueThenThePercentage)
{
    const std::vector<calc::Plan> plans{relativePlan()};
    const std::string csv = cli::csvReport(plans, "year");
    // The three rows are searched for as one piece, which fixes their order and that nothing
    // stands between them. The leading line feed makes sure the match starts at the beginning of a
    // row.
    EXPECT_NE(csv.find("\n7,1000,year,0.864197523,12.3456789,1.0,99,byar,0.9,1.25,jeffreys,1234,person-years,8.638,"
                       "8.638,0.25,1.5,0.000177,0.991,0.52,1500,1700,0.98,0.97,0.75,0.3\n"
                       "7,1000,year,0.864197523,12.3456789,1.0,99,byar,0.9,1.25,midp,999,person-years,6.993,6.993,0.3,"
                       "1.6,0.000918,0.9899,0.49,1300,1450,0.9875,0.99,0.7,0.25\n"
                       "7,1000,year,0.864197523,12.3456789,1.0,99,byar,0.9,1.25,byar,1300,person-years,9.1,9.1,0.2,"
                       "1.45,0.000112,0.993,0.55,1600,1800,0.995,0.9925,0.8,0.35\n"),
              std::string::npos)
        << csv;
    // Four line feeds are the header and three rows, so there is no extra row or blank line before
    // or after the piece found above.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 4) << csv;
}

// The layout is compared along with the values: a line for the inputs, one for the plan's N and
// unit, one per method and one for the notes.
TEST(JsonReport, OnePlanWithItsMethodsAndEscapedNotes)
{
    const std::vector<calc::Plan> plans{firstPlan()};
    EXPECT_EQ(cli::jsonReport(plans, "day"),
              "{\"plans\": [\n"
              "  {\"events\": 1, \"denominator\": 10000, \"unit\": \"day\", \"error\": 1, "
              "\"relative_error_percent\": null, \"design_effect\": 1.0, \"level\": 95, \"analysis\": \"exact\", "
              "\"rate_band\": [0.8, 1.2],\n"
              "   \"n\": 38415, \"unit_caption\": \"person-days\",\n"
              "   \"methods\": [\n"
              "    {\"method\": \"normal\", \"n\": 38416, \"expected_events\": 3.8416, \"effective_events\": 3.8416, "
              "\"expected_lower\": 0, \"expected_upper\": 2, \"p_zero\": 0.0214592391, "
              "\"coverage\": 0.89400749, \"assurance\": 0.46501164, \"n_assurance_80\": 51857, "
              "\"n_assurance_90\": 58800, \"coverage_band\": [0.807099, 0.941255], "
              "\"width_probability_band\": [0.58455, 0.314139]},\n"
              "    {\"method\": \"score\", \"n\": 46373, \"expected_events\": 4.6373, \"effective_events\": 4.6373, "
              "\"expected_lower\": 0.41449, \"expected_upper\": 2.4125, \"p_zero\": 0.00968381, "
              "\"coverage\": 0.943354, \"assurance\": 0.506257, \"n_assurance_80\": 58671, "
              "\"n_assurance_90\": 64889, \"coverage_band\": [0.9642990229, 0.969022], "
              "\"width_probability_band\": [0.685319, 0.347517]},\n"
              "    {\"method\": \"exact\", \"n\": 50390, \"expected_events\": 5.039, \"effective_events\": 5.039, "
              "\"expected_lower\": 0.3265, \"expected_upper\": 2.3265, \"p_zero\": 3.74123456789e-11, "
              "\"coverage\": 0.979103, \"assurance\": 0.609118, \"n_assurance_80\": 64848, "
              "\"n_assurance_90\": 70955, \"coverage_band\": [0.95994, 0.962164], "
              "\"width_probability_band\": [0.780235, 0.4381915]}],\n"
              "   \"notes\": [\"Fewer than 10 events are expected at the normal N.\", "
              "\"A \\\"quoted\\\" word and a back\\\\slash.\"]}\n"
              "]}\n");
}

// Checks the joins between plans and the cases that the single plan above does not reach. Pieces
// are searched for instead of the whole text, and the JSON is printed when one is missing.
TEST(JsonReport, PlansAreCommaSeparatedAndNoPlansIsAnEmptyList)
{
    const std::vector<calc::Plan> plans{firstPlan(), secondPlan(), relativePlan()};
    const std::string json = cli::jsonReport(plans, "month");
    // The piece starts with the end of the first plan's notes, so the comma, the line feed and the
    // indent between two plans are part of the match. The "n" of 6 is calculatorN and not the
    // normal method's 7. A design effect of 2.50 is valid JSON with its last zero kept.
    EXPECT_NE(json.find("]},\n  {\"events\": 5, \"denominator\": 1000, \"unit\": \"month\", \"error\": 2, "
                        "\"relative_error_percent\": null, \"design_effect\": 2.50, \"level\": 90, \"analysis\": "
                        "\"score\", \"rate_band\": [0.5, 2],\n   \"n\": 6, \"unit_caption\": \"person-months\","),
              std::string::npos)
        << json;
    // Band figures of 0, 1 and below 1e-4 as JSON numbers.
    EXPECT_NE(json.find("\"n_assurance_90\": 9, \"coverage_band\": [0.125, 1], \"width_probability_band\": [0, "
                        "0.0625]},\n"),
              std::string::npos)
        << json;
    // The closing "}],\n" belongs to the last method of a plan, so this also checks that no comma
    // follows it. An exponent such as 5e-07 is a valid JSON number.
    EXPECT_NE(json.find("\"coverage_band\": [1, 5e-07], \"width_probability_band\": [0.9999995, 0.5]}],\n"),
              std::string::npos)
        << json;
    // A relative error: its value per the denominator, then the percentage as given.
    EXPECT_NE(json.find("]},\n  {\"events\": 7, \"denominator\": 1000, \"unit\": \"month\", \"error\": 0.864197523, "
                        "\"relative_error_percent\": 12.3456789, \"design_effect\": 1.0, \"level\": 99, "
                        "\"analysis\": \"byar\", \"rate_band\": [0.9, 1.25],\n   \"n\": 1111, "
                        "\"unit_caption\": \"person-months\",\n   \"methods\": [\n    {\"method\": \"jeffreys\", "
                        "\"n\": 1234,"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\n    {\"method\": \"midp\", \"n\": 999,"), std::string::npos) << json;
    EXPECT_NE(json.find("\n    {\"method\": \"byar\", \"n\": 1300,"), std::string::npos) << json;
    // An empty list of notes is still written. The piece runs on to the end of the outer list, so
    // no comma may follow the last plan.
    EXPECT_NE(json.find("\"notes\": []}\n]}\n"), std::string::npos) << json;
    // Without plans the list closes on the same line, with no line feed between the brackets. The
    // vector's type is spelled out because jsonReport also takes person-time plans, and a bare {}
    // would not say which is meant.
    EXPECT_EQ(cli::jsonReport(std::vector<calc::Plan>{}, "day"), "{\"plans\": []}\n");
}

// The first plan with persons for a mean follow-up of 2.5 units, 12.5% lost.
calc::Plan firstPlanWithPersons()
{
    // Starts from firstPlan so that the other figures stay equal, and what changes in a report
    // comes from the follow-up and the persons alone.
    calc::Plan plan = firstPlan();
    // Both members are text: the mean follow-up in units of time, then the share lost as a
    // fraction, which the text report turns into 12.5%. What is left per person is 2.5 × 0.875 =
    // 2.1875 units.
    plan.followUp = calc::FollowUp{"2.5", "0.125"};
    // The three counts belong to N, to the N for an 80% chance and to the N for a 90% chance, in
    // that order. For the first, 38416 / 2.1875 is about 17561.6, against 17562 persons. The
    // report prints the counts stored here.
    plan.methods[0].persons = calc::Persons{17562, 23706, 26880};
    plan.methods[1].persons = calc::Persons{21199, 26821, 29664};
    plan.methods[2].persons = calc::Persons{23036, 29645, 32437};
    return plan;
}

// The other direction of planning: the person-time is given and each method has the error it
// reaches. The error of 1 passed to inputs() does not show in the reports of this form, where the
// heading has the person-time in its place.
calc::PersonTimePlan personTimePlan()
{
    calc::PersonTimePlan plan;
    plan.inputs = inputs(1, 1, 10000, "1.0", 95);
    plan.personTime = 38416;
    // The braced order differs from that of a delivery: method, error, relative error, expected
    // events, P(no event), coverage, effective events, lower and upper limit. All three rows share
    // 3.8416 expected events, since 38416 × 1/10000 does not depend on the method. With a rate of
    // 1 event the error and the relative error are the same number.
    plan.methods = {calc::MethodPrecision{calc::Method::Normal, 1, 1, 3.8416, 0.0214592391, 0.89400749, 3.8416, 0, 2},
                    calc::MethodPrecision{calc::Method::Score, 1.11803398874989, 1.11803398874989, 3.8416, 0.0214592391,
                                          0.957742826, 3.8416, 0.5, 2.7},
                    calc::MethodPrecision{calc::Method::Exact, 1.17153711225960, 1.17153711225960, 3.8416, 0.0214592391,
                                          0.961529492, 3.8416, 0.42, 2.76}};
    plan.methods[0].coverageBand = {0.807099, 0.941255};
    // 0.9690215 is a half at the seventh decimal: the table shows 0.969022, CSV and JSON the
    // number as given.
    plan.methods[1].coverageBand = {0.96, 0.9690215};
    plan.methods[2].coverageBand = {0.95994, 0.962164};
    plan.notes = {"Fewer than 20 events are expected at this person-time."};
    return plan;
}

// Small and large errors, one unit of follow-up with nothing lost, a band of its own.
calc::PersonTimePlan secondPersonTimePlan()
{
    // Here the figures do follow from the inputs: 7 × 5/1000 is 0.035 expected events, and divided
    // by the design effect of 2.5 that is 0.014 effective ones. The relative error is the error
    // divided by 5, so 12.3456 gives 2.46912.
    calc::PersonTimePlan plan;
    plan.inputs = inputs(5, 1, 1000, "2.50", 90);
    plan.inputs.rateBand = {"0.25", "4"};
    plan.personTime = 7;
    plan.followUp = calc::FollowUp{"1", "0"};
    // Persons belong to the plan here and not to a method, because one person-time needs one
    // number of persons: 7 units at 1 unit each, nothing lost, is 7.
    plan.persons = 7;
    plan.methods = {
        calc::MethodPrecision{calc::Method::Normal, 0.0006198064213930024, 0.00012396128427860048, 0.035, 0.5, 0.25,
                              0.014, 0, 0.00124},
        calc::MethodPrecision{calc::Method::Score, 1234.5678, 246.91356, 0.035, 0.5, 0.25, 0.014, 0.001, 2469},
        calc::MethodPrecision{calc::Method::Exact, 12.3456, 2.46912, 0.035, 0.5, 1, 0.014, 0, 24.7}};
    plan.methods[0].coverageBand = {0, 1};
    plan.methods[1].coverageBand = {0.5, 0.25};
    // 0.0000004 lies below half of the sixth decimal, so the table shows 0.000000 where CSV and
    // JSON give 4e-07. Its counterpart in secondPlan, 0.0000005, rounds up instead.
    plan.methods[2].coverageBand = {1, 0.0000004};
    return plan;
}

// Checks where the persons table stands and how its opening sentence changes with the follow-up.
TEST(TextReport, PersonsFollowTheTableWithTheFollowUpInWords)
{
    const std::vector<calc::Plan> plans{firstPlanWithPersons()};
    // The expected piece begins with the last figure of the band's table and ends with the first
    // note, so one search settles the order of the three parts and the blank lines between them.
    const std::string text = cli::textReport(plans, "year");
    // The band's table, then the persons, then the notes.
    const std::string persons = "                  0.438192\n"
                                "\n"
                                "Persons to enrol for a mean follow-up of 2.5 years per person, 12.5% of it lost:\n"
                                "\n"
                                "method  persons  persons for 80% chance  persons for 90% chance\n"
                                "normal    17562                   23706                   26880\n"
                                "score     21199                   26821                   29664\n"
                                "exact     23036                   29645                   32437\n"
                                "\n"
                                "Fewer than 10 events are expected at the normal N.\n";
    EXPECT_NE(text.find(persons), std::string::npos) << text;
    // A missing band heading would give npos, the largest position, and fail here too. That the
    // persons are present is already settled by the line above.
    EXPECT_LT(text.find("\nIf the true rate is 0.8 or 1.2 times"), text.find("\nPersons to enrol")) << text;
    // No loss, one unit: neither a share nor a plural.
    calc::Plan one = firstPlanWithPersons();
    // The loss is written as "0.000" to show that it is judged by its value: a comparison with the
    // text "0" would still print a share of 0%. The colon right after "person" in the expected
    // line rules out any words about loss.
    one.followUp = calc::FollowUp{"1", "0.000"};
    EXPECT_NE(cli::textReport(std::vector<calc::Plan>{one}, "month")
                  .find("\nPersons to enrol for a mean follow-up of 1 month per person:\n"),
              std::string::npos);
}

// In this form the band's coverage is part of the main table, and there are no columns for N or
// for the chance of meeting the precision. Two plans are used because the first has notes and no
// persons, the second persons and no notes.
TEST(TextReport, PersonTimeHeadingErrorsAsPercentagesAndPersons)
{
    const std::vector<calc::PersonTimePlan> plans{personTimePlan(), secondPersonTimePlan()};
    // The relative error is printed as a percentage that keeps three significant digits below 100
    // and whole numbers above: 0.000123961 is 0.0124%, 2.46912 is 247% and 246.91356 is 24691%.
    // The error itself has six significant digits, so 1234.5678 is 1234.57. The effective events
    // appear for the second plan alone, whose design effect is 2.50. Its persons take one line
    // instead of a table, as the number is the same for all methods.
    EXPECT_EQ(cli::textReport(plans, "day"),
              "1 per 10000 per day, 38416 person-days, design effect 1.0, 95% interval, exact analysis\n"
              "\n"
              "method  \xC2\xB1 error per 10000 per day  relative error  expected events  expected interval  coverage  "
              "P(no event)  coverage at 0.8\xC3\x97"
              "  coverage at 1.2\xC3\x97"
              "\n"
              "normal                          1            100%             3.84             0\xE2\x80\x93"
              "2.00  "
              "0.894007    0.0214592          0.807099          0.941255\n"
              "score                     1.11803            112%             3.84         0.500\xE2\x80\x93"
              "2.70  "
              "0.957743    0.0214592          0.960000          0.969022\n"
              "exact                     1.17154            117%             3.84         0.420\xE2\x80\x93"
              "2.76  "
              "0.961529    0.0214592          0.959940          0.962164\n"
              "\n"
              "Fewer than 20 events are expected at this person-time.\n"
              "\n"
              "5 per 1000 per day, 7 person-days, design effect 2.50, 90% interval, exact analysis\n"
              "\n"
              "method  \xC2\xB1 error per 1000 per day  relative error  expected events  effective events  "
              "expected interval  coverage  P(no event)  coverage at 0.25\xC3\x97"
              "  coverage at 4\xC3\x97"
              "\n"
              "normal               0.000619806         0.0124%            0.035             0.014          "
              "0\xE2\x80\x93"
              "0.00124  0.250000          0.5           0.000000        1.000000\n"
              "score                    1234.57          24691%            0.035             0.014       "
              "0.00100\xE2\x80\x93"
              "2469  0.250000          0.5           0.500000        0.250000\n"
              "exact                    12.3456            247%            0.035             0.014             "
              "0\xE2\x80\x93"
              "24.7  1.000000          0.5           1.000000        0.000000\n"
              "\n"
              "Persons to enrol for a mean follow-up of 1 day per person: 7\n");
}

// The persons columns come last, so the columns before them keep their places whether or not there
// is a follow-up.
TEST(CsvReport, PersonsColumnsWithAFollowUpAndThePersonTimeForm)
{
    const std::vector<calc::Plan> plans{firstPlanWithPersons()};
    // The first 26 columns are those of the test without a follow-up; the three persons columns
    // are added after them in the order of the Persons members.
    EXPECT_EQ(cli::csvReport(plans, "day"),
              "events,denominator,unit,error,relative_error_percent,design_effect,level,analysis,rate_band_low,"
              "rate_band_high,method,n,unit_caption,expected_events,effective_events,expected_lower,expected_upper,"
              "p_zero,coverage,assurance,n_assurance_80,n_assurance_90,coverage_band_low,coverage_band_high,"
              "width_probability_band_low,width_probability_band_high,persons,persons_assurance_80,"
              "persons_assurance_90\n"
              "1,10000,day,1,,1.0,95,exact,0.8,1.2,normal,38416,person-days,3.8416,3.8416,0,2,0.0214592391,0.89400749,"
              "0.46501164,51857,58800,0.807099,0.941255,0.58455,0.314139,17562,23706,26880\n"
              "1,10000,day,1,,1.0,95,exact,0.8,1.2,score,46373,person-days,4.6373,4.6373,0.41449,2.4125,0.00968381,"
              "0.943354,0.506257,58671,64889,0.9642990229,0.969022,0.685319,0.347517,21199,26821,29664\n"
              "1,10000,day,1,,1.0,95,exact,0.8,1.2,exact,50390,person-days,5.039,5.039,0.3265,2.3265,"
              "3.74123456789e-11,0.979103,0.609118,64848,70955,0.95994,0.962164,0.780235,0.4381915,23036,29645,"
              "32437\n");
    const std::vector<calc::PersonTimePlan> byTime{personTimePlan()};
    // The person-time form has a header of its own, with person_time among the inputs and the
    // error moved behind the method, since it is now a result. Twelve significant digits turn
    // 1.11803398874989 into 1.11803398875.
    EXPECT_EQ(cli::csvReport(byTime, "week"),
              "events,denominator,unit,person_time,design_effect,level,analysis,rate_band_low,rate_band_high,method,"
              "unit_caption,error,relative_error,expected_events,effective_events,expected_lower,expected_upper,p_zero,"
              "coverage,coverage_band_low,coverage_band_high\n"
              "1,10000,week,38416,1.0,95,exact,0.8,1.2,normal,person-weeks,1,1,3.8416,3.8416,0,2,0.0214592391,"
              "0.89400749,0.807099,0.941255\n"
              "1,10000,week,38416,1.0,95,exact,0.8,1.2,score,person-weeks,1.11803398875,1.11803398875,3.8416,3.8416,"
              "0.5,2.7,0.0214592391,0.957742826,0.96,0.9690215\n"
              "1,10000,week,38416,1.0,95,exact,0.8,1.2,exact,person-weeks,1.17153711226,1.17153711226,3.8416,3.8416,"
              "0.42,2.76,0.0214592391,0.961529492,0.95994,0.962164\n");
    const std::vector<calc::PersonTimePlan> withPersons{secondPersonTimePlan()};
    const std::string csv = cli::csvReport(withPersons, "day");
    // Header and first row are checked as one piece at the start. A follow-up adds a single
    // persons column, and the plan's 7 is repeated in each row.
    EXPECT_TRUE(csv.starts_with("events,denominator,unit,person_time,design_effect,level,analysis,rate_band_low,"
                                "rate_band_high,method,unit_caption,error,relative_error,expected_events,"
                                "effective_events,expected_lower,expected_upper,p_zero,coverage,coverage_band_low,"
                                "coverage_band_high,persons\n"
                                "5,1000,day,7,2.50,90,exact,0.25,4,normal,person-days,0.000619806421393,"
                                "0.000123961284279,0.035,0.014,0,0.00124,0.5,0.25,0,1,7\n"))
        << csv;
    // Matching at the end of the text shows that the last row closes with one line feed and that
    // nothing comes after it.
    EXPECT_TRUE(csv.ends_with("\n5,1000,day,7,2.50,90,exact,0.25,4,exact,person-days,12.3456,2.46912,0.035,0.014,0,"
                              "24.7,0.5,1,1,4e-07,7\n"))
        << csv;
    // Without plans the header is still written, and without the persons column, as there is no
    // follow-up to call for it.
    EXPECT_EQ(cli::csvReport(std::vector<calc::PersonTimePlan>{}, "day"),
              "events,denominator,unit,person_time,design_effect,level,analysis,rate_band_low,rate_band_high,method,"
              "unit_caption,error,relative_error,expected_events,effective_events,expected_lower,expected_upper,p_zero,"
              "coverage,coverage_band_low,coverage_band_high\n");
}

// First the plan form with persons, then the person-time form as a whole text.
TEST(JsonReport, PersonsInEachMethodAndThePersonTimeForm)
{
    const std::vector<calc::Plan> plans{firstPlanWithPersons()};
    const std::string json = cli::jsonReport(plans, "day");
    // What the plan had before, then the persons at the end of each method.
    EXPECT_NE(json.find("{\"method\": \"normal\", \"n\": 38416, \"expected_events\": 3.8416, "
                        "\"effective_events\": 3.8416, \"expected_lower\": 0, \"expected_upper\": 2, \"p_zero\": "
                        "0.0214592391, \"coverage\": 0.89400749, \"assurance\": 0.46501164, \"n_assurance_80\": 51857, "
                        "\"n_assurance_90\": 58800, \"coverage_band\": [0.807099, 0.941255], "
                        "\"width_probability_band\": [0.58455, 0.314139], \"persons\": 17562, "
                        "\"persons_assurance_80\": 23706, \"persons_assurance_90\": 26880},\n"),
              std::string::npos)
        << json;
    // The follow-up's own length and loss are not written to the JSON, only the persons that come
    // from it. The search works because none of this plan's notes contains the word.
    EXPECT_EQ(json.find("follow"), std::string::npos) << json;

    const std::vector<calc::PersonTimePlan> byTime{personTimePlan(), secondPersonTimePlan()};
    // The plan has no "n" here; person_time stands among the inputs instead. The relative error is
    // a plain ratio, 2.46912, and not the percentage of the text report. In the second plan each
    // method ends with "persons": 7, while the first plan, which has no follow-up, has no such
    // key.
    EXPECT_EQ(cli::jsonReport(byTime, "day"),
              "{\"plans\": [\n"
              "  {\"events\": 1, \"denominator\": 10000, \"unit\": \"day\", \"person_time\": 38416, "
              "\"design_effect\": 1.0, \"level\": 95, \"analysis\": \"exact\", \"rate_band\": [0.8, 1.2],\n"
              "   \"unit_caption\": \"person-days\",\n"
              "   \"methods\": [\n"
              "    {\"method\": \"normal\", \"error\": 1, \"relative_error\": 1, \"expected_events\": 3.8416, "
              "\"effective_events\": 3.8416, \"expected_lower\": 0, \"expected_upper\": 2, "
              "\"p_zero\": 0.0214592391, \"coverage\": 0.89400749, \"coverage_band\": [0.807099, 0.941255]},\n"
              "    {\"method\": \"score\", \"error\": 1.11803398875, \"relative_error\": 1.11803398875, "
              "\"expected_events\": 3.8416, \"effective_events\": 3.8416, \"expected_lower\": 0.5, "
              "\"expected_upper\": 2.7, \"p_zero\": 0.0214592391, \"coverage\": 0.957742826, "
              "\"coverage_band\": [0.96, 0.9690215]},\n"
              "    {\"method\": \"exact\", \"error\": 1.17153711226, \"relative_error\": 1.17153711226, "
              "\"expected_events\": 3.8416, \"effective_events\": 3.8416, \"expected_lower\": 0.42, "
              "\"expected_upper\": 2.76, \"p_zero\": 0.0214592391, \"coverage\": 0.961529492, "
              "\"coverage_band\": [0.95994, 0.962164]}],\n"
              "   \"notes\": [\"Fewer than 20 events are expected at this person-time.\"]},\n"
              "  {\"events\": 5, \"denominator\": 1000, \"unit\": \"day\", \"person_time\": 7, "
              "\"design_effect\": 2.50, \"level\": 90, \"analysis\": \"exact\", \"rate_band\": [0.25, 4],\n"
              "   \"unit_caption\": \"person-days\",\n"
              "   \"methods\": [\n"
              "    {\"method\": \"normal\", \"error\": 0.000619806421393, \"relative_error\": 0.000123961284279, "
              "\"expected_events\": 0.035, \"effective_events\": 0.014, \"expected_lower\": 0, "
              "\"expected_upper\": 0.00124, \"p_zero\": 0.5, \"coverage\": 0.25, \"coverage_band\": [0, 1], "
              "\"persons\": 7},\n"
              "    {\"method\": \"score\", \"error\": 1234.5678, \"relative_error\": 246.91356, "
              "\"expected_events\": 0.035, \"effective_events\": 0.014, \"expected_lower\": 0.001, "
              "\"expected_upper\": 2469, \"p_zero\": 0.5, \"coverage\": 0.25, \"coverage_band\": [0.5, 0.25], "
              "\"persons\": 7},\n"
              "    {\"method\": \"exact\", \"error\": 12.3456, \"relative_error\": 2.46912, "
              "\"expected_events\": 0.035, \"effective_events\": 0.014, \"expected_lower\": 0, "
              "\"expected_upper\": 24.7, \"p_zero\": 0.5, \"coverage\": 1, \"coverage_band\": [1, 4e-07], "
              "\"persons\": 7}],\n"
              "   \"notes\": []}\n"
              "]}\n");
    // The same closing on one line as for the other form, asked for through the person-time vector
    // type.
    EXPECT_EQ(cli::jsonReport(std::vector<calc::PersonTimePlan>{}, "day"), "{\"plans\": []}\n");
}

// Checks the choice of format and nothing else: the three outputs differ from each other, so a
// swapped case fails, while their contents are settled by the tests above. Both kinds of plan are
// run because report() has to lead to the matching functions for each.
TEST(Report, FormatPicksTheReport)
{
    const std::vector<calc::Plan> plans{firstPlan()};
    EXPECT_EQ(cli::report(plans, "year", cli::Format::Text), cli::textReport(plans, "year"));
    EXPECT_EQ(cli::report(plans, "year", cli::Format::Csv), cli::csvReport(plans, "year"));
    EXPECT_EQ(cli::report(plans, "year", cli::Format::Json), cli::jsonReport(plans, "year"));
    const std::vector<calc::PersonTimePlan> byTime{personTimePlan()};
    EXPECT_EQ(cli::report(byTime, "year", cli::Format::Text), cli::textReport(byTime, "year"));
    EXPECT_EQ(cli::report(byTime, "year", cli::Format::Csv), cli::csvReport(byTime, "year"));
    EXPECT_EQ(cli::report(byTime, "year", cli::Format::Json), cli::jsonReport(byTime, "year"));
}

TEST(JsonString, EscapesWhatJsonRequiresAndPassesUtf8)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "\"\""},
        {"plain words", "\"plain words\""},
        {"a\"b", "\"a\\\"b\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"line\nfeed\rreturn\ttab", "\"line\\nfeed\\rreturn\\ttab\""},
        {std::string("\x01\x1F", 2) + std::string(1, '\0'), "\"\\u0001\\u001F\\u0000\""},
        {"\xC2\xB1 1", "\"\xC2\xB1 1\""},
        {"/ and \x7F", "\"/ and \x7F\""},
    };
    for (const auto &[text, json] : cases)
        EXPECT_EQ(cli::jsonString(text), json);
}

TEST(Numbers, TwelveSignificantDigitsShortestAndNullWhenNotFinite)
{
    // Exponents appear below 1e-4 and once a number needs more than twelve digits before the
    // point: 123456789012345 has fifteen and becomes 1.23456789012e+14, losing its last three.
    // Trailing zeros are dropped, so 1.0 is "1". NaN and infinity become null because JSON has no
    // number for them.
    const std::vector<std::pair<double, std::string>> cases = {
        {0.5, "0.5"},
        {38416, "38416"},
        {3.8416, "3.8416"},
        {0.1 + 0.2, "0.3"}, // 0.30000000000000004 past the twelfth digit
        {1.0 / 3.0, "0.333333333333"},
        {2.0 / 3.0, "0.666666666667"},
        {0.0214592391, "0.0214592391"},
        {1e-5, "1e-05"},
        {3.74123456789e-11, "3.74123456789e-11"},
        {123456789012345.0, "1.23456789012e+14"},
        {0.0, "0"},
        {1.0, "1"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
    };
    // The value is added to the message because the texts alone would not tell which case failed
    // when two inputs give the same result, as NaN and infinity do.
    for (const auto &[value, text] : cases)
        EXPECT_EQ(cli::preciseNumber(value), text) << value;
}

TEST(Numbers, FixedAndSignificantForTheTable)
{
    // Value, number of decimals, expected text. The double nearest to 1.005 lies slightly below
    // it, so rounding the stored value would give 1.00; 1.01 needs the rounding to work on the
    // decimal digits. 1e20 is too large for a 64-bit integer, which rules out scaling the value
    // into one before printing.
    const std::vector<std::tuple<double, int, std::string>> fixed = {
        {0.8940074901, 6, "0.894007"},
        {0.125, 6, "0.125000"},
        {48.0249, 2, "48.02"},
        {3.8416, 2, "3.84"},
        // Halves as written in decimal, not as the nearest double lies.
        {53.485, 2, "53.49"},
        {1.005, 2, "1.01"},
        {0.4650115, 6, "0.465012"},
        // Carries through the point and into a new digit.
        {0.9999996, 6, "1.000000"},
        {9.995, 2, "10.00"},
        {99.5, 0, "100"},
        {1e20, 2, "100000000000000000000.00"},
        {0.0, 2, "0.00"},
        {std::numeric_limits<double>::quiet_NaN(), 2, "null"},
    };
    for (const auto &[value, decimals, text] : fixed)
        EXPECT_EQ(cli::fixedNumber(value, decimals), text) << value;
    // Leading zeros do not count as significant digits: six of them in 0.00968381234 reach down to
    // the eighth decimal. Below 1e-4 the exponent form takes over, here with three digits.
    EXPECT_EQ(cli::significantNumber(3.7412e-11, 3), "3.74e-11");
    EXPECT_EQ(cli::significantNumber(0.00968381234, 6), "0.00968381");
    // The LL makes the multiplication 64 bits wide. The product, 19327352823, is nine times the
    // largest 32-bit signed value, so a count narrowed to 32 bits on its way to the text would
    // show up here.
    EXPECT_EQ(cli::wholeNumber(2147483647LL * 9), "19327352823");
}

} // namespace
