#include "program.h"

#include "arguments.h"
#include "plans.h"
#include "report.h"
#include "usage.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <vector>

namespace cli {

namespace {

std::string errorLine(std::string_view reason)
{
    std::string line = "vornaquist-cli: " + std::string(reason);
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return line + '\n';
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
    try {
        plans = computePlans(request);
    } catch (const std::invalid_argument &e) {
        // The core's own range check, which the reading above should make unreachable.
        err = errorLine(e.what());
        return 2;
    } catch (const std::bad_alloc &) {
        throw;
    } catch (const std::exception &e) {
        err = errorLine(std::string("cannot plan: ") + e.what());
        return 1;
    }
    out = report(plans, request.unit, request.format);
    return 0;
}

} // namespace cli
