// The computed plans written as a text table, CSV or JSON. Lines end in
// "\n" alone on every system.
#pragma once

#include "cli/arguments.h"

#include "calc/planning.h"

#include <span>
#include <string>
#include <string_view>

namespace cli {

// unit is the request's ("day"), shared by every plan, and so is the
// follow-up: the persons' columns are there when the first plan has one.
// The paragraph and the HTML document commit to `target`; the document is
// dated `date` and made for plans.front() alone.
std::string report(std::span<const calc::Plan> plans, std::string_view unit, Format format,
                   text::Target target = text::Target::Chance80, std::string_view date = {});

std::string textReport(std::span<const calc::Plan> plans, std::string_view unit);
std::string csvReport(std::span<const calc::Plan> plans, std::string_view unit);
std::string jsonReport(std::span<const calc::Plan> plans, std::string_view unit);

// The error each method gives for a person-time, in the same three forms.
std::string report(std::span<const calc::PersonTimePlan> plans, std::string_view unit, Format format,
                   std::string_view date = {});

std::string textReport(std::span<const calc::PersonTimePlan> plans, std::string_view unit);
std::string csvReport(std::span<const calc::PersonTimePlan> plans, std::string_view unit);
std::string jsonReport(std::span<const calc::PersonTimePlan> plans, std::string_view unit);

// A JSON string with its quotes: jsonString("a\"b") -> "\"a\\\"b\"".
std::string jsonString(std::string_view text);

} // namespace cli
