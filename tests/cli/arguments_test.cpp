/*
 * Checks cli::readArguments, which turns the words of a command line into a Request or throws
 * ArgumentError with a one-line message. Table rows hold a command line as text; words() splits
 * it, read() passes the pieces on, and the outcome is compared with an expected Request or with
 * the start and a fragment of the message. The tables of refused lines share one test body and are
 * grouped by kind of mistake, so a new case usually needs only a row. Two plain tests build their
 * words directly, for control bytes and long values and for the limit on combined plans.
 */
#include "cli/arguments.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using cli::Format;
using cli::Request;

// Words split on single spaces; none of the command lines here has a blank inside a value.
std::vector<std::string> words(const std::string &line)
{
    // An empty line gives no words at all, which stands for a program started without arguments.
    // Two spaces in a row would give an empty word between them, and that reads as a stray
    // argument, so the rows must be spaced with care.
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < line.size()) {
        const std::size_t space = line.find(' ', start);
        // substr takes a length, not an end position, hence space - start. With no further space,
        // npos as the length takes the rest of the line.
        out.push_back(line.substr(start, space == std::string::npos ? space : space - start));
        // Stepping to line.size() ends the loop after the last word. A single trailing space ends
        // it too, without adding an empty word, so a line may end in the blank that GOOD carries.
        start = space == std::string::npos ? line.size() : space + 1;
    }
    return out;
}

Request read(const std::string &line)
{
    // An ArgumentError is left to pass through: the refusal test catches it, and in the acceptance
    // test it fails the case.
    return cli::readArguments(words(line));
}

struct Good {
    const char *line;
    // Rows use designated initializers and name just the fields their options change. The others
    // keep Request's defaults, so a row also checks that an option leaves its neighbours alone.
    Request request;
};

// googletest finds this overload by argument-dependent lookup and prints the command line for a
// failed case. Without it the report would show the raw bytes of the struct, so it has to stay in
// the same namespace as Good.
void PrintTo(const Good &g, std::ostream *out)
{
    *out << "'" << g.line << "'";
}

class GoodCommandLine : public testing::TestWithParam<Good>
{};

TEST_P(GoodCommandLine, ReadsAsExpected)
{
    // Read before any comparison: a line that is wrongly refused throws here, and googletest
    // reports the exception as the failure.
    const Request request = read(GetParam().line);
    const Request &want = GetParam().request;
    // Each field is compared on its own so that a failure names the option that was misread, and
    // EXPECT rather than ASSERT lets one run show them all. A field with no line here goes
    // unchecked, so a new one needs its own comparison and not just rows that set it.
    EXPECT_EQ(request.events, want.events);
    EXPECT_EQ(request.denominators, want.denominators);
    EXPECT_EQ(request.errors, want.errors);
    EXPECT_EQ(request.relativeErrors, want.relativeErrors);
    EXPECT_EQ(request.personTimes, want.personTimes);
    EXPECT_EQ(request.designEffects, want.designEffects);
    EXPECT_EQ(request.followUp, want.followUp);
    EXPECT_EQ(request.unit, want.unit);
    EXPECT_EQ(request.level, want.level);
    // Derived from the methods when --analysis is absent, so rows with --methods alone test that
    // choice as well: "midp,normal" must give MidP, while "jeffreys,exact" must give Exact
    // although it is listed second.
    EXPECT_EQ(request.analysis, want.analysis);
    EXPECT_EQ(request.methods, want.methods);
    EXPECT_EQ(request.rateBand, want.rateBand);
    EXPECT_EQ(request.format, want.format);
    EXPECT_EQ(request.help, want.help);
    EXPECT_EQ(request.version, want.version);
}

// A macro and not a constant, because adjacent string literals join at compile time and each row
// can then append its own option. The trailing blank is needed: without it words() would read
// "1--unit" as one word.
#define GOOD "--events 1 --denominator 10000 --error 1 "

// Values may follow their option as the next word or after an equals sign, and both forms appear
// here. The row with --level 95 and --format text sets neither field in its expected Request, so
// it also pins 95 and text as the defaults. Leading zeros go but one stays before the point, so
// 00.250 becomes 0.250. The relative error 999.999999999999999999 has to pass the limit of below
// 1000 and keep its digits; converted to a double it would round to 1000 and be refused.
INSTANTIATE_TEST_SUITE_P(
    Lines, GoodCommandLine,
    testing::Values(
        Good{"--events 1 --denominator 10000 --error 1", {.events = {1}, .denominators = {10000}, .errors = {1}}},
        Good{"--events=5 --denominator=1000 --error=2 --design-effect=2.0",
             {.events = {5}, .denominators = {1000}, .errors = {2}, .designEffects = {"2.0"}}},
        // The options' order on the line does not matter.
        Good{"--format json --level 99 --error 500 --unit week --denominator 2147483647 --events 1000",
             {.events = {1000},
              .denominators = {2147483647},
              .errors = {500},
              .unit = "week",
              .level = 99,
              .format = Format::Json}},
        Good{"--events 3 --denominator 1 --error 1 --unit month --level 90 --format csv",
             {.events = {3}, .denominators = {1}, .errors = {1}, .unit = "month", .level = 90, .format = Format::Csv}},
        Good{"--events 3 --denominator 100 --error 7 --unit year --level 95 --format text",
             {.events = {3}, .denominators = {100}, .errors = {7}, .unit = "year"}},
        Good{"--events 1,5,1000 --denominator 100,200,300 --error 500,1 --design-effect 1.23,9.5,1,1.0000",
             {.events = {1, 5, 1000},
              .denominators = {100, 200, 300},
              .errors = {500, 1},
              .designEffects = {"1.23", "9.5", "1", "1.0000"}}},
        // Leading zeros are read away; the design effect loses them so that JSON can echo it.
        Good{"--events 007 --denominator 0010000 --error 01 --design-effect 01.50",
             {.events = {7}, .denominators = {10000}, .errors = {1}, .designEffects = {"1.50"}}},
        // A group after a comma that does not start with 0 is the next denominator.
        Good{"--events 1 --denominator 2,500 --error 1", {.events = {1}, .denominators = {2, 500}, .errors = {1}}},
        Good{"--events 1 --denominator 10000 --error 1 --design-effect 9.5000000000000000000000",
             {.events = {1}, .denominators = {10000}, .errors = {1}, .designEffects = {"9.5000000000000000000000"}}},
        // A person-time in the error's place; a follow-up and loss in either mode.
        Good{"--events 1 --denominator 10000 --person-time 38416,100000,1000000",
             {.events = {1}, .denominators = {10000}, .personTimes = {38416, 100000, 1000000}}},
        Good{"--events 1 --denominator 10000 --person-time=1000000000000000 --unit year",
             {.events = {1}, .denominators = {10000}, .personTimes = {1000000000000000}, .unit = "year"}},
        Good{"--events 1 --denominator 10000 --person-time 0001,2,500",
             {.events = {1}, .denominators = {10000}, .personTimes = {1, 2, 500}}},
        Good{"--events 2 --denominator 1000 --error 1 --follow-up 5 --loss 0.1",
             {.events = {2}, .denominators = {1000}, .errors = {1}, .followUp = calc::FollowUp{"5", "0.1"}}},
        // The loss before its follow-up; leading zeros read away, trailing ones kept as written.
        Good{"--loss=00.250 --events 2 --denominator 1000 --person-time 7683 --follow-up 002.50",
             {.events = {2},
              .denominators = {1000},
              .personTimes = {7683},
              .followUp = calc::FollowUp{"2.50", "0.250"}}},
        Good{"--events 2 --denominator 1000 --error 1 --follow-up 0.001",
             {.events = {2}, .denominators = {1000}, .errors = {1}, .followUp = calc::FollowUp{"0.001", "0"}}},
        Good{"--events 2 --denominator 1000 --error 1 --follow-up 5 --loss 0",
             {.events = {2}, .denominators = {1000}, .errors = {1}, .followUp = calc::FollowUp{"5", "0"}}},
        // An error relative to the rate in the error's place; the percentages as written less leading zeros.
        Good{"--events 5 --denominator 1000 --relative-error 20,12.5,0.1,999.999999999999999999,020.50",
             {.events = {5},
              .denominators = {1000},
              .relativeErrors = {"20", "12.5", "0.1", "999.999999999999999999", "20.50"}}},
        Good{"--relative-error=00.10 --events 4 --denominator 1000 --follow-up 2",
             {.events = {4}, .denominators = {1000}, .relativeErrors = {"0.10"}, .followUp = calc::FollowUp{"2", "0"}}},
        // --methods picks and orders; the analysis is exact when listed, else the first listed.
        Good{GOOD "--methods byar,normal,midp",
             {.events = {1},
              .denominators = {10000},
              .errors = {1},
              .analysis = calc::Method::Byar,
              .methods = {calc::Method::Byar, calc::Method::Normal, calc::Method::MidP}}},
        Good{GOOD "--methods jeffreys,exact",
             {.events = {1},
              .denominators = {10000},
              .errors = {1},
              .methods = {calc::Method::Jeffreys, calc::Method::Exact}}},
        Good{GOOD "--methods=score",
             {.events = {1},
              .denominators = {10000},
              .errors = {1},
              .analysis = calc::Method::Score,
              .methods = {calc::Method::Score}}},
        Good{GOOD "--methods byar,jeffreys,midp,exact,score,normal",
             {.events = {1},
              .denominators = {10000},
              .errors = {1},
              .methods = {calc::Method::Byar, calc::Method::Jeffreys, calc::Method::MidP, calc::Method::Exact,
                          calc::Method::Score, calc::Method::Normal}}},
        // --analysis among the methods, before or after them; alone, among all six.
        Good{GOOD "--analysis midp --methods score,midp",
             {.events = {1},
              .denominators = {10000},
              .errors = {1},
              .analysis = calc::Method::MidP,
              .methods = {calc::Method::Score, calc::Method::MidP}}},
        Good{GOOD "--methods exact,normal --analysis=normal",
             {.events = {1},
              .denominators = {10000},
              .errors = {1},
              .analysis = calc::Method::Normal,
              .methods = {calc::Method::Exact, calc::Method::Normal}}},
        Good{GOOD "--analysis jeffreys",
             {.events = {1}, .denominators = {10000}, .errors = {1}, .analysis = calc::Method::Jeffreys}},
        Good{GOOD "--analysis byar --methods byar",
             {.events = {1},
              .denominators = {10000},
              .errors = {1},
              .analysis = calc::Method::Byar,
              .methods = {calc::Method::Byar}}},
        // The band's factors as written less leading zeros, from just above 0 up to 10.
        Good{GOOD "--rate-band 0.5,2",
             {.events = {1}, .denominators = {10000}, .errors = {1}, .rateBand = {"0.5", "2"}}},
        Good{GOOD "--rate-band=00.250,010",
             {.events = {1}, .denominators = {10000}, .errors = {1}, .rateBand = {"0.250", "10"}}},
        Good{GOOD "--rate-band 0.000000000000000001,9.999999999999999999",
             {.events = {1},
              .denominators = {10000},
              .errors = {1},
              .rateBand = {"0.000000000000000001", "9.999999999999999999"}}},
        // All of them with a person-time.
        Good{"--events 1 --denominator 10000 --person-time 38416 --methods midp,normal --rate-band 0.9,1.1",
             {.events = {1},
              .denominators = {10000},
              .personTimes = {38416},
              .analysis = calc::Method::MidP,
              .methods = {calc::Method::MidP, calc::Method::Normal},
              .rateBand = {"0.9", "1.1"}}},
        // --help and --version excuse the required options, not a bad one.
        Good{"--help", {.help = true}}, Good{"--version", {.version = true}},
        Good{"--events 2 --help --version", {.events = {2}, .help = true, .version = true}}));

struct Bad {
    const char *line;
    // Usually holds the option together with the value at fault, so a row also checks which item
    // of a list the message quotes.
    const char *start;    // what the message starts with: the option, or the stray word
    // May be empty: every string contains the empty string, so such a row checks the start alone.
    // A line that needs two fragments checked is listed twice, as the one without an error or
    // person-time is below.
    const char *contains; // what it says about it
};

// The counterpart of the overload for Good. Each struct needs its own, since googletest chooses
// the printer by the parameter's type.
void PrintTo(const Bad &b, std::ostream *out)
{
    *out << "'" << b.line << "'";
}

class BadCommandLine : public testing::TestWithParam<Bad>
{};

// Only ArgumentError counts as a refusal. Any other exception type passes the catch and fails the
// case, so a number parser's own exception leaking out of readArguments would be noticed.
TEST_P(BadCommandLine, IsRefusedWithOneLineNamingTheOption)
{
    try {
        read(GetParam().line);
        // Unlike FAIL this does not return, but nothing follows it in the try block, so an
        // accepted line is reported once and the test ends.
        ADD_FAILURE() << "accepted";
    } catch (const cli::ArgumentError &e) {
        const std::string message = e.what();
        // The message is streamed into each check because a bare true or false would not show what
        // was said instead.
        EXPECT_TRUE(message.starts_with(GetParam().start)) << message;
        EXPECT_NE(message.find(GetParam().contains), std::string::npos) << message;
        // The message must fit on one line whatever the user typed, which is why a line break
        // inside a value has to be escaped before it is quoted.
        EXPECT_EQ(message.find_first_of("\r\n"), std::string::npos) << message;
    }
}

// With several required options absent the first is reported, so the empty line complains about
// --events. A following word that starts with two dashes is not taken as a value: "--events
// --denominator 10000" means --events has none. A single dash is different, since "--events -1"
// reads -1 as the value and refuses it as no whole number. An empty value after the equals sign
// counts as no value. --loss is refused without --follow-up, while --follow-up alone is accepted.
INSTANTIATE_TEST_SUITE_P(
    Missing, BadCommandLine,
    testing::Values(
        Bad{"", "--events is required", "whole numbers from 1 to 1000"},
        Bad{"--events 1 --error 1", "--denominator is required", "1 to 2147483647"},
        Bad{"--events 1 --denominator 10000", "--error, --relative-error or --person-time is required", "1 to 500"},
        Bad{"--events 1 --denominator 10000", "--error, --relative-error or --person-time is required",
            "--relative-error"},
        Bad{"--events 1 --denominator 10000 --relative-error", "--relative-error: needs a value", "0.1 to below 1000"},
        Bad{GOOD "--methods", "--methods: needs a value", "jeffreys and byar"},
        Bad{GOOD "--methods=", "--methods: needs a value", ""},
        Bad{GOOD "--analysis", "--analysis: needs a value", "midp, jeffreys or byar"},
        Bad{GOOD "--rate-band", "--rate-band: needs a value", "such as 0.8,1.2"},
        Bad{"--events 1 --denominator 10000 --follow-up 5", "--error, --relative-error or --person-time is required",
            ""},
        Bad{"--events 1 --denominator 10000 --person-time", "--person-time: needs a value", "1 to 1000000000000000"},
        Bad{GOOD "--follow-up", "--follow-up: needs a value", "above 0"},
        Bad{GOOD "--follow-up 5 --loss", "--loss: needs a value", "below 1"},
        Bad{GOOD "--loss 0.1", "--loss needs --follow-up", ""},
        Bad{"--events", "--events: needs a value", "from 1 to 1000"},
        Bad{"--events --denominator 10000 --error 1", "--events: needs a value", ""},
        Bad{"--events= --denominator 10000 --error 1", "--events: needs a value", ""},
        Bad{GOOD "--unit", "--unit: needs a value", "day, week, month or year"}));

// The same start of a line as GOOD, with a person-time where GOOD has an error. Appending either
// option to the other macro is what produces a line with two modes. The trailing blank matters
// here as well.
#define GOOD_T "--events 1 --denominator 10000 --person-time 38416 "

// The start expected for two or three of these options together, in whichever order they come.
// Repeating one and the same option is a different mistake with its own message: an option that
// takes a list advises commas, and one that takes a single value says to give it once.
#define TWO_MODES "--error, --relative-error, --person-time: give one of them, not more"

// The error, the error relative to the rate, or the person-time: one of them alone.
INSTANTIATE_TEST_SUITE_P(
    Modes, BadCommandLine,
    testing::Values(Bad{GOOD "--person-time 38416", TWO_MODES, "--person-time for the error a person-time gives"},
                    Bad{GOOD_T "--error 1", TWO_MODES, "--error or --relative-error for the person-time an error"},
                    Bad{GOOD "--relative-error 20", TWO_MODES, ""}, Bad{GOOD_T "--relative-error 20", TWO_MODES, ""},
                    Bad{GOOD_T "--relative-error 20 --error 1", TWO_MODES, ""},
                    Bad{"--events 1 --denominator 10000 --relative-error 20 --relative-error 10",
                        "--relative-error: given twice", "separated by commas"},
                    Bad{GOOD_T "--person-time 5", "--person-time: given twice", "separated by commas"},
                    Bad{GOOD_T "--follow-up 5 --follow-up 6", "--follow-up: given twice; give it once", ""},
                    Bad{GOOD_T "--follow-up 5 --loss 0.1 --loss=0.2", "--loss: given twice; give it once", ""}));

// Form is judged before range. A sign, a bare point, an exponent or a percent sign makes a value
// "not a plain decimal", while 0.000 is well formed and so "out of range". A person-time of
// 99999999999999999999 does not fit a signed 64-bit integer and must still be reported as out of
// range, not wrapped or called malformed. The limits are compared by value, so a loss of 1.0 is
// refused just like 1. A tiny follow-up above 0 can also be out of range, as the row with the long
// run of zeros shows.
INSTANTIATE_TEST_SUITE_P(
    PersonTimeAndFollowUp, BadCommandLine,
    testing::Values(
        Bad{"--events 1 --denominator 10000 --person-time 0", "--person-time: 0 is out of range",
            "whole numbers from 1 to 1000000000000000"},
        Bad{"--events 1 --denominator 10000 --person-time 1000000000000001",
            "--person-time: 1000000000000001 is out of range", ""},
        Bad{"--events 1 --denominator 10000 --person-time 99999999999999999999",
            "--person-time: 99999999999999999999 is out of range", ""},
        Bad{"--events 1 --denominator 10000 --person-time 1e6", "--person-time: 1e6 is not a whole number", ""},
        Bad{"--events 1 --denominator 10000 --person-time 38416.0", "--person-time: 38416.0 is not a whole number", ""},
        Bad{"--events 1 --denominator 10000 --person-time -5", "--person-time: -5 is not a whole number", ""},
        Bad{"--events 1 --denominator 10000 --person-time 5,,6", "--person-time: 5,,6 has an empty item", ""},
        Bad{"--events 1 --denominator 10000 --person-time 1,000,000", "--person-time: 1,000,000",
            "write the person-time as digits only, e.g. 1000000"},
        Bad{GOOD_T "--follow-up 0", "--follow-up: 0 is out of range", "a plain decimal above 0"},
        Bad{GOOD_T "--follow-up 0.000", "--follow-up: 0.000 is out of range", ""},
        Bad{GOOD_T "--follow-up -5", "--follow-up: -5 is not a plain decimal", ""},
        Bad{GOOD_T "--follow-up .5", "--follow-up: .5 is not a plain decimal", ""},
        Bad{GOOD_T "--follow-up 5.", "--follow-up: 5. is not a plain decimal", ""},
        Bad{GOOD_T "--follow-up 1e1", "--follow-up: 1e1 is not a plain decimal", ""},
        Bad{GOOD_T "--follow-up five", "--follow-up: five is not a plain decimal", ""},
        Bad{GOOD_T "--follow-up 5,10", "--follow-up: 5,10 is not one value", ""},
        Bad{GOOD_T "--follow-up 0.0000000000000000001", "--follow-up: 0.0000000000000000001 is out of range", ""},
        Bad{GOOD_T "--follow-up 5 --loss 1", "--loss: 1 is out of range", "from 0 to below 1"},
        Bad{GOOD_T "--follow-up 5 --loss 1.0", "--loss: 1.0 is out of range", ""},
        Bad{GOOD_T "--follow-up 5 --loss 10", "--loss: 10 is out of range", ""},
        Bad{GOOD_T "--follow-up 5 --loss 10%", "--loss: 10% is not a plain decimal", ""},
        Bad{GOOD_T "--follow-up 5 --loss -0.1", "--loss: -0.1 is not a plain decimal", ""},
        Bad{GOOD_T "--follow-up 5 --loss 0.1,0.2", "--loss: 0.1,0.2 is not one value", ""}));

// An item that cannot be read is quoted alone, so "1.0,2,x" blames x, but an empty item has
// nothing to quote and the whole list is shown: "1,,2 has an empty item". A trailing comma counts
// as an empty item too. Units, levels, formats and targets are matched as exact text: Day is not
// day, and 95.0 is not the level 95 although the numbers are equal.
INSTANTIATE_TEST_SUITE_P(
    Malformed, BadCommandLine,
    testing::Values(
        Bad{"--events x --denominator 10000 --error 1", "--events: x is not a whole number", "from 1 to 1000"},
        Bad{"--events 1.5 --denominator 10000 --error 1", "--events: 1.5 is not a whole number", ""},
        Bad{"--events -1 --denominator 10000 --error 1", "--events: -1 is not a whole number", ""},
        Bad{"--events +1 --denominator 10000 --error 1", "--events: +1 is not a whole number", ""},
        Bad{"--events 1,,2 --denominator 10000 --error 1", "--events: 1,,2 has an empty item", ""},
        Bad{"--events 1, --denominator 10000 --error 1", "--events: 1, has an empty item", ""},
        Bad{"--events 1 --denominator 1e4 --error 1", "--denominator: 1e4 is not a whole number", "digits only"},
        Bad{"--events 1 --denominator 0x10 --error 1", "--denominator: 0x10 is not a whole number", ""},
        Bad{"--events 1 --denominator 10000 --error one", "--error: one is not a whole number", "1 to 500"},
        Bad{GOOD "--design-effect .5", "--design-effect: .5 is not a plain decimal", "1.0 to 9.5"},
        Bad{GOOD "--design-effect 1.", "--design-effect: 1. is not a plain decimal", ""},
        Bad{GOOD "--design-effect 1e0", "--design-effect: 1e0 is not a plain decimal", ""},
        Bad{GOOD "--design-effect 1.0,2,x", "--design-effect: x is not a plain decimal", ""},
        Bad{GOOD "--unit days", "--unit: days is not a unit", "give day, week, month or year"},
        Bad{GOOD "--unit Day", "--unit: Day is not a unit", ""},
        Bad{GOOD "--level 97", "--level: 97 is not a level; give 90, 95 or 99", ""},
        Bad{GOOD "--level 95.0", "--level: 95.0 is not a level", ""},
        Bad{GOOD "--format xml", "--format: xml is not a format", "text, csv, json, paragraph or html"},
        Bad{GOOD "--target 85", "--target: 85 is not a target", "n, 80 or 90"}));

// Most rows sit one step outside a limit: 0 and 1001 for events from 1 to 1000, 2147483648 for a
// denominator that ends at 2147483647, 0.99 and 9.51 for a design effect from 1.0 to 9.5. In a
// list the item at fault is named and not its valid neighbour. The design effect 10 shows that the
// comparison must be numeric, since as text "10" sorts before "9.5".
INSTANTIATE_TEST_SUITE_P(
    OutOfRange, BadCommandLine,
    testing::Values(Bad{"--events 0 --denominator 10000 --error 1", "--events: 0 is out of range", "from 1 to 1000"},
                    Bad{"--events 1001 --denominator 10000 --error 1", "--events: 1001 is out of range", ""},
                    Bad{"--events 5,99999999999999999999 --denominator 10000 --error 1",
                        "--events: 99999999999999999999 is out of range", ""},
                    Bad{"--events 1 --denominator 0 --error 1", "--denominator: 0 is out of range", ""},
                    Bad{"--events 1 --denominator 2147483648 --error 1", "--denominator: 2147483648 is out of range",
                        ""},
                    Bad{"--events 1 --denominator 10000 --error 0", "--error: 0 is out of range", ""},
                    Bad{"--events 1 --denominator 10000 --error 501", "--error: 501 is out of range", ""},
                    Bad{GOOD "--design-effect 0.99", "--design-effect: 0.99 is out of range", "1.0 to 9.5"},
                    Bad{GOOD "--design-effect 9.51", "--design-effect: 9.51 is out of range", ""},
                    Bad{GOOD "--design-effect 2.0,10", "--design-effect: 10 is out of range", ""}));

// The lower limit of 0.1 is included and the upper limit of 1000 is not. Both are tested with long
// fractions: 0.099999999999999999 must be refused although it differs from 0.1 only far behind the
// point. Trailing zeros do not change a value, so 1000.000 is refused like 1000. In "20,5000" only
// 5000 is blamed. The percent sign is not part of the value, and the message answers it with
// examples to copy.
INSTANTIATE_TEST_SUITE_P(
    RelativeError, BadCommandLine,
    testing::Values(
        Bad{"--events 1 --denominator 10000 --relative-error 0", "--relative-error: 0 is out of range",
            "percentages of the rate from 0.1 to below 1000"},
        Bad{"--events 1 --denominator 10000 --relative-error 0.09", "--relative-error: 0.09 is out of range", ""},
        Bad{"--events 1 --denominator 10000 --relative-error 0.099999999999999999",
            "--relative-error: 0.099999999999999999 is out of range", ""},
        Bad{"--events 1 --denominator 10000 --relative-error 1000", "--relative-error: 1000 is out of range", ""},
        Bad{"--events 1 --denominator 10000 --relative-error 1000.000", "--relative-error: 1000.000 is out of range",
            ""},
        Bad{"--events 1 --denominator 10000 --relative-error 20,5000", "--relative-error: 5000 is out of range", ""},
        Bad{"--events 1 --denominator 10000 --relative-error 20%", "--relative-error: 20% is not a plain decimal",
            "such as 20 or 12.5"},
        Bad{"--events 1 --denominator 10000 --relative-error .5", "--relative-error: .5 is not a plain decimal", ""},
        Bad{"--events 1 --denominator 10000 --relative-error 5.", "--relative-error: 5. is not a plain decimal", ""},
        Bad{"--events 1 --denominator 10000 --relative-error 1e1", "--relative-error: 1e1 is not a plain decimal", ""},
        Bad{"--events 1 --denominator 10000 --relative-error -20", "--relative-error: -20 is not a plain decimal", ""},
        Bad{"--events 1 --denominator 10000 --relative-error 20,,10", "--relative-error: 20,,10 has an empty item",
            ""}));

// Interval names are matched exactly, so Exact and mid-p are refused. A repeat is found wherever
// it stands in the list, as in "normal,score,byar,normal", and not only between neighbours.
// --analysis takes one name and does not split at commas, so "exact,score" is quoted whole as an
// unknown name. Whether the analysis is among the methods can be judged only after both options
// are read, and therefore the rows give them in both orders.
INSTANTIATE_TEST_SUITE_P(
    Intervals, BadCommandLine,
    testing::Values(Bad{GOOD "--methods Exact", "--methods: Exact is not an interval",
                        "give normal, score, exact, midp, jeffreys and byar"},
                    Bad{GOOD "--methods mid-p", "--methods: mid-p is not an interval", ""},
                    Bad{GOOD "--methods wald,exact", "--methods: wald is not an interval", ""},
                    Bad{GOOD "--methods exact,exact", "--methods: exact is given twice", ""},
                    Bad{GOOD "--methods normal,score,byar,normal", "--methods: normal is given twice", ""},
                    Bad{GOOD "--methods normal,", "--methods: normal, has an empty item", ""},
                    Bad{GOOD "--methods normal --methods score", "--methods: given twice", "separated by commas"},
                    Bad{GOOD "--analysis wald", "--analysis: wald is not an interval",
                        "give normal, score, exact, midp, jeffreys or byar"},
                    Bad{GOOD "--analysis exact,score", "--analysis: exact,score is not an interval", ""},
                    Bad{GOOD "--analysis exact --analysis score", "--analysis: given twice; give it once", ""},
                    // The analysis interval is planned too.
                    Bad{GOOD "--methods score,midp --analysis exact", "--analysis: exact is not among --methods",
                        "list it there too"},
                    Bad{GOOD "--analysis jeffreys --methods byar", "--analysis: jeffreys is not among --methods", ""},
                    Bad{GOOD_T "--methods normal --analysis score", "--analysis: score is not among --methods", ""}));

// The pair must rise strictly by value: "1.0,01.00" differs as text but is equal as numbers, so it
// is refused. A fault in one factor quotes that factor, and a fault of the pair quotes the whole
// text. An empty item is reported ahead of a wrong count, since "0.5,,2" splits into three items
// and still gets the message about the empty one. The factor 10.000000000000000001 must be
// refused, though as a double it would round to 10 and pass, so the check has to keep all
// decimals.
INSTANTIATE_TEST_SUITE_P(
    RateBand, BadCommandLine,
    testing::Values(
        Bad{GOOD "--rate-band 1.2,0.8", "--rate-band: 1.2,0.8 is not a lower factor than a higher one",
            "give two factors of the assumed rate above 0 up to 10, such as 0.8,1.2"},
        Bad{GOOD "--rate-band 1,1", "--rate-band: 1,1 is not a lower factor than a higher one", ""},
        Bad{GOOD "--rate-band 1.0,01.00", "--rate-band: 1.0,01.00 is not a lower factor than a higher one", ""},
        Bad{GOOD "--rate-band 0,1", "--rate-band: 0 is out of range", "above 0 up to 10"},
        Bad{GOOD "--rate-band 0.000,1", "--rate-band: 0.000 is out of range", ""},
        Bad{GOOD "--rate-band 0.5,10.000000000000000001", "--rate-band: 10.000000000000000001 is out of range", ""},
        Bad{GOOD "--rate-band 0.5,11", "--rate-band: 11 is out of range", ""},
        Bad{GOOD "--rate-band 0.5", "--rate-band: 0.5 is not two factors", ""},
        Bad{GOOD "--rate-band 0.5,1,2", "--rate-band: 0.5,1,2 is not two factors", ""},
        Bad{GOOD "--rate-band 0.5,,2", "--rate-band: 0.5,,2 has an empty item", ""},
        Bad{GOOD "--rate-band 0.5,1e1", "--rate-band: 1e1 is not a plain decimal", ""},
        Bad{GOOD "--rate-band -1,2", "--rate-band: -1 is not a plain decimal", ""},
        Bad{GOOD "--rate-band 80%,120%", "--rate-band: 80% is not a plain decimal", ""},
        Bad{GOOD "--rate-band 0.8,1.2 --rate-band 0.5,2", "--rate-band: given twice", ""}));

// Thousands separators are refused with the number as it should be written.
INSTANTIATE_TEST_SUITE_P(
    Thousands, BadCommandLine,
    testing::Values(Bad{"--events 1 --denominator 10,000 --error 1", "--denominator: 10,000",
                        "write the denominator as digits only, e.g. 10000"},
                    Bad{"--events 1 --denominator 1,000,000 --error 1", "--denominator: 1,000,000", "e.g. 1000000"},
                    Bad{"--events 1 --denominator 2,050 --error 1", "--denominator: 2,050", "e.g. 2050"}));

// Option names must be complete and in lower case: --event is not taken as short for --events. Two
// dashes alone do not end the options but count as an unknown one, while a single dash is a stray
// argument. The name is quoted without its value, so --bogus=3 is reported as --bogus. An option
// takes just the one word after it, which makes the 2 in "--events 1 2" stray. --help does not
// hide other mistakes: a bad value, a repeat or a stray word next to it is still refused.
INSTANTIATE_TEST_SUITE_P(
    Options, BadCommandLine,
    testing::Values(Bad{GOOD "--bogus", "--bogus: no such option", "--events, --denominator"},
                    Bad{GOOD "--bogus=3", "--bogus: no such option", ""},
                    Bad{GOOD "--Events 1", "--Events: no such option", ""}, Bad{GOOD "-e 1", "-e: no such option", ""},
                    Bad{GOOD "--", "--: no such option", ""}, Bad{GOOD "--event 1", "--event: no such option", ""},
                    Bad{GOOD "--events 2", "--events: given twice", "separated by commas"},
                    Bad{GOOD "--unit day --unit week", "--unit: given twice", ""},
                    Bad{"--help --help", "--help: given twice", ""}, Bad{"--help=yes", "--help: takes no value", ""},
                    Bad{"--version=1", "--version: takes no value", ""},
                    Bad{"--help --events 0", "--events: 0 is out of range", ""},
                    Bad{GOOD "5", "5: unexpected argument", "--events 5"}, Bad{GOOD "-", "-: unexpected argument", ""},
                    Bad{"--help extra", "extra: unexpected argument", ""},
                    Bad{"--events 1 2 --denominator 10000 --error 1", "2: unexpected argument", ""}));

// Covers how the user's own text is quoted back. Printing it raw could break the one-line message
// or flood the terminal, so a control byte is shown as \x and two hex digits, and a long value
// ends in three dots.
TEST(ArgumentMessages, EscapeControlBytesAndShortenLongValues)
{
    // Each pair holds the words and the start of the message, given as separate strings so that a
    // value can hold any byte. The 100 letters are cut to 40 bytes. The last line lacks a
    // denominator and an error as well, yet the stray empty word is what gets reported, so
    // mistakes in the words come ahead of the check for required options. It is shown as a pair of
    // quotes because nothing else would be visible.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--unit", "da\ny"}, "--unit: da\\x0Ay is not a unit"},
        {{"--unit", "a\rb\tc\x7F"}, "--unit: a\\x0Db\\x09c\\x7F is not a unit"},
        {{"--format", std::string(100, 'x')}, "--format: " + std::string(40, 'x') + "... is not a format"},
        // Cut before a character, not through it: 39 bytes, then the 2-byte "±".
        {{"--format", std::string(39, 'x') + "\xC2\xB1" + "yz"}, "--format: " + std::string(39, 'x') + "..."},
        {{"--bogus\n"}, "--bogus\\x0A: no such option"},
        {{"--events", "1", ""}, "\"\": unexpected argument"},
    };
    for (const auto &[line, start] : cases) {
        try {
            cli::readArguments(line);
            // Adds a failure without leaving the loop, so the remaining cases still run. The
            // expected start is printed to tell which case it was.
            ADD_FAILURE() << start << ": accepted";
        } catch (const cli::ArgumentError &e) {
            EXPECT_TRUE(std::string(e.what()).starts_with(start)) << e.what();
        }
    }
}

// The limit applies to the product of the list lengths, not to any single list. Each list here is
// well within its own range, so only the combination can be refused.
TEST(ArgumentLists, CombineToAtMostTheLimit)
{
    // 100 events and 100 denominators make 10000 plans, one more denominator too many.
    std::string events, denominators;
    for (int i = 1; i <= 100; ++i) {
        // The comma goes before every item but the first. A leading or trailing one would make an
        // empty item, and the line would be refused for that reason instead of the limit.
        if (i > 1) {
            events += ',';
            denominators += ',';
        }
        events += std::to_string(i);
        // The denominators run from 1001 to 1100. No group after a comma starts with 0, so the
        // list cannot be taken for one number with thousands separators, as 2,050 would be.
        denominators += std::to_string(1000 + i);
    }
    const Request at =
        cli::readArguments(std::vector<std::string>{"--events", events, "--denominator", denominators, "--error", "1"});
    // Exactly the limit must still be accepted: 100 * 100 = 10000. The single error leaves the
    // product unchanged.
    EXPECT_EQ(at.events.size() * at.denominators.size(), cli::kMaxPlans);

    try {
        // The added 7 is a valid denominator, so nothing but the count is wrong: 100 * 101 =
        // 10100.
        cli::readArguments(
            std::vector<std::string>{"--events", events, "--denominator", denominators + ",7", "--error", "1"});
        ADD_FAILURE() << "10100 plans accepted";
    } catch (const cli::ArgumentError &e) {
        // The message starts with the options whose lists are multiplied, and it names the one in
        // use among error, relative error and person-time. That is why the three refusals here
        // expect different starts.
        EXPECT_TRUE(std::string(e.what()).starts_with("--events, --denominator, --error, --design-effect:"))
            << e.what();
    }
    // Relative errors and person-times count as the errors do.
    try {
        // The lists that were just accepted with one error are doubled by two relative errors: 100
        // * 100 * 2 = 20000.
        cli::readArguments(
            std::vector<std::string>{"--events", events, "--denominator", denominators, "--relative-error", "1,2"});
        ADD_FAILURE() << "20000 plans accepted";
    } catch (const cli::ArgumentError &e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("--events, --denominator, --relative-error, --design-effect:"))
            << e.what();
    }
    try {
        // The same doubling by two person-times, so a count that looked at the errors alone would
        // see none here and let the line through.
        cli::readArguments(
            std::vector<std::string>{"--events", events, "--denominator", denominators, "--person-time", "1,2"});
        ADD_FAILURE() << "20000 plans accepted";
    } catch (const cli::ArgumentError &e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("--events, --denominator, --person-time, --design-effect:"))
            << e.what();
    }
}

} // namespace
