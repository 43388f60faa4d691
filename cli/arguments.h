// The planner's command line, read into a request or refused with one line
// that names the option and what it accepts.
#pragma once

#include "calc/planning.h"
#include "text/paragraph.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace cli {

enum class Format { Text, Csv, Json, Paragraph, Html };

struct Request {
    std::vector<std::int32_t> events;
    std::vector<std::int32_t> denominators;
    // One of the two is given: the person-time an error needs, or the error
    // a person-time gives.
    std::vector<std::int32_t> errors;
    std::vector<std::int64_t> personTimes;
    // Or the error as percentages of the rate, as written less leading zeros.
    std::vector<std::string> relativeErrors;
    // As written, less any leading zeros, so that each one is also a JSON number.
    std::vector<std::string> designEffects{"1.0"};
    // Texts as written, less leading zeros; the loss "0" when not given.
    std::optional<calc::FollowUp> followUp;
    std::string unit = "day";
    int level = 95;
    calc::Method analysis = calc::Method::Exact;
    std::vector<calc::Method> methods{calc::kMethods.begin(), calc::kMethods.end()};
    std::array<std::string, 2> rateBand{"0.8", "1.2"};
    // The person-time the paragraph and the document commit to.
    text::Target target = text::Target::Chance80;
    Format format = Format::Text;
    bool help = false;
    bool version = false;

    bool operator==(const Request &) const = default;
};

// Each list option's values, all together, make at most this many plans.
inline constexpr std::size_t kMaxPlans = 10000;

// what() is the reason without the program's name or a line end, on one line:
// any byte of the user's text that would break the line is escaped.
class ArgumentError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Reads the words after the program's name. Throws ArgumentError for
// anything it does not accept; --help and --version excuse the options that
// are otherwise required, not a malformed one.
Request readArguments(std::span<const std::string> words);

} // namespace cli
