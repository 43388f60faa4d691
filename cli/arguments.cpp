/*
 * Turns the words of a command line into a Request, or throws ArgumentError with a message for the
 * user. The option table drives the work: readArguments looks each word up there, pairs it with
 * its value and passes both to apply, which picks the parser for that option and stores the result
 * in the Request. The parsers split, check and convert the text, and they refuse bad input by
 * throwing, so no parser returns a partial result. Rules that involve several options are checked
 * after the last word has been read, which lets the options come in any order. --help and
 * --version return before those rules.
 */
#include "cli/arguments.h"

#include "calc/planning.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

namespace cli {

namespace {

// The numeric value of an Id is an index, both into kOptions and into the seen flags of
// readArguments, so the order here must match the order of the table.
enum class Id {
    Events,
    Denominator,
    Unit,
    Error,
    RelativeError,
    PersonTime,
    DesignEffect,
    FollowUp,
    Loss,
    Level,
    Analysis,
    Methods,
    RateBand,
    Target,
    Format,
    Help,
    Version
};

// An empty accepts also makes readArguments refuse a value for the option. Otherwise the text
// completes messages after "give" or "needs a value:", so it has to read as a phrase that can
// follow them.
struct Option {
    Id id;
    std::string_view name;
    std::string_view accepts; // empty for the options that take no value
};

constexpr std::array<Option, 17> kOptions{{
    {Id::Events, "--events", "whole numbers from 1 to 1000, separated by commas"},
    {Id::Denominator, "--denominator", "whole numbers from 1 to 2147483647, digits only, separated by commas"},
    {Id::Unit, "--unit", "day, week, month or year"},
    {Id::Error, "--error", "whole numbers from 1 to 500, separated by commas"},
    {Id::RelativeError, "--relative-error",
     "percentages of the rate from 0.1 to below 1000 such as 20 or 12.5, separated by commas"},
    {Id::PersonTime, "--person-time", "whole numbers from 1 to 1000000000000000, digits only, separated by commas"},
    {Id::DesignEffect, "--design-effect", "decimals from 1.0 to 9.5 such as 1.23, separated by commas"},
    {Id::FollowUp, "--follow-up",
     "a plain decimal above 0 such as 5 or 2.5: the mean follow-up per person "
     "in the unit of time"},
    {Id::Loss, "--loss", "a plain decimal from 0 to below 1 such as 0.1: the share of the follow-up lost"},
    {Id::Level, "--level", "90, 95 or 99"},
    {Id::Analysis, "--analysis", "normal, score, exact, midp, jeffreys or byar"},
    {Id::Methods, "--methods", "normal, score, exact, midp, jeffreys and byar, separated by commas"},
    {Id::RateBand, "--rate-band", "two factors of the assumed rate above 0 up to 10, such as 0.8,1.2"},
    {Id::Target, "--target", "n, 80 or 90"},
    {Id::Format, "--format", "text, csv, json, paragraph or html"},
    {Id::Help, "--help", ""},
    {Id::Version, "--version", ""},
}};

// option(Id) indexes the table without searching, so a row out of place would return the wrong
// option. This stops the build instead.
static_assert(
    [] {
        for (std::size_t i = 0; i < kOptions.size(); ++i)
            if (kOptions[i].id != static_cast<Id>(i))
                return false;
        return true;
    }(),
    "an option's place in the table is its Id");

// The limits are typed by hand in the accepts texts, while the parsers use the core's constants. A
// changed constant fails here until the texts are brought into line.
static_assert(calc::kPlanEventsMax == 1000 && calc::kPlanErrorMax == 500
                  && calc::kPersonTimeMax == 1'000'000'000'000'000,
              "the ranges in the messages and the help follow the core's");

constexpr std::array<std::string_view, 4> kUnits{"day", "week", "month", "year"};

// The user's text as it may appear in a one-line message: short, with
// every control byte escaped. UTF-8 passes through, cut only between characters.
std::string shown(std::string_view text)
{
    // Quotes make an empty text visible, where a message would otherwise begin with a gap.
    if (text.empty())
        return "\"\"";
    constexpr std::size_t kLongest = 40;
    bool cut = false;
    // text[end] is the first byte to be dropped. If it is a UTF-8 continuation byte (10xxxxxx),
    // the cut would split a character, so end moves back to that character's lead byte. With a
    // two-byte character at bytes 39 and 40, end goes from 40 to 39 and the whole character is
    // dropped.
    if (text.size() > kLongest) {
        std::size_t end = kLongest;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        text = text.substr(0, end);
        cut = true;
    }
    std::string out;
    for (const char c : text) {
        // Where char is signed, the bytes of a UTF-8 character are negative and would pass the u <
        // 0x20 test, so they would be escaped as control bytes.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            // The escape takes four characters and a terminator, as in \x0A for a line feed.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            out += hex;
        } else {
            out += c;
        }
    }
    return cut ? out + "..." : out;
}

[[noreturn]] void refuse(const Option &option, std::string_view reason)
{
    throw ArgumentError(std::string(option.name) + ": " + std::string(reason));
}

// For --events 0 the message reads "--events: 0 is out of range; give whole numbers from 1 to
// 1000, separated by commas".
[[noreturn]] void refuseValue(const Option &option, std::string_view value, std::string_view what)
{
    refuse(option, shown(value) + " " + std::string(what) + "; give " + std::string(option.accepts));
}

// Splits at commas without copying: the items are views into the caller's text and are valid only
// as long as it is. The result holds at least one item, and "", "5," and "5,,6" are all refused.
std::vector<std::string_view> items(const Option &option, std::string_view value)
{
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = value.find(',', start);
        const std::string_view item = value.substr(start, comma == std::string_view::npos ? comma : comma - start);
        if (item.empty())
            refuseValue(option, value, "has an empty item");
        out.push_back(item);
        if (comma == std::string_view::npos)
            return out;
        // After a trailing comma, start equals value.size(). That is still a valid position for
        // substr, which gives an empty item, and the next pass refuses it.
        start = comma + 1;
    }
}

// False for an empty text, and for signs, blanks and points, so callers need no separate test for
// those.
bool allDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Needs digits on both sides of a point: "5" and "0.5" pass, while "5.", ".5", "1.2.3" and "1e3"
// fail. A second point ends up in the part after the first, where allDigits rejects it.
bool plainDecimal(std::string_view text)
{
    const std::size_t point = text.find('.');
    return allDigits(text.substr(0, point)) && (point == std::string_view::npos || allDigits(text.substr(point + 1)));
}

// Reads a list of numbers from 1 to max. Whole is the stored type; the range test is done in 64
// bits whatever Whole is.
template <typename Whole = std::int32_t>
std::vector<Whole> wholeNumbers(const Option &option, std::string_view value, Whole max)
{
    std::vector<Whole> out;
    for (std::string_view item : items(option, value)) {
        if (!allDigits(item))
            refuseValue(option, item, "is not a whole number");
        // Leading zeros go first so that the length test counts only digits that matter:
        // "00000000000000000005" is 5, not too long. For "000" find_first_not_of gives npos, min
        // turns that into the size, and the empty rest leaves number at 0, which is refused as
        // below 1.
        const std::string_view significant = item.substr(std::min(item.find_first_not_of('0'), item.size()));
        // At most 16 digits reach from_chars, and 9999999999999999 fits in an int64, so the
        // conversion cannot overflow.
        std::int64_t number = 0;
        // Seventeen digits or more are past any maximum here (10^15 at most).
        if (significant.size() > 16
            || (!significant.empty()
                && std::from_chars(significant.data(), significant.data() + significant.size(), number).ec
                       != std::errc{})
            || number < 1 || number > max)
            refuseValue(option, item, "is out of range");
        // Narrowing loses nothing, because number is already known to lie between 1 and max.
        out.push_back(static_cast<Whole>(number));
    }
    return out;
}

// "10,000" or "1,000,000": a number with thousands separators rather than a
// list, since no list item is written with a leading zero.
bool groupedThousands(std::string_view value)
{
    // The leading group must have one to three digits, as in "1,000" or "100,000".
    const std::size_t first = value.find(',');
    if (first == std::string_view::npos || first == 0 || first > 3 || !allDigits(value.substr(0, first)))
        return false;
    bool leadingZero = false;
    // Each pass takes one comma and three digits, four characters in all. For "10,000" at is 2,
    // the group is "000", and the next at is 6, the end, so the result is true. "100,200" has the
    // right shape but no group with a leading zero, so it stays a list of two numbers. "10,0000"
    // fails at 6, where a comma should be.
    for (std::size_t at = first; at < value.size(); at += 4) {
        if (value[at] != ',' || value.size() < at + 4 || !allDigits(value.substr(at + 1, 3)))
            return false;
        leadingZero = leadingZero || value[at + 1] == '0';
    }
    return leadingZero;
}

// `what` is "denominator" or "person-time".
void refuseGroupedThousands(const Option &option, std::string_view value, std::string_view what)
{
    if (groupedThousands(value)) {
        std::string digits(value);
        std::erase(digits, ',');
        refuse(option, shown(value) + ": write the " + std::string(what) + " as digits only, e.g. " + shown(digits)
                           + " (a comma separates one " + std::string(what) + " from the next)");
    }
}

// The grouping test has to come before the split. "1,050" would otherwise be read as the two
// denominators 1 and 50, with no error.
std::vector<std::int32_t> denominators(const Option &option, std::string_view value)
{
    refuseGroupedThousands(option, value, "denominator");
    return wholeNumbers(option, value, std::numeric_limits<std::int32_t>::max());
}

// Needs 64 bits, since the maximum of 10^15 is far beyond an int32.
std::vector<std::int64_t> personTimes(const Option &option, std::string_view value)
{
    refuseGroupedThousands(option, value, "person-time");
    return wholeNumbers<std::int64_t>(option, value, calc::kPersonTimeMax);
}

// The text with its integer part's leading zeros dropped: "01.50" -> "1.50".
std::string withoutLeadingZeros(std::string_view text)
{
    // One zero is kept when the integer part is all zeros: "000.5" becomes "0.5" and "00" becomes
    // "0". decimalBelow depends on this form.
    const std::size_t firstNonZero = text.find_first_not_of('0');
    if (firstNonZero == std::string_view::npos || text[firstNonZero] == '.')
        return std::string(1, '0').append(text.substr(std::min(firstNonZero, text.size())));
    return std::string(text.substr(firstNonZero));
}

// One plain decimal, less leading zeros, that `check` takes.
std::string checkedDecimal(const Option &option, std::string_view item, double (*check)(std::string_view))
{
    // The form is tested before check runs, so a failure in check can be reported as a range
    // error.
    if (!plainDecimal(item))
        refuseValue(option, item, "is not a plain decimal");
    std::string text = withoutLeadingZeros(item);
    // Only whether check throws matters here. Its double is discarded and the text is returned, so
    // no digit is lost to rounding.
    try {
        check(text);
    } catch (const std::invalid_argument &) {
        refuseValue(option, item, "is out of range");
    }
    return text;
}

// Design effects or relative errors: a list of such decimals.
std::vector<std::string> decimals(const Option &option, std::string_view value, double (*check)(std::string_view))
{
    std::vector<std::string> out;
    for (std::string_view item : items(option, value))
        out.push_back(checkedDecimal(option, item, check));
    return out;
}

calc::Method method(const Option &option, std::string_view value)
{
    const auto found = calc::methodFromName(value);
    if (!found)
        refuseValue(option, value, "is not an interval");
    return *found;
}

// Keeps the order given, which matters because readArguments may take the first entry as the
// analysis interval.
std::vector<calc::Method> methods(const Option &option, std::string_view value)
{
    std::vector<calc::Method> out;
    for (std::string_view item : items(option, value)) {
        const calc::Method m = method(option, item);
        if (std::find(out.begin(), out.end(), m) != out.end())
            refuseValue(option, item, "is given twice");
        out.push_back(m);
    }
    return out;
}

// a < b for plain decimals without leading zeros, exactly: "1" < "1.000000000000000001".
bool decimalBelow(const std::string &a, const std::string &b)
{
    // Without leading zeros, the longer integer part is the larger number: for "9.5" and "10" the
    // lengths are 1 and 2, so the first is below. A text with no point counts as all integer part.
    const std::size_t pointA = std::min(a.find('.'), a.size()), pointB = std::min(b.find('.'), b.size());
    if (pointA != pointB)
        return pointA < pointB;
    std::string fa = a.substr(std::min(pointA + 1, a.size())), fb = b.substr(std::min(pointB + 1, b.size()));
    // Padding the fractions to one length makes string order equal to numeric order. "1.2" and
    // "1.15" become "120" and "115", so 1.2 is not below 1.15, and "1" and "1.0" both become "10"
    // and compare as equal.
    fa.resize(std::max(fa.size(), fb.size()), '0');
    fb.resize(fa.size(), '0');
    return a.substr(0, pointA) + fa < b.substr(0, pointB) + fb;
}

// Each factor is checked on its own before the two are compared. Equal factors are refused as
// well, even when written differently, such as "1,1.0".
std::array<std::string, 2> rateBand(const Option &option, std::string_view value)
{
    const std::vector<std::string_view> factors = items(option, value);
    if (factors.size() != 2)
        refuseValue(option, value, "is not two factors");
    std::array<std::string, 2> out;
    for (std::size_t i = 0; i < 2; ++i)
        out[i] = checkedDecimal(option, factors[i], calc::planningBandFactor);
    if (!decimalBelow(out[0], out[1]))
        refuseValue(option, value, "is not a lower factor than a higher one");
    return out;
}

// A follow-up or a loss: one plain decimal, checked by the core.
std::string decimal(const Option &option, std::string_view value, double (*check)(std::string_view))
{
    // Tested first so that "5,6" is reported as more than one value and not as a malformed
    // decimal.
    if (value.find(',') != std::string_view::npos)
        refuseValue(option, value, "is not one value");
    return checkedDecimal(option, value, check);
}

// Returns the position of the exact match. Callers use it to index a second array, so both arrays
// must list their entries in the same order.
template <typename Choices>
std::size_t choice(const Option &option, std::string_view value, const Choices &choices, std::string_view what)
{
    const auto found = std::find(choices.begin(), choices.end(), value);
    if (found == choices.end())
        refuseValue(option, value, what);
    return static_cast<std::size_t>(found - choices.begin());
}

void apply(Request &request, const Option &option, std::string_view value)
{
    switch (option.id) {
    case Id::Events: request.events = wholeNumbers(option, value, calc::kPlanEventsMax); break;
    case Id::Denominator: request.denominators = denominators(option, value); break;
    case Id::Unit: request.unit = kUnits[choice(option, value, kUnits, "is not a unit")]; break;
    case Id::Error: request.errors = wholeNumbers(option, value, calc::kPlanErrorMax); break;
    case Id::PersonTime: request.personTimes = personTimes(option, value); break;
    case Id::DesignEffect: request.designEffects = decimals(option, value, calc::planningDesignEffect); break;
    case Id::FollowUp:
        // --follow-up and --loss fill two fields of one object, and either may come first. Calling
        // emplace again for the second option would wipe out what the first one stored.
        if (!request.followUp)
            request.followUp.emplace();
        request.followUp->followUp = decimal(option, value, calc::planningFollowUp);
        break;
    case Id::Loss:
        if (!request.followUp)
            request.followUp.emplace();
        request.followUp->loss = decimal(option, value, calc::planningLoss);
        break;
    case Id::Level:
        // Pairs by position: "95" is at index 1, so kLevels[1] is taken. kLevels must stay in the
        // order 90, 95, 99.
        request.level =
            calc::kLevels[choice(option, value, std::array<std::string_view, 3>{"90", "95", "99"}, "is not a level")];
        break;
    case Id::RelativeError: request.relativeErrors = decimals(option, value, calc::planningRelativeError); break;
    case Id::Analysis: request.analysis = method(option, value); break;
    case Id::Methods: request.methods = methods(option, value); break;
    case Id::RateBand: request.rateBand = rateBand(option, value); break;
    case Id::Target:
        request.target = std::array{text::Target::PlanningN, text::Target::Chance80, text::Target::Chance90}[choice(
            option, value, std::array<std::string_view, 3>{"n", "80", "90"}, "is not a target")];
        break;
    case Id::Format:
        request.format = std::array{Format::Text, Format::Csv, Format::Json, Format::Paragraph, Format::Html}[choice(
            option, value, std::array<std::string_view, 5>{"text", "csv", "json", "paragraph", "html"},
            "is not a format")];
        break;
    case Id::Help: request.help = true; break;
    case Id::Version: request.version = true; break;
    }
}

// Matches whole names only, dashes included, so abbreviations are not found. The pointer refers to
// the constant table and stays valid; it is null for an unknown name.
const Option *find(std::string_view name)
{
    const auto found = std::find_if(kOptions.begin(), kOptions.end(), [&](const Option &o) { return o.name == name; });
    return found == kOptions.end() ? nullptr : &*found;
}

std::string optionList()
{
    std::string out;
    for (const Option &option : kOptions)
        out += (out.empty() ? "" : ", ") + std::string(option.name);
    return out;
}

const Option &option(Id id)
{
    return kOptions[static_cast<std::size_t>(id)];
}

} // namespace

Request readArguments(std::span<const std::string> words)
{
    Request request;
    // One flag for each option, indexed by Id. It records what the user actually typed, which the
    // Request alone cannot show for fields that have defaults.
    std::array<bool, kOptions.size()> seen{};

    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = words[i];
        if (!word.starts_with('-') || word == "-")
            throw ArgumentError(shown(word) + ": unexpected argument; each value follows its option, as in --events 5");

        // Only the first "=" separates name and value. With none, substr takes the whole word as
        // the name.
        const std::size_t equals = word.find('=');
        const std::string_view name = word.substr(0, equals);
        const Option *found = name.starts_with("--") ? find(name) : nullptr;
        if (!found)
            throw ArgumentError(shown(name) + ": no such option; the options are " + optionList());
        const Option &opt = *found;

        // Keeps "--events=" (a value that is empty) apart from "--events" (no value yet). Only the
        // second may take the next word.
        std::optional<std::string_view> value;
        if (equals != std::string_view::npos)
            value = word.substr(equals + 1);
        // When the value is a word of its own, i moves past it so that the loop does not read it
        // as an option. "--events -5" therefore takes "-5" as the value, and wholeNumbers refuses
        // it.
        if (opt.accepts.empty()) {
            if (value)
                refuse(opt, "takes no value");
        } else if (!value) {
            // A value never starts with "--", so that is the next option and this one's value is missing.
            if (i + 1 < words.size() && !std::string_view(words[i + 1]).starts_with("--"))
                value = words[++i];
        }
        if (!opt.accepts.empty() && (!value || value->empty()))
            refuse(opt, "needs a value: " + std::string(opt.accepts));

        // Checked before apply, so a repeated option is an error and never overwrites the first
        // value.
        bool &given = seen[static_cast<std::size_t>(opt.id)];
        if (given)
            refuse(opt, opt.accepts.find(',') != std::string_view::npos
                            ? "given twice; give it once, with its values separated by commas"
                            : "given twice; give it once");
        given = true;
        apply(request, opt, value.value_or(""));
    }

    // Comes after the loop, so a bad word is reported even next to --help, while required options
    // may be missing.
    if (request.help || request.version)
        return request;

    const auto given = [&](Id id) { return seen[static_cast<std::size_t>(id)]; };
    for (const Id id : {Id::Events, Id::Denominator})
        if (!given(id))
            throw ArgumentError(std::string(option(id).name) + " is required; give " + std::string(option(id).accepts)
                                + " (see --help)");
    // The three options ask different questions, and a run answers exactly one, so zero and more
    // than one both fail.
    const int questions = int(given(Id::Error)) + int(given(Id::RelativeError)) + int(given(Id::PersonTime));
    if (questions == 0)
        throw ArgumentError("--error, --relative-error or --person-time is required; give --error for the "
                            "person-time an error "
                            "needs ("
                            + std::string(option(Id::Error).accepts)
                            + ") or --relative-error for one relative to the rate, or --person-time for the "
                              "error a person-time gives (see --help)");
    if (questions > 1)
        throw ArgumentError("--error, --relative-error, --person-time: give one of them, not more: --error or "
                            "--relative-error for the person-time an error needs, --person-time for the error a "
                            "person-time gives");
    // The analysis interval is planned too: exact when listed, else the first listed.
    const bool listed =
        std::find(request.methods.begin(), request.methods.end(), request.analysis) != request.methods.end();
    // Only an analysis the user typed can conflict with --methods. One left at its default is
    // replaced below instead: with --methods byar,score and a default that is not listed, the
    // analysis becomes byar.
    if (given(Id::Analysis) && !listed)
        throw ArgumentError("--analysis: " + std::string(calc::methodName(request.analysis))
                            + " is not among --methods; list it there too");
    if (!listed)
        request.analysis = request.methods.front();
    // Tests the typed option and not request.followUp, because --loss alone has already created
    // that object.
    if (given(Id::Loss) && !given(Id::FollowUp))
        throw ArgumentError("--loss needs --follow-up, the mean follow-up per person, to count persons "
                            "(see --help)");

    const std::vector<std::size_t> sizes{request.events.size(), request.denominators.size(),
                                         request.errors.size() + request.relativeErrors.size()
                                             + request.personTimes.size(),
                                         request.designEffects.size()};
    // Counts the combinations with a ceiling of kMaxPlans + 1, which is enough to know the limit
    // is passed. No product exceeds (kMaxPlans + 1) * kMaxPlans, so long lists cannot wrap the
    // count round to a small number. If the limit were 100, 60 events and 50 denominators would
    // give 3000, stored as 101, and a further list of 3 would leave it at 101.
    std::size_t plans = 1;
    for (const std::size_t size : sizes)
        plans = size > kMaxPlans ? kMaxPlans + 1 : std::min(plans * size, kMaxPlans + 1);
    if (plans > kMaxPlans)
        throw ArgumentError("--events, --denominator, "
                            + std::string(given(Id::Error)           ? "--error"
                                          : given(Id::RelativeError) ? "--relative-error"
                                                                     : "--person-time")
                            + ", --design-effect: their lists combine to more than " + std::to_string(kMaxPlans)
                            + " plans; give shorter lists");
    if (request.format == Format::Html && plans > 1)
        throw ArgumentError("--format html: the document is for one plan; give one value to --events, "
                            "--denominator, "
                            + std::string(given(Id::Error)           ? "--error"
                                          : given(Id::RelativeError) ? "--relative-error"
                                                                     : "--person-time")
                            + " and --design-effect");
    return request;
}

} // namespace cli
