// readArguments on any command line: a request or an ArgumentError, nothing
// else; the error one line that names what it refuses; the request within
// the core's domain, and read back the same from the words that state it.
//
// Input: the words, separated by NUL bytes, so that a word may hold any
// other byte, line ends included.
#include "calc/planning.h"
#include "cli/arguments.h"
#include "models.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Splits raw bytes into command-line words and holds cli::readArguments to its contract for them.
// A refusal ends the run once its message has been checked. An accepted request goes to check,
// which compares its fields with the limits and parsers of calc, then has canonical write it as
// words again for a second reading. A broken property goes to fuzz::fail, which aborts, so later
// checks can rely on earlier ones. No state is kept between runs.
template <typename T>
std::string joined(const std::vector<T> &values)
{
    std::string out;
    for (const T &value : values) {
        // Looking at out instead of an index works because no element is an empty string: check
        // has passed the design effects through jsonDecimal before canonical runs. {2, 5} gives
        // "2,5".
        if (!out.empty())
            out += ',';
        // The branch must be chosen at compile time, since std::to_string has no overload for
        // std::string.
        if constexpr (std::is_same_v<T, std::string>)
            out += value;
        else
            out += std::to_string(value);
    }
    return out;
}

// The words that state the request, each option once, in another order than usual.
std::vector<std::string> canonical(const cli::Request &request)
{
    // Indexed by the numeric value of request.format, so the names must stay in the order of its
    // enumerators.
    const char *formats[] = {"text", "csv", "json"};
    // Some options are joined to their value with '=' and others take it as the next word, so the
    // second reading covers both spellings.
    std::vector<std::string> words{"--format=" + std::string(formats[static_cast<int>(request.format)]),
                                   "--level",
                                   std::to_string(request.level),
                                   "--unit",
                                   request.unit,
                                   "--design-effect",
                                   joined(request.designEffects)};
    // The lists can be empty when help or version is set, and an empty list has no word that
    // states it.
    if (!request.errors.empty())
        words.insert(words.end(), {"--error", joined(request.errors)});
    if (!request.personTimes.empty())
        words.push_back("--person-time=" + joined(request.personTimes));
    if (request.followUp)
        words.insert(words.end(), {"--loss", request.followUp->loss, "--follow-up", request.followUp->followUp});
    if (!request.denominators.empty())
        words.insert(words.end(), {"--denominator", joined(request.denominators)});
    if (!request.events.empty())
        words.push_back("--events=" + joined(request.events));
    if (request.help)
        words.push_back("--help");
    if (request.version)
        words.push_back("--version");
    return words;
}

// digits[.digits] with no superfluous leading zero: a JSON number as it stands.
bool jsonDecimal(const std::string &text)
{
    // Without a point, substr(0, npos) takes the whole text. "0.5" and "10" pass; "05", ".5", "1."
    // and "1.2.3" fail, as do signs and exponents.
    const std::size_t point = text.find('.');
    const std::string whole = text.substr(0, point);
    const auto digits = [](const std::string &s) {
        return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
    };
    return digits(whole) && (whole.size() == 1 || whole[0] != '0')
           && (point == std::string::npos || digits(text.substr(point + 1)));
}

void check(const cli::Request &request, const std::string &input)
{
    // Help and version excuse missing options and the plan limit, but not the range checks on
    // values that were given.
    const bool excused = request.help || request.version;
    // The two empty() results are equal both when neither list is given and when both are, so this
    // demands exactly one of them.
    if (!excused
        && (request.events.empty() || request.denominators.empty()
            || request.errors.empty() == request.personTimes.empty()))
        fuzz::fail(input + ": accepted without a required option, or with both --error and --person-time");
    for (const std::int32_t e : request.events)
        if (e < 1 || e > calc::kPlanEventsMax)
            fuzz::fail(input + ": events " + std::to_string(e));
    // The type itself is the upper bound here, so just the lower one is tested.
    for (const std::int32_t d : request.denominators)
        if (d < 1)
            fuzz::fail(input + ": denominator " + std::to_string(d));
    for (const std::int32_t e : request.errors)
        if (e < 1 || e > calc::kPlanErrorMax)
            fuzz::fail(input + ": error " + std::to_string(e));
    for (const std::int64_t t : request.personTimes)
        if (t < 1 || t > calc::kPersonTimeMax)
            fuzz::fail(input + ": person-time " + std::to_string(t));
    if (request.followUp) {
        // Plain decimals the core takes, and persons it can count.
        for (const std::string &d : {request.followUp->followUp, request.followUp->loss})
            if (!jsonDecimal(d))
                fuzz::fail(input + ": follow-up or loss " + fuzz::quoted(d) + " is not a plain decimal");
        // jsonDecimal has settled the form; these calls settle the value. Their results are
        // dropped, as the throw alone matters.
        try {
            calc::planningFollowUp(request.followUp->followUp);
            calc::planningLoss(request.followUp->loss);
        } catch (const std::invalid_argument &e) {
            fuzz::fail(input + ": follow-up refused by the core: " + e.what());
        }
    }
    if (request.designEffects.empty())
        fuzz::fail(input + ": no design effect");
    for (const std::string &d : request.designEffects) {
        if (!jsonDecimal(d))
            fuzz::fail(input + ": design effect " + fuzz::quoted(d) + " is not a JSON number");
        try {
            calc::planningDesignEffect(d);
        } catch (const std::invalid_argument &) {
            fuzz::fail(input + ": design effect " + fuzz::quoted(d) + " refused by the core");
        }
    }
    if (request.unit != "day" && request.unit != "week" && request.unit != "month" && request.unit != "year")
        fuzz::fail(input + ": unit " + fuzz::quoted(request.unit));
    if (request.level != 90 && request.level != 95 && request.level != 99)
        fuzz::fail(input + ": level " + std::to_string(request.level));
    // One of errors and personTimes is empty by now, so their sum is the size of the other: 2
    // events, 3 denominators, 4 errors and 1 design effect make 2 * 3 * (4 + 0) * 1 = 24 plans.
    if (!excused
        && request.events.size() * request.denominators.size() * (request.errors.size() + request.personTimes.size())
                   * request.designEffects.size()
               > cli::kMaxPlans)
        fuzz::fail(input + ": more plans than the limit");

    // Runs last because canonical relies on the fields checked above. Comparing whole requests
    // also catches a value that is accepted but stored differently.
    try {
        if (!(cli::readArguments(canonical(request)) == request))
            fuzz::fail(input + ": reads back differently from its own words");
    } catch (const cli::ArgumentError &e) {
        fuzz::fail(input + ": its own words refused: " + e.what());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Built from pointer and size, because the data may contain NUL bytes and has no terminator.
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    std::vector<std::string> words;
    std::string input;
    // Empty input stands for no words at all, not for one empty word. Otherwise a NUL at the end,
    // or two in a row, does give an empty word: "a\0\0b" becomes "a", "" and "b".
    if (!bytes.empty()) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = bytes.find('\0', start);
            words.push_back(bytes.substr(start, end == std::string::npos ? end : end - start));
            // A quoted word has at least its two quotes, so input is empty just before the first
            // word, even when that word is empty.
            input += (input.empty() ? "" : " ") + fuzz::quoted(words.back());
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }

    cli::Request request;
    try {
        // Another type of exception is not caught here and ends the run as a crash.
        request = cli::readArguments(words);
    } catch (const cli::ArgumentError &e) {
        const std::string message = e.what();
        if (message.empty() || message.find_first_of("\r\n") != std::string::npos)
            fuzz::fail(input + ": message " + fuzz::quoted(message) + " is not one line");
        // It names an option, or the word that belongs to none.
        if (message.find("--") == std::string::npos && message.find(": unexpected argument") == std::string::npos
            && message.find(": no such option") == std::string::npos)
            fuzz::fail(input + ": message " + fuzz::quoted(message) + " names no option");
        return 0;
    }
    check(request, input);
    return 0;
}
