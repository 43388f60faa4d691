// The plans a request asks for: one per combination of its lists.
#pragma once

#include "cli/arguments.h"

#include "calc/planning.h"

#include <cstdint>
#include <vector>

namespace cli {

// Events vary slowest, then denominator, then error, and the design effect
// fastest, each list in the order given.
std::vector<calc::PlanInputs> combinations(const Request &request);

// The same with person-times in the errors' place (each error then 1, unused).
struct PersonTimeInputs {
    calc::PlanInputs inputs;
    std::int64_t personTime = 0;
};
std::vector<PersonTimeInputs> personTimeCombinations(const Request &request);

// Every plan, computed before any is printed, so that a refusal by the core
// leaves no partial report. Throws what calc::plan throws.
std::vector<calc::Plan> computePlans(const Request &request);
std::vector<calc::PersonTimePlan> computePersonTimePlans(const Request &request);

} // namespace cli
