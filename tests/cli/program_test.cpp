// The planner from command line to output, in process, against the worked
// examples of the planning method (95%, figures as published with it).
#include "cli/program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome run(std::vector<std::string> words)
{
    Outcome o;
    o.status = cli::run(words, o.out, o.err);
    return o;
}

std::vector<std::string> split(const std::string &text, char separator)
{
    std::vector<std::string> out;
    std::stringstream stream(text);
    for (std::string field; std::getline(stream, field, separator);)
        out.push_back(field);
    return out;
}

struct Worked {
    const char *method;
    std::int64_t n;
    double expectedEvents; // to 2 decimals
    double coverage;       // to 6 decimals
    double pZero;          // to the digits given
    double pZeroTolerance;
    double assurance; // to 6 decimals
    std::int64_t n80;
    std::int64_t n90;
};

struct Example {
    std::vector<std::string> words;
    std::vector<Worked> methods;
};

const std::vector<Example> kExamples = {
    {{"--events", "1", "--denominator", "10000", "--error", "1"},
     // The normal interval's zero width at no event never meets the precision.
     {{"normal", 38416, 3.84, 0.894007, 0.0214592, 5e-8, 0.443552, 51857, 61981},
      {"score", 46373, 4.64, 0.943354, 0.00968381, 5e-9, 0.506257, 58671, 64889},
      {"exact", 50390, 5.04, 0.979103, 0.00648023, 5e-9, 0.609118, 64848, 70955}}},
    {{"--events", "5", "--denominator", "1000", "--error", "2", "--design-effect", "2.0"},
     {{"normal", 9604, 48.02, 0.930727, 3.74e-11, 5e-14, 0.553190, 11260, 11923},
      {"score", 9974, 49.87, 0.944237, 1.48e-11, 5e-14, 0.478574, 11423, 12234},
      {"exact", 10697, 53.49, 0.958775, 2.43e-12, 5e-15, 0.494198, 12149, 12947}}},
};

TEST(Program, CsvCarriesTheWorkedExamples)
{
    for (const Example &example : kExamples) {
        std::vector<std::string> words = example.words;
        words.insert(words.end(), {"--format", "csv"});
        const Outcome o = run(words);
        ASSERT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.err, "");
        const std::vector<std::string> lines = split(o.out, '\n');
        ASSERT_EQ(lines.size(), 1 + example.methods.size()) << o.out;
        const std::vector<std::string> header = split(lines[0], ',');
        for (std::size_t m = 0; m < example.methods.size(); ++m) {
            const Worked &w = example.methods[m];
            SCOPED_TRACE(example.words[1] + " per " + example.words[3] + ", " + w.method);
            const std::vector<std::string> fields = split(lines[m + 1], ',');
            ASSERT_EQ(fields.size(), header.size()) << lines[m + 1];
            std::map<std::string, std::string> row;
            for (std::size_t f = 0; f < fields.size(); ++f)
                row[header[f]] = fields[f];
            EXPECT_EQ(row["method"], w.method);
            EXPECT_EQ(row["n"], std::to_string(w.n));
            // Half the last digit given, and a hair for a value that lies on the half.
            EXPECT_NEAR(std::strtod(row["expected_events"].c_str(), nullptr), w.expectedEvents, 0.005 + 1e-9);
            EXPECT_NEAR(std::strtod(row["coverage"].c_str(), nullptr), w.coverage, 5e-7);
            EXPECT_NEAR(std::strtod(row["p_zero"].c_str(), nullptr), w.pZero, w.pZeroTolerance);
            EXPECT_NEAR(std::strtod(row["assurance"].c_str(), nullptr), w.assurance, 5e-7);
            EXPECT_EQ(row["n_assurance_80"], std::to_string(w.n80));
            EXPECT_EQ(row["n_assurance_90"], std::to_string(w.n90));
        }
    }
}

TEST(Program, TextShowsTheWorkedExamplesAsThePublishedTableRoundsThem)
{
    const Outcome o = run(kExamples[0].words);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(
        o.out.starts_with("1 per 10000 per day \xC2\xB1 1, design effect 1.0, 95% interval, exact analysis\n\n"))
        << o.out;
    for (const char *row : {"normal            38416             3.84  ",
                            "  0.894007    0.0214592          0.443552             51857             61981\n",
                            "score             46373             4.64  ",
                            "  0.943354   0.00968381          0.506257             58671             64889\n",
                            "exact             50390             5.04  ",
                            "  0.979103   0.00648023          0.609118             64848             70955\n"})
        EXPECT_NE(o.out.find(row), std::string::npos) << row << "\nnot in\n" << o.out;

    // The second's P(no event) has more digits than published: its rows up to the coverage.
    const Outcome second = run(kExamples[1].words);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(
        second.out.starts_with("5 per 1000 per day \xC2\xB1 2, design effect 2.0, 95% interval, exact analysis\n\n"));
    // A design effect of 2: half the expected events are effective, and the
    // normal interval expected is the rate ± 2 (3 to 7 per 1000 per day).
    for (const char *row : {"\nnormal             9604            48.02             24.01                           "
                            "3.00\xE2\x80\x93"
                            "7.00  0.930727  ",
                            "\nscore              9974            49.87             24.94  ", "  0.944237  ",
                            "\nexact             10697            53.49             26.74  ", "  0.958775  "})
        EXPECT_NE(second.out.find(row), std::string::npos) << row << "\nnot in\n" << second.out;
}

std::vector<std::map<std::string, std::string>> csvRows(const std::string &text)
{
    const std::vector<std::string> lines = split(text, '\n');
    const std::vector<std::string> header = split(lines.at(0), ',');
    std::vector<std::map<std::string, std::string>> rows;
    for (std::size_t l = 1; l < lines.size(); ++l) {
        const std::vector<std::string> fields = split(lines[l], ',');
        EXPECT_EQ(fields.size(), header.size()) << lines[l];
        std::map<std::string, std::string> row;
        for (std::size_t f = 0; f < fields.size() && f < header.size(); ++f)
            row[header[f]] = fields[f];
        rows.push_back(row);
    }
    return rows;
}

double number(const std::string &text)
{
    return std::strtod(text.c_str(), nullptr);
}

TEST(Program, PersonTimeGivesEachMethodsErrorInTheRatesUnits)
{
    // 1 per 10000 per day: the normal error at T is 1.96·√(10000 / T), 1 at
    // T = 38416; the score error at 38416 is √1.25 (1.96² = 3.8416 events).
    const Outcome o =
        run({"--events", "1", "--denominator", "10000", "--person-time", "38416,100000,1000000", "--format", "csv"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    const auto rows = csvRows(o.out);
    ASSERT_EQ(rows.size(), 9u) << o.out;
    const double T[] = {38416, 100000, 1000000};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto &row = rows[i];
        SCOPED_TRACE(testing::Message() << row.at("person_time") << " " << row.at("method"));
        EXPECT_EQ(row.at("person_time"), std::to_string(static_cast<long long>(T[i / 3])));
        EXPECT_EQ(row.at("method"), i % 3 == 0 ? "normal" : i % 3 == 1 ? "score" : "exact");
        EXPECT_EQ(row.at("unit_caption"), "person-days");
        EXPECT_NEAR(number(row.at("expected_events")), T[i / 3] / 10000, 1e-12);
        EXPECT_NEAR(number(row.at("p_zero")), std::exp(-T[i / 3] / 10000), 1e-12 * std::exp(-T[i / 3] / 10000));
        EXPECT_EQ(row.at("relative_error"), row.at("error")); // 1 event per denominator
        if (i % 3 == 0) {
            EXPECT_NEAR(number(row.at("error")), 1.96 * std::sqrt(10000 / T[i / 3]), 1e-11);
        }
    }
    EXPECT_EQ(rows[0].at("error"), "1");
    EXPECT_NEAR(number(rows[1].at("error")), std::sqrt(1.25), 1e-11);
    // The wider intervals give the larger errors, as in the plans of ± 1.
    for (std::size_t t = 0; t < 3; ++t) {
        EXPECT_LT(number(rows[3 * t].at("error")), number(rows[3 * t + 1].at("error")));
        EXPECT_LT(number(rows[3 * t + 1].at("error")), number(rows[3 * t + 2].at("error")));
    }
    // The coverage at 38416 is the normal plan's of ± 1, published with it.
    EXPECT_NEAR(number(rows[0].at("coverage")), 0.894007, 5e-7);
}

TEST(Program, PersonsForTheHelpsFollowUpAndLoss)
{
    // 2 per 1000 per year, ± 1: 7683.2 person-years, so 7684; 5 years each,
    // 10% lost: 7684 / 4.5 = 1707.6, so 1708 persons.
    const Outcome o = run({"--events", "2", "--denominator", "1000", "--unit", "year", "--error", "1", "--follow-up",
                           "5", "--loss", "0.1", "--format", "csv"});
    ASSERT_EQ(o.status, 0) << o.err;
    const auto rows = csvRows(o.out);
    ASSERT_EQ(rows.size(), 3u) << o.out;
    EXPECT_EQ(rows[0].at("n"), "7684");
    EXPECT_EQ(rows[0].at("persons"), "1708");
    for (const auto &row : rows)
        for (const auto &[n, persons] : {std::pair<std::string, std::string>{"n", "persons"},
                                         {"n_assurance_80", "persons_assurance_80"},
                                         {"n_assurance_90", "persons_assurance_90"}}) {
            // The fewest persons whose 4.5 units each reach N: 2P·4.5 = 9P >= 2N.
            const long long N = std::stoll(row.at(n)), P = std::stoll(row.at(persons));
            EXPECT_GE(9 * P, 2 * N) << row.at("method") << " " << n;
            EXPECT_LT(9 * (P - 1), 2 * N) << row.at("method") << " " << n;
        }

    // Without a loss: 7683 / 5 = 1536.6; for a person-time, the same persons.
    const Outcome text =
        run({"--events", "2", "--denominator", "1000", "--unit", "year", "--person-time", "7683", "--follow-up", "5"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("\nPersons to enrol for a mean follow-up of 5 years per person: 1537\n"), std::string::npos)
        << text.out;
}

TEST(Program, HelpAndVersionGoToStandardOutput)
{
    const Outcome help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_TRUE(help.out.starts_with("Usage: vornaquist-cli ")) << help.out;
    for (const char *option : {"--events", "--denominator", "--unit", "--error", "--person-time", "--design-effect",
                               "--follow-up", "--loss", "--level", "--analysis", "--format", "--help", "--version"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;

    const Outcome version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.err, "");
    EXPECT_TRUE(version.out.starts_with("vornaquist-cli ")) << version.out;
    EXPECT_EQ(std::count(version.out.begin(), version.out.end(), '\n'), 1);
}

TEST(Program, RefusalIsOneLineOnStandardErrorAloneWithStatus2)
{
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--events", "1", "--denominator", "10000", "--error", "1", "--level", "97"},
         "vornaquist-cli: --level: 97 is not a level; give 90, 95 or 99\n"},
        {{"--events", "1", "--denominator", "10,000", "--error", "1"},
         "vornaquist-cli: --denominator: 10,000: write the denominator as digits only, e.g. 10000 "
         "(a comma separates one denominator from the next)\n"},
        {{"--events", "1", "--error", "1"},
         "vornaquist-cli: --denominator is required; give whole numbers from 1 to 2147483647, digits only, "
         "separated by commas (see --help)\n"},
        {{"--events", "1", "--denominator", "10000", "--error", "1", "--unit=fortnight"},
         "vornaquist-cli: --unit: fortnight is not a unit; give day, week, month or year\n"},
        {{"--events", "1", "--denominator", "10000", "--error", "1", "1"},
         "vornaquist-cli: 1: unexpected argument; each value follows its option, as in --events 5\n"},
        {{"--events", "1", "--denominator", "10000", "--error", "1", "--person-time", "5"},
         "vornaquist-cli: --error, --person-time: give one of them, not both: --error for the person-time an "
         "error needs, --person-time for the error a person-time gives\n"},
        {{"--events", "1", "--denominator", "10000", "--person-time", "0"},
         "vornaquist-cli: --person-time: 0 is out of range; give whole numbers from 1 to 1000000000000000, digits "
         "only, separated by commas\n"},
        {{"--events", "1", "--denominator", "10000", "--error", "1", "--follow-up", "0"},
         "vornaquist-cli: --follow-up: 0 is out of range; give a plain decimal above 0 such as 5 or 2.5: the mean "
         "follow-up per person in the unit of time\n"},
        {{"--events", "1", "--denominator", "10000", "--error", "1", "--follow-up", "5", "--loss", "1"},
         "vornaquist-cli: --loss: 1 is out of range; give a plain decimal from 0 to below 1 such as 0.1: the share "
         "of the follow-up lost\n"},
        // Refused by the core for what the inputs make together: a count past
        // 10^10 (after the first plans are done), more than 10^18 persons.
        {{"--events", "1000", "--denominator", "1", "--person-time", "5,10000001"},
         "vornaquist-cli: --person-time: 10000001 at 1000 per 1 and design effect 1.0 expects 1.0000001e+10 events, "
         "more than 1e+10; give a shorter person-time\n"},
        {{"--events", "1", "--denominator", "10000", "--error", "1", "--follow-up", "0.000000000000000001"},
         "vornaquist-cli: --follow-up: 0.000000000000000001 with a loss of 0 needs more than 10^18 persons for "
         "38416\n"},
    };
    for (const auto &[words, line] : cases) {
        const Outcome o = run(words);
        EXPECT_EQ(o.status, 2) << line;
        EXPECT_EQ(o.out, "") << line;
        EXPECT_EQ(o.err, line);
    }
}

} // namespace
