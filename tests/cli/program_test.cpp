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

// What one run of the program leaves behind, with its two output texts kept apart so that a test
// can require either of them to be empty.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Runs the program within the test process: cli::run fills the two strings through its arguments,
// and its return value becomes the status.
Outcome run(std::vector<std::string> words)
{
    Outcome o;
    o.status = cli::run(words, o.out, o.err);
    return o;
}

// Cuts text at each separator. An empty field between two separators is kept, but nothing follows
// a trailing separator: "a\nb\n" gives two lines, not three, and empty text gives none. A CSV row
// whose last column were empty would therefore come out one field short.
std::vector<std::string> split(const std::string &text, char separator)
{
    std::vector<std::string> out;
    std::stringstream stream(text);
    for (std::string field; std::getline(stream, field, separator);)
        out.push_back(field);
    return out;
}

// The default order of the output rows. Tests also use the positions as indexes: 0 is normal, 1
// score, 2 exact, 3 midp and 4 jeffreys, so reordering this list changes what they compare.
const std::vector<std::string> kSixMethods{"normal", "score", "exact", "midp", "jeffreys", "byar"};

// The published figures of one method in one example; n80 and n90 are compared with the columns
// n_assurance_80 and n_assurance_90.
struct Worked {
    const char *method;
    std::int64_t n;
    // Can lie exactly half a unit from the computed value: 10697 at 5 per 1000 expects 53.485
    // events, given here as 53.49.
    double expectedEvents; // to 2 decimals
    double coverage;       // to 6 decimals
    double pZero;          // to the digits given
    // Half a unit in the last digit of pZero, so it follows the number of digits given: 0.0214592
    // ends at the seventh decimal and takes 5e-8, while 3.74e-11 takes 5e-14.
    double pZeroTolerance;
    double assurance; // to 6 decimals
    std::int64_t n80;
    std::int64_t n90;
};

// A command line with its expected figures. The words must begin with the events and the
// denominator, because the trace message reads their values at positions 1 and 3, and the methods
// must follow the order of kSixMethods from its start.
struct Example {
    std::vector<std::string> words;
    std::vector<Worked> methods;
};

// The normal rows can be followed by hand from 1.96² = 3.8416. For 5 per 1000 ± 2 with a design
// effect of 2, N is 3.8416 · 0.005 · 2 / 0.002² = 9604, which expects 48.02 events. P(no event)
// uses the effective half of them: e^(−24.01) is about 3.74e-11.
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

// Parses the CSV into one map per method, keyed by column name, so the figures are found whatever
// the order of the columns. The order of the rows is collected separately and checked on its own.
TEST(Program, CsvCarriesTheWorkedExamples)
{
    for (const Example &example : kExamples) {
        std::vector<std::string> words = example.words;
        words.insert(words.end(), {"--format", "csv"});
        const Outcome o = run(words);
        // Stops here on a refusal and shows its message, as there would be no table to parse.
        ASSERT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.err, "");
        const std::vector<std::string> lines = split(o.out, '\n');
        // One header and six rows; the newline that ends the last row adds no line, as split drops
        // what would follow it.
        ASSERT_EQ(lines.size(), 1 + kSixMethods.size()) << o.out;
        const std::vector<std::string> header = split(lines[0], ',');
        // Every method by default, in their fixed order; the worked ones first.
        std::map<std::string, std::map<std::string, std::string>> rows;
        std::vector<std::string> order;
        for (std::size_t l = 1; l < lines.size(); ++l) {
            const std::vector<std::string> fields = split(lines[l], ',');
            // Must hold before the fields are paired with header names: a longer row would read
            // past the header, a shorter one would lack columns.
            ASSERT_EQ(fields.size(), header.size()) << lines[l];
            std::map<std::string, std::string> row;
            for (std::size_t f = 0; f < fields.size(); ++f)
                row[header[f]] = fields[f];
            // Kept beside the map because the map sorts its keys and would merge a method printed
            // twice; the list shows both faults when compared with kSixMethods.
            order.push_back(row["method"]);
            rows[row["method"]] = row;
        }
        EXPECT_EQ(order, kSixMethods);
        for (std::size_t m = 0; m < example.methods.size(); ++m) {
            const Worked &w = example.methods[m];
            SCOPED_TRACE(example.words[1] + " per " + example.words[3] + ", " + w.method);
            EXPECT_EQ(order[m], w.method);
            // Not const, because looking up a column with [] may insert it. A missing column thus
            // reads as an empty string, which fails the text comparisons and counts as 0 in the
            // numeric ones.
            std::map<std::string, std::string> &row = rows[w.method];
            EXPECT_EQ(row["n"], std::to_string(w.n));
            // Half the last digit given, and a hair for a value that lies on the half.
            EXPECT_NEAR(std::strtod(row["expected_events"].c_str(), nullptr), w.expectedEvents, 0.005 + 1e-9);
            // Half a unit of the sixth decimal, the precision of the published coverage; the
            // assurance gets the same tolerance.
            EXPECT_NEAR(std::strtod(row["coverage"].c_str(), nullptr), w.coverage, 5e-7);
            EXPECT_NEAR(std::strtod(row["p_zero"].c_str(), nullptr), w.pZero, w.pZeroTolerance);
            EXPECT_NEAR(std::strtod(row["assurance"].c_str(), nullptr), w.assurance, 5e-7);
            EXPECT_EQ(row["n_assurance_80"], std::to_string(w.n80));
            EXPECT_EQ(row["n_assurance_90"], std::to_string(w.n90));
        }
    }
}

// Matches fragments of the printed tables, spacing included, so column widths are tested along
// with the rounding. A leading newline ties a fragment to the start of a row. Each row is sought
// in pieces, and the columns between two pieces are not compared for the first example.
TEST(Program, TextShowsTheWorkedExamplesAsThePublishedTableRoundsThem)
{
    const Outcome o = run(kExamples[0].words);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(
        o.out.starts_with("1 per 10000 per day \xC2\xB1 1, design effect 1.0, 95% interval, exact analysis\n\n"))
        << o.out;
    // "jeffreys", the longest name, sets the first column: two blanks more than "normal" needs.
    for (const char *row : {"\nnormal              38416             3.84  ",
                            "  0.894007    0.0214592          0.443552             51857             61981\n",
                            "\nscore               46373             4.64  ",
                            "  0.943354   0.00968381          0.506257             58671             64889\n",
                            "\nexact               50390             5.04  ",
                            "  0.979103   0.00648023          0.609118             64848             70955\n"})
        EXPECT_NE(o.out.find(row), std::string::npos) << row << "\nnot in\n" << o.out;

    // The second's P(no event) has more digits than published: its rows up to the coverage.
    const Outcome second = run(kExamples[1].words);
    // The normal row's literal is broken after the dash's last byte because a hex escape takes in
    // every hex digit that follows, and would otherwise swallow the 7 of 7.00.
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(
        second.out.starts_with("5 per 1000 per day \xC2\xB1 2, design effect 2.0, 95% interval, exact analysis\n\n"));
    // A design effect of 2: half the expected events are effective, and the
    // normal interval expected is the rate ± 2 (3 to 7 per 1000 per day).
    for (const char *row : {"\nnormal               9604            48.02             24.01                           "
                            "3.00\xE2\x80\x93"
                            "7.00  0.930727  ",
                            "\nscore                9974            49.87             24.94  ", "  0.944237  ",
                            "\nexact               10697            53.49             26.74  ", "  0.958775  "})
        EXPECT_NE(second.out.find(row), std::string::npos) << row << "\nnot in\n" << second.out;
}

// Turns CSV text into one map per row, in printed order, unlike the map by method in the first
// test. Needs at least a header line: at(0) throws on empty text.
std::vector<std::map<std::string, std::string>> csvRows(const std::string &text)
{
    const std::vector<std::string> lines = split(text, '\n');
    const std::vector<std::string> header = split(lines.at(0), ',');
    std::vector<std::map<std::string, std::string>> rows;
    for (std::size_t l = 1; l < lines.size(); ++l) {
        const std::vector<std::string> fields = split(lines[l], ',');
        // Non-fatal, because the fatal checks of GoogleTest return without a value and cannot be
        // used in a function that returns one.
        EXPECT_EQ(fields.size(), header.size()) << lines[l];
        std::map<std::string, std::string> row;
        // Bounded by both lengths, so a row of the wrong length is reported above without reading
        // outside either list; a column it lacks then throws when a test asks for it with at().
        for (std::size_t f = 0; f < fields.size() && f < header.size(); ++f)
            row[header[f]] = fields[f];
        rows.push_back(row);
    }
    return rows;
}

// Reads a CSV field as a double. Text that starts with no number, an empty field included, gives 0
// rather than an error.
double number(const std::string &text)
{
    return std::strtod(text.c_str(), nullptr);
}

// Asks the question the other way round: the person-time is given and the error is the result. At
// 100000 the normal error should be 1.96 · √0.1, about 0.62, and at 1000000 it should be 0.196.
TEST(Program, PersonTimeGivesEachMethodsErrorInTheRatesUnits)
{
    // 1 per 10000 per day: the normal error at T is 1.96·√(10000 / T), 1 at
    // T = 38416; the score error at 38416 is √1.25 (1.96² = 3.8416 events).
    const Outcome o =
        run({"--events", "1", "--denominator", "10000", "--person-time", "38416,100000,1000000", "--format", "csv"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    const auto rows = csvRows(o.out);
    const std::size_t methods = kSixMethods.size();
    ASSERT_EQ(rows.size(), 3 * methods) << o.out;
    const double T[] = {38416, 100000, 1000000};
    // Rows run through all methods for one person-time before the next, so i / 6 gives the time
    // and i % 6 the method: row 7 is the score method at 100000.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto &row = rows[i];
        const double t = T[i / methods];
        SCOPED_TRACE(testing::Message() << row.at("person_time") << " " << row.at("method"));
        EXPECT_EQ(row.at("person_time"), std::to_string(static_cast<long long>(t)));
        EXPECT_EQ(row.at("method"), kSixMethods[i % methods]);
        EXPECT_EQ(row.at("unit_caption"), "person-days");
        EXPECT_NEAR(number(row.at("expected_events")), t / 10000, 1e-12);
        // The tolerance is relative to the value, since e^(−100) at the longest time is about
        // 4e-44 and an absolute 1e-12 would accept anything near zero.
        EXPECT_NEAR(number(row.at("p_zero")), std::exp(-t / 10000), 1e-12 * std::exp(-t / 10000));
        EXPECT_EQ(row.at("relative_error"), row.at("error")); // 1 event per denominator
        if (i % methods == 0) {
            EXPECT_NEAR(number(row.at("error")), 1.96 * std::sqrt(10000 / t), 1e-11);
        }
    }
    // Compared as text: a result that should be exactly 1 must also be printed as a plain 1, with
    // no trailing digits from rounding.
    EXPECT_EQ(rows[0].at("error"), "1");
    EXPECT_NEAR(number(rows[1].at("error")), std::sqrt(1.25), 1e-11);
    for (std::size_t t = 0; t < 3; ++t) {
        // Reads the error of method m within the block of rows for time t, so the comparisons
        // below are made between methods at the same person-time.
        const auto error = [&](std::size_t m) { return number(rows[methods * t + m].at("error")); };
        // The wider intervals give the larger errors, as in the plans of ± 1.
        EXPECT_LT(error(0), error(1));
        EXPECT_LT(error(1), error(2));
        // The mid-P and Jeffreys limits lie inside the exact ones at every count.
        EXPECT_LT(error(3), error(2));
        EXPECT_LT(error(4), error(2));
    }
    // The coverage at 38416 is the normal plan's of ± 1, published with it.
    EXPECT_NEAR(number(rows[0].at("coverage")), 0.894007, 5e-7);
}

// Covers the step from person-time to persons, with each person contributing the mean follow-up
// less the share lost: 5 · (1 − 0.1) = 4.5 years.
TEST(Program, PersonsForTheHelpsFollowUpAndLoss)
{
    // 2 per 1000 per year, ± 1: 7683.2 person-years, so 7684; 5 years each,
    // 10% lost: 7684 / 4.5 = 1707.6, so 1708 persons.
    const Outcome o = run({"--events", "2", "--denominator", "1000", "--unit", "year", "--error", "1", "--follow-up",
                           "5", "--loss", "0.1", "--format", "csv"});
    ASSERT_EQ(o.status, 0) << o.err;
    const auto rows = csvRows(o.out);
    ASSERT_EQ(rows.size(), kSixMethods.size()) << o.out;
    EXPECT_EQ(rows[0].at("n"), "7684");
    EXPECT_EQ(rows[0].at("persons"), "1708");
    for (const auto &row : rows)
        for (const auto &[n, persons] : {std::pair<std::string, std::string>{"n", "persons"},
                                         {"n_assurance_80", "persons_assurance_80"},
                                         {"n_assurance_90", "persons_assurance_90"}}) {
            // The fewest persons whose 4.5 units each reach N: 2P·4.5 = 9P >= 2N.
            const long long N = std::stoll(row.at(n)), P = std::stoll(row.at(persons));
            // Whole numbers keep the test free of rounding. For the normal plan 2N is 15368: 1708
            // persons give 15372, which is enough, and 1707 give 15363, which is not. The two
            // checks together allow one value of P only.
            EXPECT_GE(9 * P, 2 * N) << row.at("method") << " " << n;
            EXPECT_LT(9 * (P - 1), 2 * N) << row.at("method") << " " << n;
        }

    // Without a loss: 7683 / 5 = 1536.6; for a person-time, the same persons.
    const Outcome text =
        run({"--events", "2", "--denominator", "1000", "--unit", "year", "--person-time", "7683", "--follow-up", "5"});
    // The sentence is sought with the newlines around it, so it must be a whole line and 1537
    // cannot be the start of a longer number.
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
    // Only asks that each option is mentioned somewhere in the help. The shorter name is not
    // covered by the longer one: "--relative-error" has a single hyphen before "error" and so does
    // not contain "--error".
    for (const char *option : {"--events", "--denominator", "--unit", "--error", "--relative-error", "--person-time",
                               "--design-effect", "--follow-up", "--loss", "--level", "--analysis", "--methods",
                               "--rate-band", "--format", "--help", "--version"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;

    const Outcome version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.err, "");
    EXPECT_TRUE(version.out.starts_with("vornaquist-cli ")) << version.out;
    // Counting newlines holds the version to a single line that is properly ended.
    EXPECT_EQ(std::count(version.out.begin(), version.out.end(), '\n'), 1);
}

// Each case pairs a command line with the complete text expected on standard error, final newline
// included, so any change in the wording of a message has to be made here too.
TEST(Program, RefusalIsOneLineOnStandardErrorAloneWithStatus2)
{
    // The last two cases have options that are each acceptable alone. At 1000 per 1, a person-time
    // of 5 expects 5000 events and can be planned, but 10000001 expects 1.0000001 · 10^10, past
    // the limit. For the other, 38416 divided by a follow-up of 10^−18 is about 3.8 · 10^22
    // persons, far above 10^18.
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
         "vornaquist-cli: --error, --relative-error, --person-time: give one of them, not more: --error or "
         "--relative-error for the person-time an error needs, --person-time for the error a person-time gives\n"},
        {{"--events", "1", "--denominator", "10000", "--relative-error", "1000"},
         "vornaquist-cli: --relative-error: 1000 is out of range; give percentages of the rate from 0.1 to below "
         "1000 such as 20 or 12.5, separated by commas\n"},
        {{"--events", "1", "--denominator", "10000", "--error", "1", "--methods", "score,exact,score"},
         "vornaquist-cli: --methods: score is given twice; give normal, score, exact, midp, jeffreys and byar, "
         "separated by commas\n"},
        {{"--events", "1", "--denominator", "10000", "--error", "1", "--methods", "score,midp", "--analysis", "exact"},
         "vornaquist-cli: --analysis: exact is not among --methods; list it there too\n"},
        {{"--events", "1", "--denominator", "10000", "--error", "1", "--rate-band", "1.2,0.8"},
         "vornaquist-cli: --rate-band: 1.2,0.8 is not a lower factor than a higher one; give two factors of the "
         "assumed rate above 0 up to 10, such as 0.8,1.2\n"},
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
        // Output must be empty even when an earlier plan of the same command was already computed,
        // so a refused command never leaves a partial table.
        EXPECT_EQ(o.out, "") << line;
        EXPECT_EQ(o.err, line);
    }
}

// Runs the words with CSV output and returns the parsed rows. The words are taken by value, so
// adding the format leaves the caller's list as it was. A refused run is reported here but does
// not stop the function, and csvRows then throws if there is no header to read.
std::vector<std::map<std::string, std::string>> csvOf(std::vector<std::string> words)
{
    words.insert(words.end(), {"--format", "csv"});
    const Outcome o = run(words);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    return csvRows(o.out);
}

// Runs each pair of command lines, compares their CSV rows column by column, then recomputes two
// of the sizes by hand, so that an error shared by both twins is caught as well.
TEST(Program, RelativeErrorPlansAsItsAbsoluteTwin)
{
    // The same rate and half-width written two ways: every figure of the
    // plan is the same, the interval's limits in each one's denominator.
    struct Twin {
        // The percentage must stay the sixth word, because the test reads it back from position 5.
        std::vector<std::string> relative;
        std::vector<std::string> absolute;
        const char *error;      // the relative one's, per its denominator
        // The ratio of the two denominators: limits of 3.5 and 4.5 per 1000 read 7 and 9 per 2000,
        // hence 2 for the second twin.
        double limitsScale;     // the absolute twin's limits over the relative one's
        double rate, halfWidth; // per person-time
        double z, designEffect;
        const char *heading;
    };
    // The multiplier has to match the program's own, as N is rounded up and small differences
    // show. At 95% it is the rounded 1.96: for 1 per 10000 ± 1 that gives 38416, where 1.959964
    // would give 38415.
    const double z90 = 1.6448536269514722;
    const std::vector<Twin> twins = {
        // 20% of 5 per 1000 is 1 per 1000.
        {{"--events", "5", "--denominator", "1000", "--relative-error", "20"},
         {"--events", "5", "--denominator", "1000", "--error", "1"},
         "1",
         1,
         5e-3,
         1e-3,
         1.96,
         1,
         "5 per 1000 per day \xC2\xB1 20% of the rate (\xC2\xB1 1 per 1000 per day), design effect 1.0, 95% "
         "interval, exact analysis\n\n"},
        // 12.5% of 4 per 1000 is 0.5 per 1000, or 1 per 2000: the same rate as 8 per 2000.
        {{"--events", "4", "--denominator", "1000", "--relative-error", "12.5"},
         {"--events", "8", "--denominator", "2000", "--error", "1"},
         "0.5",
         2,
         4e-3,
         5e-4,
         1.96,
         1,
         "4 per 1000 per day \xC2\xB1 12.5% of the rate (\xC2\xB1 0.5 per 1000 per day), design effect 1.0, 95% "
         "interval, exact analysis\n\n"},
        // 10% of 10 per 100000 at 90% and a design effect of 2.5.
        {{"--events", "10", "--denominator", "100000", "--relative-error", "10", "--design-effect", "2.5", "--level",
          "90"},
         {"--events", "10", "--denominator", "100000", "--error", "1", "--design-effect", "2.5", "--level", "90"},
         "1",
         1,
         1e-4,
         1e-5,
         z90,
         2.5,
         "10 per 100000 per day \xC2\xB1 10% of the rate (\xC2\xB1 1 per 100000 per day), design effect 2.5, 90% "
         "interval, exact analysis\n\n"},
    };
    for (const Twin &twin : twins) {
        SCOPED_TRACE(twin.heading);
        const auto relative = csvOf(twin.relative);
        const auto absolute = csvOf(twin.absolute);
        ASSERT_EQ(relative.size(), kSixMethods.size());
        ASSERT_EQ(absolute.size(), relative.size());
        // Both runs list the methods in the default order, so equal indexes mean the same method.
        for (std::size_t m = 0; m < relative.size(); ++m) {
            const auto &r = relative[m];
            const auto &a = absolute[m];
            SCOPED_TRACE(r.at("method"));
            EXPECT_EQ(r.at("error"), twin.error);
            // The column repeats the percentage as it was typed, and is left empty when the error
            // was given as an absolute one.
            EXPECT_EQ(r.at("relative_error_percent"), twin.relative[5]);
            EXPECT_EQ(a.at("relative_error_percent"), "");
            // Walks every column of the relative row; one that the absolute row lacked would make
            // at() throw.
            for (const auto &[column, value] : r) {
                // These columns state the question rather than the answer, and the twins differ in
                // them by design: 4 per 1000 against 8 per 2000.
                if (column == "events" || column == "denominator" || column == "error"
                    || column == "relative_error_percent")
                    continue;
                // The limits are scaled before comparison and so need a tolerance. All remaining
                // columns are compared as text, which requires the same printed digits.
                if (column == "expected_lower" || column == "expected_upper")
                    EXPECT_NEAR(number(a.at(column)), twin.limitsScale * number(value), 1e-11 * number(a.at(column)))
                        << column;
                else
                    EXPECT_EQ(a.at(column), value) << column;
            }
        }
        // By hand: normal N = z²λD/h², score N = z²D(λ + √(λ² + h²)) / (2h²), both rounded up.
        const double z2 = twin.z * twin.z, h2 = twin.halfWidth * twin.halfWidth;
        // For the second twin: 3.8416 · 0.004 / 0.0005² = 61465.6, so N is 61466.
        EXPECT_EQ(number(relative[0].at("n")), std::ceil(z2 * twin.rate * twin.designEffect / h2));
        // The same twin by the score formula: √(λ² + h²) is about 0.0040311, which leads to
        // 61704.8 and an N of 61705.
        EXPECT_EQ(number(relative[1].at("n")),
                  std::ceil(z2 * twin.designEffect * (twin.rate + std::sqrt(twin.rate * twin.rate + h2)) / (2 * h2)));

        const Outcome text = run(twin.relative);
        ASSERT_EQ(text.status, 0) << text.err;
        // The heading must give both the percentage and the error it amounts to per denominator.
        EXPECT_TRUE(text.out.starts_with(twin.heading)) << text.out;
    }
}

// Plans all six methods once as a reference, then checks that a selection changes only which rows
// appear, their order and the analysis named in them.
TEST(Program, MethodsPickAndOrderTheRowsAndNameTheAnalysis)
{
    const std::vector<std::string> base{"--events", "1", "--denominator", "10000", "--error", "1"};
    std::map<std::string, std::map<std::string, std::string>> all;
    for (const auto &row : csvOf(base))
        all[row.at("method")] = row;
    // Six keys in the map also mean that no method was printed twice.
    ASSERT_EQ(all.size(), kSixMethods.size());

    struct Pick {
        std::vector<std::string> extra;
        // The rows expected, in the order they were asked for and not in the default order.
        std::vector<std::string> methods;
        const char *analysis;
    };
    // The fifth entry names an analysis without listing methods, so all six rows are still
    // expected.
    const std::vector<Pick> picks = {
        // Without --analysis: exact when listed, else the first listed.
        {{"--methods", "byar,normal,midp"}, {"byar", "normal", "midp"}, "byar"},
        {{"--methods", "jeffreys,exact"}, {"jeffreys", "exact"}, "exact"},
        {{"--methods", "score"}, {"score"}, "score"},
        {{"--methods", "score,midp", "--analysis", "midp"}, {"score", "midp"}, "midp"},
        {{"--analysis", "jeffreys"}, kSixMethods, "jeffreys"},
        {{"--methods", "byar,jeffreys,midp,exact,score,normal"},
         {"byar", "jeffreys", "midp", "exact", "score", "normal"},
         "exact"},
    };
    for (const Pick &pick : picks) {
        std::vector<std::string> words = base;
        words.insert(words.end(), pick.extra.begin(), pick.extra.end());
        const auto rows = csvOf(words);
        // Names the case by the value of its first extra option, such as "score,midp".
        SCOPED_TRACE(testing::Message() << pick.extra[1]);
        std::vector<std::string> order;
        for (const auto &row : rows) {
            order.push_back(row.at("method"));
            EXPECT_EQ(row.at("analysis"), pick.analysis);
            // A method's figures do not depend on which others are planned with it.
            std::map<std::string, std::string> same = all.at(row.at("method"));
            // The analysis is the one column allowed to differ from the reference run; with it
            // replaced, the whole rows must be equal, down to the printed digits.
            same["analysis"] = pick.analysis;
            EXPECT_EQ(row, same);
        }
        EXPECT_EQ(order, pick.methods);
    }

    // The text's tables and the person-time's rows follow the same order.
    std::vector<std::string> words = base;
    words.insert(words.end(), {"--methods", "byar,normal,midp"});
    const Outcome text = run(words);
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_TRUE(
        text.out.starts_with("1 per 10000 per day \xC2\xB1 1, design effect 1.0, 95% interval, byar analysis\n"))
        << text.out;
    // Marks where the second table starts. Both tables have a row for each method, so a search
    // from the beginning finds the first table's rows and a search from here finds the second's.
    const std::size_t band = text.out.find("\nIf the true rate is");
    ASSERT_NE(band, std::string::npos) << text.out;
    for (const std::size_t from : {std::size_t{0}, band}) {
        const std::size_t byar = text.out.find("\nbyar  ", from), normal = text.out.find("\nnormal  ", from),
                          midp = text.out.find("\nmidp  ", from);
        EXPECT_LT(byar, normal) << text.out;
        EXPECT_LT(normal, midp) << text.out;
        // Needed on its own: npos is the largest value of its type, so the comparison above would
        // pass with the midp row missing. A missing byar or normal row already fails its own
        // comparison.
        EXPECT_NE(midp, std::string::npos) << text.out;
    }
    // Searches the entire output, so a method that was not picked may not start a line in either
    // table.
    for (const char *absent : {"\nscore ", "\nexact ", "\njeffreys "})
        EXPECT_EQ(text.out.find(absent), std::string::npos) << absent << "\n" << text.out;

    const auto byTime =
        csvOf({"--events", "1", "--denominator", "10000", "--person-time", "38416", "--methods", "midp,normal"});
    ASSERT_EQ(byTime.size(), 2u);
    EXPECT_EQ(byTime[0].at("method"), "midp");
    EXPECT_EQ(byTime[1].at("method"), "normal");
    // Exact is not in the list, so the analysis falls to the first method listed, as it does for
    // plans by error.
    EXPECT_EQ(byTime[0].at("analysis"), "midp");
    EXPECT_EQ(byTime[1].at("error"), "1"); // the normal error at its own N
}

// The band factors multiply the assumed rate while the planned person-time stays as it is. The
// test uses factors whose results are known in advance: 1, which changes nothing, and one so small
// that hardly any event occurs.
TEST(Program, RateBandFactorsAndTheirFigures)
{
    // At a factor of 1 the band's figures are the plan's own.
    for (const auto &row : csvOf({"--events", "5", "--denominator", "1000", "--error", "2", "--design-effect", "2.0",
                                  "--rate-band", "1,1.5"})) {
        SCOPED_TRACE(row.at("method"));
        EXPECT_EQ(row.at("rate_band_low"), "1");
        EXPECT_EQ(row.at("rate_band_high"), "1.5");
        // Compared as text, since at a factor of 1 the same calculation should give the same
        // digits.
        EXPECT_EQ(row.at("coverage_band_low"), row.at("coverage"));
        EXPECT_EQ(row.at("width_probability_band_low"), row.at("assurance"));
        // Guards against a band that ignores its factor and merely repeats the plan's coverage.
        EXPECT_NE(row.at("coverage_band_high"), row.at("coverage"));
    }
    // The factor of 1 now stands second, so the high column is tied to the second factor as the
    // low one was to the first.
    for (const auto &row : csvOf({"--events", "1", "--denominator", "10000", "--error", "1", "--rate-band", "0.5,1"}))
        EXPECT_EQ(row.at("width_probability_band_high"), row.at("assurance")) << row.at("method");
    for (const auto &row :
         csvOf({"--events", "1", "--denominator", "10000", "--person-time", "38416", "--rate-band", "1,3"}))
        EXPECT_EQ(row.at("coverage_band_low"), row.at("coverage")) << row.at("method");

    // At a factor of 1e-7 the count is almost surely 0 (x = 1e-7·μ), else 1.
    // Every interval at 0 but the normal one, [0, 0], holds x, and at 1 none
    // does (its lower limit is above 0.01): coverage e^(−x), the normal's
    // 1 − e^(−x), as it holds x at 1 to 3. At 1 per 10000 ± 1 the exact width
    // at 0 to 2 (3.69, 5.55, 6.98) is inside the planned 2·50390/10000; the
    // normal width at 0 is 0, at 1 to 3 (3.92, 5.54, 6.79) inside 2·38416/10000.
    for (const auto &row :
         csvOf({"--events", "1", "--denominator", "10000", "--error", "1", "--rate-band", "0.0000001,1"})) {
        SCOPED_TRACE(row.at("method"));
        // The count to expect at the reduced rate: for the normal plan 1e-7 · 3.8416, or about
        // 3.8e-7.
        const double x = 1e-7 * number(row.at("effective_events"));
        // Twelve digits as written, and a few units in the last place of 1,
        // the scale probabilities are summed on.
        const auto near = [](double want) { return 5e-12 * want + 1e-15; };
        // expm1 gives e^(−x) − 1 directly, keeping the digits that would be lost in subtracting
        // two numbers so close to 1.
        const double coverage = row.at("method") == "normal" ? -std::expm1(-x) : std::exp(-x);
        // For the normal method the value is about 3.8e-7, where the relative part of the
        // tolerance is only about 2e-18 and the fixed 1e-15 decides. For the others the value is
        // nearly 1 and the relative 5e-12 decides.
        EXPECT_NEAR(number(row.at("coverage_band_low")), coverage, near(coverage));
        if (row.at("method") == "normal") {
            // The zero width at no event does not count as meeting the precision, so what remains
            // is the chance of at least one event, the same 1 − e^(−x) as for the coverage.
            EXPECT_NEAR(number(row.at("width_probability_band_low")), -std::expm1(-x), near(x));
        } else if (row.at("method") == "exact") {
            // The planned width is 2 · 5.039 = 10.078, and the exact interval is narrower than
            // that at 0, 1 and 2 events, which together carry practically all the probability.
            EXPECT_NEAR(number(row.at("width_probability_band_low")), 1, near(1));
        }
    }

    // The factors as given head the band's table and the person-time's columns.
    const Outcome text = run({"--events", "1", "--denominator", "10000", "--error", "1", "--rate-band", "0.5,2"});
    // The search text runs from the blank line before the sentence to the start of the first row,
    // so it fixes the column order and spacing as well as the factors.
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("\n\nIf the true rate is 0.5 or 2 times the one assumed:\n\n"
                            "method    coverage at 0.5\xC3\x97"
                            "  coverage at 2\xC3\x97"
                            "  P(precision met) at 0.5\xC3\x97"
                            "  P(precision met) at 2\xC3\x97"
                            "\nnormal    "),
              std::string::npos)
        << text.out;
    const Outcome byTime =
        run({"--events", "1", "--denominator", "10000", "--person-time", "38416", "--rate-band", "0.25,4"});
    ASSERT_EQ(byTime.status, 0) << byTime.err;
    // With a person-time the band's coverages join the main table. The newline at the end of the
    // search text makes them its last columns, with no column for the precision after them.
    EXPECT_NE(byTime.out.find("  P(no event)  coverage at 0.25\xC3\x97"
                              "  coverage at 4\xC3\x97"
                              "\n"),
              std::string::npos)
        << byTime.out;
    // The separate band table belongs to plans made for an error, so its sentence must not appear
    // here.
    EXPECT_EQ(byTime.out.find("If the true rate"), std::string::npos) << byTime.out;
}

} // namespace
