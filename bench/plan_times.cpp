// The time of each plan on the plan benchmark's grid, one line each:
// "events error denominator designEffect level milliseconds". Built natively
// and as WebAssembly from the same source (bench/web), so the two columns
// can be set side by side plan by plan.
//   plan_times
#include "calc/planning.h"
#include "plan_grid.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// Keeps the optimiser from dropping a plan whose result goes unused.
volatile long long sink = 0;

} // namespace

int main()
{
    // One untimed pass first: the first-use set-up is not part of any plan,
    // and under Node the engine compiles hot code anew in the background.
    const std::vector<calc::PlanInputs> grid = bench::planGrid();
    for (const calc::PlanInputs &in : grid)
        sink = sink + calc::plan(in).methods.front().n;
    for (const calc::PlanInputs &in : grid) {
        // The least of three runs: one run on a shared machine times the
        // machine as much as the plan.
        double ms = 1e300;
        for (int run = 0; run < 3; ++run) {
            const auto start = std::chrono::steady_clock::now();
            sink = sink + calc::plan(in).methods.front().n;
            ms = std::min(ms,
                          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        std::printf("%d %d %d %s %d %.6f\n", in.events, in.error, in.denominator, in.designEffect.c_str(), in.level,
                    ms);
    }
}
