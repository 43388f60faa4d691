#include "cli/program.h"

#include "cli/arguments.h"
#include "cli/plans.h"
#include "cli/report.h"
#include "cli/usage.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <new>
#include <stdexcept>
#include <vector>

namespace cli {

namespace {

// The core names the inputs only the command line can put out of its reach
// (a count too large for a person-time, too many persons for a follow-up)
// as the options do, less the dashes.
std::string asOption(std::string_view reason)
{
    for (const std::string_view name : {"person-time:", "follow-up:", "loss:"})
        if (reason.starts_with(name))
            return "--" + std::string(reason);
    return std::string(reason);
}

std::string errorLine(std::string_view reason)
{
    std::string line = "vornaquist-cli: " + std::string(reason);
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return line + '\n';
}

// The local date, "2026-12-18", for the document's header.
std::string today()
{
    const std::time_t now = std::time(nullptr);
    std::array<char, 16> buffer{};
    const std::tm *local = std::localtime(&now);
    if (!local || std::strftime(buffer.data(), buffer.size(), "%Y-%m-%d", local) == 0)
        return {};
    return buffer.data();
}

} // namespace

int run(std::span<const std::string> words, std::string &out, std::string &err)
{
    out.clear();
    err.clear();
    Request request;
    try {
        request = readArguments(words);
    } catch (const ArgumentError &e) {
        err = errorLine(e.what());
        return 2;
    }
    if (request.help) {
        out = usage();
        return 0;
    }
    if (request.version) {
        out = versionLine() + '\n';
        return 0;
    }

    std::vector<calc::Plan> plans;
    std::vector<calc::PersonTimePlan> personTimePlans;
    try {
        if (request.personTimes.empty())
            plans = computePlans(request);
        else
            personTimePlans = computePersonTimePlans(request);
    } catch (const std::invalid_argument &e) {
        // The core's own range check: for the inputs alone the reading above
        // makes it unreachable, not for some of their combinations.
        err = errorLine(asOption(e.what()));
        return 2;
    } catch (const std::bad_alloc &) {
        throw;
    } catch (const std::exception &e) {
        err = errorLine(std::string("cannot plan: ") + e.what());
        return 1;
    }
    const std::string date = request.format == Format::Html ? today() : std::string();
    out = request.personTimes.empty() ? report(plans, request.unit, request.format, request.target, date)
                                      : report(personTimePlans, request.unit, request.format, date);
    return 0;
}

} // namespace cli
