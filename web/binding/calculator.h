// The calculator window's recalculation as the page shows it: the captions,
// then N or the window's failure text.
//   recalculate(1, 1, "10000", "day", "1.0")
//     -> {"38416", "per 10000 per day", "person-days", ""}
//   recalculate(1, 1, "", "day", "1.0")
//     -> {"", "per  per day", "person-days", "Floating point division by zero."}
// Never throws but std::bad_alloc.
#pragma once

#include <string>
#include <string_view>

namespace web {

struct Recalculation {
    std::string n; // digits, empty after a failure
    std::string rateCaption;
    std::string unitCaption;
    std::string failure; // empty unless the recalculation failed
};

Recalculation recalculate(int events, int error, std::string_view denominatorText, std::string_view unitText,
                          std::string_view designEffectText);

} // namespace web
