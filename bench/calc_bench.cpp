// The core's cost per recalculation: run with
//   cmake --preset bench && cmake --build --preset bench && build/bench/bench/calc_bench
#include "calc/designeffect.h"
#include "calc/samplesize.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>

namespace {

// The arguments never change, so this is the cost of repeating one calculation; the varied run
// below shows what changing inputs add.
void BM_SampleSizeDefaults(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(calc::sampleSize(1, 1, "10000", "1.0"));
}
BENCHMARK(BM_SampleSizeDefaults);

void BM_SampleSizeVaried(benchmark::State &state)
{
    const std::array<const char *, 4> denominators = {"1000", "10000", "100000", "1000000"};
    const std::array<const char *, 4> effects = {"1.0", "2.5", "7.0", "9.5"};
    unsigned i = 0;
    for (auto _ : state) {
        // Events run through 1 to 1000 and errors through 1 to 500; the denominator changes on
        // each pass and the design effect on every fourth. At i = 5 the call is 6 events, error 6,
        // "10000" and "2.5".
        benchmark::DoNotOptimize(calc::sampleSize(static_cast<int>(i % 1000) + 1, static_cast<int>(i % 500) + 1,
                                                  denominators[i & 3], effects[(i >> 2) & 3]));
        ++i;
    }
}
BENCHMARK(BM_SampleSizeVaried);

void BM_SampleSizeFailure(benchmark::State &state)
{
    for (auto _ : state) {
        // The try sits inside the loop, so a throw ends one iteration rather than the benchmark,
        // and the cost of throwing and catching is part of the time.
        try {
            benchmark::DoNotOptimize(calc::sampleSize(1, 1, "", "1.0"));
        } catch (const calc::FloatingPointError &) {
        }
    }
}
BENCHMARK(BM_SampleSizeFailure);

void BM_DenominatorFromText(benchmark::State &state)
{
    const std::array<std::string, 6> texts = {"10000", " 500", "-1000", "$3E8", "10,000", "2147483647"};
    unsigned i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(calc::denominatorFromText(texts[i++ % texts.size()]));
}
BENCHMARK(BM_DenominatorFromText);

void BM_SteppedDesignEffect(benchmark::State &state)
{
    std::string text = "1.0";
    bool up = true;
    for (auto _ : state) {
        text = calc::steppedDesignEffect(text, up ? calc::Step::Up : calc::Step::Down);
        // Turns round at the ends: "9.5" gives down, "1.0" gives up, and any text between keeps
        // the direction.
        up = text != "9.5" && (up || text == "1.0");
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_SteppedDesignEffect);

} // namespace
