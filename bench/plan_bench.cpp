// One whole plan (six methods, what each delivers with the rate band, both N for a chance) over
// the planning range. First a scan of a grid that spans the range times each
// plan once and names the slowest input; then Google Benchmark times the
// window's defaults, a mid-range plan and that slowest one properly.
//   cmake --preset bench && cmake --build --preset bench --target plan_bench
//   build/bench/bench/plan_bench [--benchmark_min_time=0.2]
#include "calc/planning.h"
#include "plan_grid.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string describe(const calc::PlanInputs &in)
{
    return std::to_string(in.events) + "/" + std::to_string(in.denominator) + "+-" + std::to_string(in.error) + "/D"
           + in.designEffect + "/" + std::to_string(in.level) + "%";
}

void planOnce(benchmark::State &state, const calc::PlanInputs &in)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(calc::plan(in));
}

calc::PlanInputs slowestOnGrid()
{
    calc::PlanInputs slowest;
    for (int level : calc::kLevels) // first-use set-up, not part of any plan
        benchmark::DoNotOptimize(calc::plan(calc::PlanInputs{1, 1, 10000, "1.0", level}));
    double slowestMs = -1, totalMs = 0;
    long plans = 0;
    for (const calc::PlanInputs &in : bench::planGrid()) {
        // The least of three runs: one run on a shared machine
        // times the machine as much as the plan.
        double ms = 1e300;
        for (int run = 0; run < 3; ++run) {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(calc::plan(in));
            ms = std::min(ms,
                          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        totalMs += ms;
        ++plans;
        if (ms > slowestMs) {
            slowestMs = ms;
            slowest = in;
        }
    }
    std::printf("grid: %ld plans, mean %.3f ms (least of three runs each), slowest %.3f ms at %s\n", plans,
                totalMs / plans, slowestMs, describe(slowest).c_str());
    return slowest;
}

} // namespace

int main(int argc, char **argv)
{
    const calc::PlanInputs slowest = slowestOnGrid();
    benchmark::RegisterBenchmark("plan/defaults 1/10000+-1/D1.0/95%", planOnce, calc::PlanInputs{})
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("plan/mid 5/1000+-2/D2.0/95%", planOnce, calc::PlanInputs{5, 2, 1000, "2.0", 95})
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("plan/slowest on the grid " + describe(slowest)).c_str(), planOnce, slowest)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
