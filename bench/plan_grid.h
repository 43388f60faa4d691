// The planning range as the plan benchmarks cover it: every level, and
// events, errors, denominators and design effects from end to end.
#pragma once

#include "calc/planning.h"

#include <vector>

namespace bench {

inline std::vector<calc::PlanInputs> planGrid()
{
    const std::vector<int> events = {1, 2, 5, 10, 30, 100, 300, 1000};
    const std::vector<int> errors = {1, 2, 5, 10, 30, 100, 300, 500};
    const std::vector<int> denominators = {1, 10, 1000, 100000, 10000000, 2147483647};
    const std::vector<const char *> effects = {"1.0", "9.5"};
    std::vector<calc::PlanInputs> grid;
    for (int level : calc::kLevels)
        for (int p : events)
            for (int e : errors)
                for (int d : denominators)
                    for (const char *D : effects)
                        grid.push_back(calc::PlanInputs{p, e, d, D, level});
    return grid;
}

} // namespace bench
