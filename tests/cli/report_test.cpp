// The three reports of plans whose figures are set here, so that every
// expected character follows from them alone.
#include "cli/numbers.h"
#include "cli/report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace {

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

calc::Plan firstPlan()
{
    calc::Plan plan;
    plan.inputs = {1, 1, 10000, "1.0", 95};
    plan.methods = {methodPlan(calc::Method::Normal, 38416,
                               {3.8416, 0.0214592391, 0.89400749, 0.46501164, 3.8416, 0, 2}, 51857, 58800),
                    methodPlan(calc::Method::Score, 46373,
                               {4.6373, 0.00968381, 0.943354, 0.506257, 4.6373, 0.41449, 2.4125}, 58671, 64889),
                    methodPlan(calc::Method::Exact, 50390,
                               {5.039, 3.74123456789e-11, 0.979103, 0.609118, 5.039, 0.3265, 2.3265}, 64848, 70955)};
    plan.calculatorN = 38415; // the window's N, apart from the normal N to tell them apart
    plan.notes = {"Fewer than 10 events are expected at the normal N.", "A \"quoted\" word and a back\\slash."};
    return plan;
}

// Fewer than one event expected, no notes, another unit and level.
calc::Plan secondPlan()
{
    calc::Plan plan;
    plan.inputs = {5, 2, 1000, "2.50", 90, calc::Method::Score};
    // Limits from 1e-5 to above 1000: the exponent form, and whole numbers from 100 up.
    plan.methods = {methodPlan(calc::Method::Normal, 7, {0.0123456, 0.5, 0.25, 0.125, 0.00493824, 0, 123.456}, 8, 9),
                    methodPlan(calc::Method::Score, 10, {0.05, 0.5, 0.25, 0.125, 0.02, 0.00001234, 99.96}, 11, 12),
                    methodPlan(calc::Method::Exact, 100, {1.005, 0.5, 0.25, 0.125, 0.402, 0.5, 1002.4}, 101, 1002)};
    plan.calculatorN = 6;
    return plan;
}

TEST(TextReport, HeadingTableAndNotesPerPlan)
{
    const std::vector<calc::Plan> plans{firstPlan()};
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
              "Fewer than 10 events are expected at the normal N.\n"
              "A \"quoted\" word and a back\\slash.\n");
}

TEST(TextReport, PlansAreSeparatedByOneBlankLineAndTheUnitNamesTheColumn)
{
    const std::vector<calc::Plan> plans{firstPlan(), secondPlan()};
    const std::string text = cli::textReport(plans, "week");
    // A design effect above 1: the effective events too.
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
        "            1002\n";
    ASSERT_GE(text.size(), second.size());
    EXPECT_EQ(text.substr(text.size() - second.size()), second);
    EXPECT_TRUE(text.starts_with("1 per 10000 per week \xC2\xB1 1,"));
}

TEST(CsvReport, HeaderThenOneLinePerPlanAndMethod)
{
    const std::vector<calc::Plan> plans{firstPlan(), secondPlan()};
    EXPECT_EQ(cli::csvReport(plans, "day"),
              "events,denominator,unit,error,design_effect,level,analysis,method,n,unit_caption,expected_events,"
              "effective_events,expected_lower,expected_upper,p_zero,coverage,assurance,n_assurance_80,"
              "n_assurance_90\n"
              "1,10000,day,1,1.0,95,exact,normal,38416,person-days,3.8416,3.8416,0,2,0.0214592391,0.89400749,"
              "0.46501164,51857,58800\n"
              "1,10000,day,1,1.0,95,exact,score,46373,person-days,4.6373,4.6373,0.41449,2.4125,0.00968381,0.943354,"
              "0.506257,58671,64889\n"
              "1,10000,day,1,1.0,95,exact,exact,50390,person-days,5.039,5.039,0.3265,2.3265,3.74123456789e-11,"
              "0.979103,0.609118,64848,70955\n"
              "5,1000,day,2,2.50,90,score,normal,7,person-days,0.0123456,0.00493824,0,123.456,0.5,0.25,0.125,8,9\n"
              "5,1000,day,2,2.50,90,score,score,10,person-days,0.05,0.02,1.234e-05,99.96,0.5,0.25,0.125,11,12\n"
              "5,1000,day,2,2.50,90,score,exact,100,person-days,1.005,0.402,0.5,1002.4,0.5,0.25,0.125,101,1002\n");
}

TEST(JsonReport, OnePlanWithItsMethodsAndEscapedNotes)
{
    const std::vector<calc::Plan> plans{firstPlan()};
    EXPECT_EQ(cli::jsonReport(plans, "day"),
              "{\"plans\": [\n"
              "  {\"events\": 1, \"denominator\": 10000, \"unit\": \"day\", \"error\": 1, \"design_effect\": 1.0, "
              "\"level\": 95, \"analysis\": \"exact\",\n"
              "   \"n\": 38415, \"unit_caption\": \"person-days\",\n"
              "   \"methods\": [\n"
              "    {\"method\": \"normal\", \"n\": 38416, \"expected_events\": 3.8416, \"effective_events\": 3.8416, "
              "\"expected_lower\": 0, \"expected_upper\": 2, \"p_zero\": 0.0214592391, "
              "\"coverage\": 0.89400749, \"assurance\": 0.46501164, \"n_assurance_80\": 51857, "
              "\"n_assurance_90\": 58800},\n"
              "    {\"method\": \"score\", \"n\": 46373, \"expected_events\": 4.6373, \"effective_events\": 4.6373, "
              "\"expected_lower\": 0.41449, \"expected_upper\": 2.4125, \"p_zero\": 0.00968381, "
              "\"coverage\": 0.943354, \"assurance\": 0.506257, \"n_assurance_80\": 58671, "
              "\"n_assurance_90\": 64889},\n"
              "    {\"method\": \"exact\", \"n\": 50390, \"expected_events\": 5.039, \"effective_events\": 5.039, "
              "\"expected_lower\": 0.3265, \"expected_upper\": 2.3265, \"p_zero\": 3.74123456789e-11, "
              "\"coverage\": 0.979103, \"assurance\": 0.609118, \"n_assurance_80\": 64848, "
              "\"n_assurance_90\": 70955}],\n"
              "   \"notes\": [\"Fewer than 10 events are expected at the normal N.\", "
              "\"A \\\"quoted\\\" word and a back\\\\slash.\"]}\n"
              "]}\n");
}

TEST(JsonReport, PlansAreCommaSeparatedAndNoPlansIsAnEmptyList)
{
    const std::vector<calc::Plan> plans{firstPlan(), secondPlan()};
    const std::string json = cli::jsonReport(plans, "month");
    EXPECT_NE(json.find("]},\n  {\"events\": 5, \"denominator\": 1000, \"unit\": \"month\", \"error\": 2, "
                        "\"design_effect\": 2.50, \"level\": 90, \"analysis\": \"score\",\n   \"n\": 6, "
                        "\"unit_caption\": \"person-months\","),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"notes\": []}\n]}\n"), std::string::npos) << json;
    EXPECT_EQ(cli::jsonReport(std::vector<calc::Plan>{}, "day"), "{\"plans\": []}\n");
}

// The first plan with persons for a mean follow-up of 2.5 units, 12.5% lost.
calc::Plan firstPlanWithPersons()
{
    calc::Plan plan = firstPlan();
    plan.followUp = calc::FollowUp{"2.5", "0.125"};
    plan.methods[0].persons = calc::Persons{17562, 23706, 26880};
    plan.methods[1].persons = calc::Persons{21199, 26821, 29664};
    plan.methods[2].persons = calc::Persons{23036, 29645, 32437};
    return plan;
}

calc::PersonTimePlan personTimePlan()
{
    calc::PersonTimePlan plan;
    plan.inputs = {1, 1, 10000, "1.0", 95};
    plan.personTime = 38416;
    plan.methods = {calc::MethodPrecision{calc::Method::Normal, 1, 1, 3.8416, 0.0214592391, 0.89400749, 3.8416, 0, 2},
                    calc::MethodPrecision{calc::Method::Score, 1.11803398874989, 1.11803398874989, 3.8416, 0.0214592391,
                                          0.957742826, 3.8416, 0.5, 2.7},
                    calc::MethodPrecision{calc::Method::Exact, 1.17153711225960, 1.17153711225960, 3.8416, 0.0214592391,
                                          0.961529492, 3.8416, 0.42, 2.76}};
    plan.notes = {"Fewer than 20 events are expected at this person-time."};
    return plan;
}

// Small and large errors, one unit of follow-up with nothing lost.
calc::PersonTimePlan secondPersonTimePlan()
{
    calc::PersonTimePlan plan;
    plan.inputs = {5, 1, 1000, "2.50", 90};
    plan.personTime = 7;
    plan.followUp = calc::FollowUp{"1", "0"};
    plan.persons = 7;
    plan.methods = {
        calc::MethodPrecision{calc::Method::Normal, 0.0006198064213930024, 0.00012396128427860048, 0.035, 0.5, 0.25,
                              0.014, 0, 0.00124},
        calc::MethodPrecision{calc::Method::Score, 1234.5678, 246.91356, 0.035, 0.5, 0.25, 0.014, 0.001, 2469},
        calc::MethodPrecision{calc::Method::Exact, 12.3456, 2.46912, 0.035, 0.5, 1, 0.014, 0, 24.7}};
    return plan;
}

TEST(TextReport, PersonsFollowTheTableWithTheFollowUpInWords)
{
    const std::vector<calc::Plan> plans{firstPlanWithPersons()};
    const std::string text = cli::textReport(plans, "year");
    const std::string persons = "             70955\n"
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
    // No loss, one unit: neither a share nor a plural.
    calc::Plan one = firstPlanWithPersons();
    one.followUp = calc::FollowUp{"1", "0.000"};
    EXPECT_NE(cli::textReport(std::vector<calc::Plan>{one}, "month")
                  .find("\nPersons to enrol for a mean follow-up of 1 month per person:\n"),
              std::string::npos);
}

TEST(TextReport, PersonTimeHeadingErrorsAsPercentagesAndPersons)
{
    const std::vector<calc::PersonTimePlan> plans{personTimePlan(), secondPersonTimePlan()};
    EXPECT_EQ(cli::textReport(plans, "day"),
              "1 per 10000 per day, 38416 person-days, design effect 1.0, 95% interval, exact analysis\n"
              "\n"
              "method  \xC2\xB1 error per 10000 per day  relative error  expected events  expected interval  coverage  "
              "P(no event)\n"
              "normal                          1            100%             3.84             0\xE2\x80\x93"
              "2.00  "
              "0.894007    0.0214592\n"
              "score                     1.11803            112%             3.84         0.500\xE2\x80\x93"
              "2.70  "
              "0.957743    0.0214592\n"
              "exact                     1.17154            117%             3.84         0.420\xE2\x80\x93"
              "2.76  "
              "0.961529    0.0214592\n"
              "\n"
              "Fewer than 20 events are expected at this person-time.\n"
              "\n"
              "5 per 1000 per day, 7 person-days, design effect 2.50, 90% interval, exact analysis\n"
              "\n"
              "method  \xC2\xB1 error per 1000 per day  relative error  expected events  effective events  "
              "expected interval  coverage  P(no event)\n"
              "normal               0.000619806         0.0124%            0.035             0.014          "
              "0\xE2\x80\x93"
              "0.00124  0.250000          0.5\n"
              "score                    1234.57          24691%            0.035             0.014       "
              "0.00100\xE2\x80\x93"
              "2469  0.250000          0.5\n"
              "exact                    12.3456            247%            0.035             0.014             "
              "0\xE2\x80\x93"
              "24.7  1.000000          0.5\n"
              "\n"
              "Persons to enrol for a mean follow-up of 1 day per person: 7\n");
}

TEST(CsvReport, PersonsColumnsWithAFollowUpAndThePersonTimeForm)
{
    const std::vector<calc::Plan> plans{firstPlanWithPersons()};
    EXPECT_EQ(cli::csvReport(plans, "day"),
              "events,denominator,unit,error,design_effect,level,analysis,method,n,unit_caption,expected_events,"
              "effective_events,expected_lower,expected_upper,p_zero,coverage,assurance,n_assurance_80,"
              "n_assurance_90,persons,persons_assurance_80,persons_assurance_90\n"
              "1,10000,day,1,1.0,95,exact,normal,38416,person-days,3.8416,3.8416,0,2,0.0214592391,0.89400749,"
              "0.46501164,51857,58800,17562,23706,26880\n"
              "1,10000,day,1,1.0,95,exact,score,46373,person-days,4.6373,4.6373,0.41449,2.4125,0.00968381,0.943354,"
              "0.506257,58671,64889,21199,26821,29664\n"
              "1,10000,day,1,1.0,95,exact,exact,50390,person-days,5.039,5.039,0.3265,2.3265,3.74123456789e-11,"
              "0.979103,0.609118,64848,70955,23036,29645,32437\n");
    const std::vector<calc::PersonTimePlan> byTime{personTimePlan()};
    EXPECT_EQ(cli::csvReport(byTime, "week"),
              "events,denominator,unit,person_time,design_effect,level,analysis,method,unit_caption,error,"
              "relative_error,expected_events,effective_events,expected_lower,expected_upper,p_zero,coverage\n"
              "1,10000,week,38416,1.0,95,exact,normal,person-weeks,1,1,3.8416,3.8416,0,2,0.0214592391,0.89400749\n"
              "1,10000,week,38416,1.0,95,exact,score,person-weeks,1.11803398875,1.11803398875,3.8416,3.8416,0.5,2.7,"
              "0.0214592391,0.957742826\n"
              "1,10000,week,38416,1.0,95,exact,exact,person-weeks,1.17153711226,1.17153711226,3.8416,3.8416,0.42,"
              "2.76,0.0214592391,0.961529492\n");
    const std::vector<calc::PersonTimePlan> withPersons{secondPersonTimePlan()};
    const std::string csv = cli::csvReport(withPersons, "day");
    EXPECT_TRUE(csv.starts_with("events,denominator,unit,person_time,design_effect,level,analysis,method,"
                                "unit_caption,error,relative_error,expected_events,effective_events,expected_lower,"
                                "expected_upper,p_zero,coverage,persons\n"
                                "5,1000,day,7,2.50,90,exact,normal,person-days,0.000619806421393,0.000123961284279,"
                                "0.035,0.014,0,0.00124,0.5,0.25,7\n"))
        << csv;
    EXPECT_EQ(cli::csvReport(std::vector<calc::PersonTimePlan>{}, "day"),
              "events,denominator,unit,person_time,design_effect,level,analysis,method,unit_caption,error,"
              "relative_error,expected_events,effective_events,expected_lower,expected_upper,p_zero,coverage\n");
}

TEST(JsonReport, PersonsInEachMethodAndThePersonTimeForm)
{
    const std::vector<calc::Plan> plans{firstPlanWithPersons()};
    const std::string json = cli::jsonReport(plans, "day");
    // What the plan had before, then the persons at the end of each method.
    EXPECT_NE(json.find("{\"method\": \"normal\", \"n\": 38416, \"expected_events\": 3.8416, "
                        "\"effective_events\": 3.8416, \"expected_lower\": 0, \"expected_upper\": 2, \"p_zero\": "
                        "0.0214592391, \"coverage\": 0.89400749, \"assurance\": 0.46501164, \"n_assurance_80\": 51857, "
                        "\"n_assurance_90\": 58800, \"persons\": 17562, \"persons_assurance_80\": 23706, "
                        "\"persons_assurance_90\": 26880},\n"),
              std::string::npos)
        << json;
    EXPECT_EQ(json.find("follow"), std::string::npos) << json;

    const std::vector<calc::PersonTimePlan> byTime{personTimePlan(), secondPersonTimePlan()};
    EXPECT_EQ(cli::jsonReport(byTime, "day"),
              "{\"plans\": [\n"
              "  {\"events\": 1, \"denominator\": 10000, \"unit\": \"day\", \"person_time\": 38416, "
              "\"design_effect\": 1.0, \"level\": 95, \"analysis\": \"exact\",\n"
              "   \"unit_caption\": \"person-days\",\n"
              "   \"methods\": [\n"
              "    {\"method\": \"normal\", \"error\": 1, \"relative_error\": 1, \"expected_events\": 3.8416, "
              "\"effective_events\": 3.8416, \"expected_lower\": 0, \"expected_upper\": 2, "
              "\"p_zero\": 0.0214592391, \"coverage\": 0.89400749},\n"
              "    {\"method\": \"score\", \"error\": 1.11803398875, \"relative_error\": 1.11803398875, "
              "\"expected_events\": 3.8416, \"effective_events\": 3.8416, \"expected_lower\": 0.5, "
              "\"expected_upper\": 2.7, \"p_zero\": 0.0214592391, \"coverage\": 0.957742826},\n"
              "    {\"method\": \"exact\", \"error\": 1.17153711226, \"relative_error\": 1.17153711226, "
              "\"expected_events\": 3.8416, \"effective_events\": 3.8416, \"expected_lower\": 0.42, "
              "\"expected_upper\": 2.76, \"p_zero\": 0.0214592391, \"coverage\": 0.961529492}],\n"
              "   \"notes\": [\"Fewer than 20 events are expected at this person-time.\"]},\n"
              "  {\"events\": 5, \"denominator\": 1000, \"unit\": \"day\", \"person_time\": 7, "
              "\"design_effect\": 2.50, \"level\": 90, \"analysis\": \"exact\",\n"
              "   \"unit_caption\": \"person-days\",\n"
              "   \"methods\": [\n"
              "    {\"method\": \"normal\", \"error\": 0.000619806421393, \"relative_error\": 0.000123961284279, "
              "\"expected_events\": 0.035, \"effective_events\": 0.014, \"expected_lower\": 0, "
              "\"expected_upper\": 0.00124, \"p_zero\": 0.5, \"coverage\": 0.25, \"persons\": 7},\n"
              "    {\"method\": \"score\", \"error\": 1234.5678, \"relative_error\": 246.91356, "
              "\"expected_events\": 0.035, \"effective_events\": 0.014, \"expected_lower\": 0.001, "
              "\"expected_upper\": 2469, \"p_zero\": 0.5, \"coverage\": 0.25, \"persons\": 7},\n"
              "    {\"method\": \"exact\", \"error\": 12.3456, \"relative_error\": 2.46912, "
              "\"expected_events\": 0.035, \"effective_events\": 0.014, \"expected_lower\": 0, "
              "\"expected_upper\": 24.7, \"p_zero\": 0.5, \"coverage\": 1, \"persons\": 7}],\n"
              "   \"notes\": []}\n"
              "]}\n");
    EXPECT_EQ(cli::jsonReport(std::vector<calc::PersonTimePlan>{}, "day"), "{\"plans\": []}\n");
}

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
    for (const auto &[value, text] : cases)
        EXPECT_EQ(cli::preciseNumber(value), text) << value;
}

TEST(Numbers, FixedAndSignificantForTheTable)
{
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
    EXPECT_EQ(cli::significantNumber(3.7412e-11, 3), "3.74e-11");
    EXPECT_EQ(cli::significantNumber(0.00968381234, 6), "0.00968381");
    EXPECT_EQ(cli::wholeNumber(2147483647LL * 9), "19327352823");
}

} // namespace
