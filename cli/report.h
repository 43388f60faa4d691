// The computed plans written as a text table, CSV or JSON. Lines end in
// "\n" alone on every system.
#pragma once

#include "arguments.h"

#include "calc/planning.h"

#include <span>
#include <string>
#include <string_view>

namespace cli {

// unit is the request's ("day"), shared by every plan.
std::string report(std::span<const calc::Plan> plans, std::string_view unit, Format format);

std::string textReport(std::span<const calc::Plan> plans, std::string_view unit);
std::string csvReport(std::span<const calc::Plan> plans, std::string_view unit);
std::string jsonReport(std::span<const calc::Plan> plans, std::string_view unit);

// A JSON string with its quotes: jsonString("a\"b") -> "\"a\\\"b\"".
std::string jsonString(std::string_view text);

} // namespace cli
