// The methods paragraph over a table of plans: each part once, the core's
// person-time and limits, the references it cites and no others.
#include "text/paragraph.h"

#include "calc/planning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

struct Case {
    const char *name;
    int events;
    int denominator;
    int error;
    const char *designEffect;
    calc::Method analysis;
    const char *followUp; // "" for none
    const char *loss;
    text::Target target;
};

// Few and many events, D > 1, a follow-up with and without loss, every
// analysis interval and every target.
const Case kCases[] = {
    {"few events, exact, 80%", 1, 10000, 1, "1.0", calc::Method::Exact, "", "0", text::Target::Chance80},
    {"few events, normal, N", 1, 10000, 1, "1.0", calc::Method::Normal, "", "0", text::Target::PlanningN},
    {"many events, score, 90%", 50, 1000, 2, "1.0", calc::Method::Score, "", "0", text::Target::Chance90},
    {"clustered, exact, follow-up and loss", 5, 1000, 2, "2.0", calc::Method::Exact, "1", "0.10",
     text::Target::Chance80},
    {"clustered heavily, mid-P", 1, 10000, 1, "9.5", calc::Method::MidP, "", "0", text::Target::Chance80},
    {"Jeffreys, follow-up without loss", 20, 1000, 3, "1.5", calc::Method::Jeffreys, "2.5", "0",
     text::Target::Chance90},
    {"Byar, planning N", 2, 100, 1, "1.0", calc::Method::Byar, "", "0", text::Target::PlanningN},
    {"normal, clustered, many events", 200, 1000, 20, "3.0", calc::Method::Normal, "5", "0.2", text::Target::Chance80},
};

// GoogleTest names a case by its row, not its bytes.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

calc::PlanInputs inputsOf(const Case &c)
{
    calc::PlanInputs in;
    in.events = c.events;
    in.denominator = c.denominator;
    in.error = c.error;
    in.designEffect = c.designEffect;
    in.analysis = c.analysis;
    return in;
}

std::optional<calc::FollowUp> followUpOf(const Case &c)
{
    if (std::string(c.followUp).empty())
        return std::nullopt;
    return calc::FollowUp{c.followUp, c.loss};
}

// Sentences end in ". " before a capital letter or at the end; a number's
// decimal point never does.
std::vector<std::string> sentences(const std::string &body)
{
    std::vector<std::string> list;
    std::size_t start = 0;
    for (std::size_t i = 0; i + 1 < body.size(); ++i)
        if (body[i] == '.' && body[i + 1] == ' ' && i + 2 < body.size() && std::isupper((unsigned char)body[i + 2])) {
            list.push_back(body.substr(start, i + 1 - start));
            start = i + 2;
        }
    list.push_back(body.substr(start));
    return list;
}

std::set<int> citedNumbers(const std::string &body)
{
    std::set<int> cited;
    const std::regex citation(R"(\[(\d+)\])");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), citation); it != std::sregex_iterator(); ++it)
        cited.insert(std::stoi((*it)[1]));
    return cited;
}

// How the paragraph names each interval, and the work it must cite for it.
const std::map<calc::Method, std::pair<std::string, std::string>> kNamed{
    {calc::Method::Normal, {"normal-approximation (Wald) interval", "Brown LD"}},
    {calc::Method::Score, {"score interval", "Brown LD"}},
    {calc::Method::Exact, {"exact interval of Garwood", "Garwood F"}},
    {calc::Method::MidP, {"mid-P exact interval", "Berry G"}},
    {calc::Method::Jeffreys, {"Jeffreys interval", "Brown LD"}},
    {calc::Method::Byar, {"Byar's approximation to the exact interval", "Breslow NE"}},
};

double number(const std::string &text)
{
    return std::stod(text);
}

} // namespace

class ParagraphTest : public ::testing::TestWithParam<Case>
{};

TEST_P(ParagraphTest, SaysEachPartOnceWithTheCoresFiguresAndCitesWhatItLists)
{
    const Case &c = GetParam();
    const calc::Plan plan = calc::plan(inputsOf(c), followUpOf(c));
    const text::Paragraph p = text::methodsParagraph(plan, "day", c.target);
    SCOPED_TRACE(p.body);

    // No sentence twice.
    std::vector<std::string> list = sentences(p.body);
    std::sort(list.begin(), list.end());
    EXPECT_EQ(std::adjacent_find(list.begin(), list.end()), list.end());

    // The planner's own places, once each.
    for (const std::string place : {"[source of the assumed rate]", "[how the design effect was derived]"}) {
        const std::size_t at = p.body.find(place);
        ASSERT_NE(at, std::string::npos) << place;
        EXPECT_EQ(p.body.find(place, at + 1), std::string::npos) << place;
    }

    // The analysis interval named, and its work among the references.
    const auto &[name, author] = kNamed.at(c.analysis);
    EXPECT_NE(p.body.find(name), std::string::npos) << name;
    EXPECT_TRUE(std::any_of(p.references.begin(), p.references.end(), [&](const std::string &r) {
        return r.starts_with(author);
    })) << author;
    for (const auto &[method, named] : kNamed) {
        if (method != c.analysis && named.first != name) {
            EXPECT_EQ(p.body.find("estimated with the " + named.first), std::string::npos) << named.first;
        }
    }

    // Every number cited is listed and every one listed is cited.
    std::set<int> listed;
    for (std::size_t i = 1; i <= p.references.size(); ++i)
        listed.insert(int(i));
    EXPECT_EQ(citedNumbers(p.body), listed);
    std::set<std::string> distinct(p.references.begin(), p.references.end());
    EXPECT_EQ(distinct.size(), p.references.size());
    // The design effect's source only where there is one to apply.
    const bool kish = std::any_of(p.references.begin(), p.references.end(),
                                  [](const std::string &r) { return r.starts_with("Kish L"); });
    EXPECT_EQ(kish, calc::planningDesignEffect(c.designEffect) > 1.0);

    // The target person-time is the core's for the target.
    const calc::MethodPlan &used = calc::analysisPlan(plan);
    const std::int64_t t = c.target == text::Target::PlanningN  ? used.n
                           : c.target == text::Target::Chance80 ? used.nAssurance80
                                                                : used.nAssurance90;
    const std::regex observe(R"(The study is to observe (\d+) person-days)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(p.body, m, observe));
    EXPECT_EQ(std::stoll(m[1]), t);
    EXPECT_EQ(text::targetPersonTime(plan, c.target), t);

    // Its limits, to the three digits written.
    const calc::Delivery d = calc::deliver(plan.inputs, used.method, t);
    const std::regex limits(R"(the interval expected is ([0-9.e+-]+) to ([0-9.e+-]+) per)");
    ASSERT_TRUE(std::regex_search(p.body, m, limits));
    EXPECT_NEAR(number(m[1]), d.expectedLower, std::max(1e-12, d.expectedLower * 0.005));
    EXPECT_NEAR(number(m[2]), d.expectedUpper, d.expectedUpper * 0.005);

    // The persons: the person-time over each person's contribution, rounded up.
    const std::regex persons(R"(so (\d+) persons are to be enrolled)");
    if (const auto f = followUpOf(c)) {
        ASSERT_TRUE(std::regex_search(p.body, m, persons));
        const double contribution = std::stod(f->followUp) * (1 - std::stod(f->loss));
        EXPECT_EQ(std::stoll(m[1]), std::int64_t(std::ceil(double(t) / contribution - 1e-9)));
    } else {
        EXPECT_FALSE(std::regex_search(p.body, m, persons));
    }

    // The program, its version and the rounding rule.
    EXPECT_NE(p.body.find("VornaQuist " VORNAQUIST_VERSION), std::string::npos);
    EXPECT_NE(p.body.find("rounded up"), std::string::npos);
    // "an 80%" and "an 87.9%", "a 60.9%", as the figures are said.
    const std::string answer = text::answerLine(plan, "day", c.target);
    for (const std::string &said : {p.body, answer}) {
        EXPECT_FALSE(std::regex_search(said, std::regex(R"(\ba (8|1[18]\.))"))) << said;
        EXPECT_FALSE(std::regex_search(said, std::regex(R"(\ban ([0-79]|1[02-79]|1\d\d))"))) << said;
    }
    // The interval is asymmetric: never called a half-width.
    EXPECT_EQ(p.body.find("half-width"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Plans, ParagraphTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             std::string name = info.param.name;
                             std::replace_if(
                                 name.begin(), name.end(), [](char ch) { return !std::isalnum((unsigned char)ch); },
                                 '_');
                             return name;
                         });

// A note appears where it bears on the plan: the normal approximation is
// doubted only when the analysis uses it.
TEST(ParagraphNotes, SpeakOfTheAnalysisIntervalAlone)
{
    calc::PlanInputs in;
    in.analysis = calc::Method::Exact;
    const std::string exact = text::methodsParagraph(calc::plan(in), "day").body;
    EXPECT_EQ(exact.find("normal approximation"), std::string::npos) << exact;
    EXPECT_NE(exact.find("fewer than 10 effective events"), std::string::npos) << exact;

    in.analysis = calc::Method::Normal;
    const std::string normal = text::methodsParagraph(calc::plan(in), "day").body;
    EXPECT_NE(normal.find("normal approximation behind this interval does not hold"), std::string::npos) << normal;

    in.events = 200;
    in.denominator = 1000;
    in.error = 20;
    EXPECT_EQ(text::methodsParagraph(calc::plan(in), "day").body.find("fewer than 10"), std::string::npos);
}

// The person-time paragraph: the person-time given, the error it buys, the
// same references rule.
TEST(ParagraphPersonTime, StatesThePersonTimeAndItsPrecision)
{
    calc::PlanInputs in;
    in.designEffect = "2.0";
    const calc::PersonTimePlan plan = calc::planPersonTime(in, 100000, calc::FollowUp{"2", "0.5"});
    const text::Paragraph p = text::methodsParagraph(plan, "day");
    SCOPED_TRACE(p.body);
    EXPECT_NE(p.body.find("The study is to observe 100000 person-days"), std::string::npos);
    EXPECT_NE(p.body.find("so 100000 persons are to be enrolled"), std::string::npos); // 100000 / (2 × 0.5)
    std::set<int> listed;
    for (std::size_t i = 1; i <= p.references.size(); ++i)
        listed.insert(int(i));
    EXPECT_EQ(citedNumbers(p.body), listed);
    std::vector<std::string> list = sentences(p.body);
    std::sort(list.begin(), list.end());
    EXPECT_EQ(std::adjacent_find(list.begin(), list.end()), list.end());
}
