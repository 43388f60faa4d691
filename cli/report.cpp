#include "cli/report.h"

namespace cli {

std::string report(std::span<const calc::Plan> plans, std::string_view unit, Format format)
{
    switch (format) {
    case Format::Csv: return csvReport(plans, unit);
    case Format::Json: return jsonReport(plans, unit);
    case Format::Text: break;
    }
    return textReport(plans, unit);
}

std::string report(std::span<const calc::PersonTimePlan> plans, std::string_view unit, Format format)
{
    switch (format) {
    case Format::Csv: return csvReport(plans, unit);
    case Format::Json: return jsonReport(plans, unit);
    case Format::Text: break;
    }
    return textReport(plans, unit);
}

} // namespace cli
