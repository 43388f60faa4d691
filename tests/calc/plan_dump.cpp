// Prints the planning core's figures for one plan, one line per method:
//   level events error denominator D method n expected_events effective_events p_zero coverage assurance
//   expected_lower expected_upper n80 n90
// or, for a person-time T, what each method gives there:
//   level events denominator D T method error relative_error expected_events effective_events p_zero
//   coverage expected_lower expected_upper
// or, for counts x, each method's interval at x in count units:
//   level x method lower upper
// The SciPy test reads them; this program computes nothing of its own.
//   plan_dump 95 1 1 10000 1.0
//   plan_dump --person-time 95 1 10000 1.0 38416
//   plan_dump --interval 95 0 0.05 10 1e6
#include "calc/planning.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

namespace {

int personTime(char **argv)
{
    calc::PlanInputs in;
    in.level = std::stoi(argv[0]);
    in.events = std::stoi(argv[1]);
    in.denominator = std::stoi(argv[2]);
    in.designEffect = argv[3];
    const std::int64_t T = std::stoll(argv[4]);
    const calc::PersonTimePlan plan = calc::planPersonTime(in, T);
    for (const calc::MethodPrecision &m : plan.methods) {
        const std::string method(calc::methodName(m.method));
        std::printf("%d %d %d %s %lld %s %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g\n", in.level, in.events,
                    in.denominator, in.designEffect.c_str(), static_cast<long long>(T), method.c_str(), m.error,
                    m.relativeError, m.expectedEvents, m.effectiveEvents, m.pZero, m.coverage, m.expectedLower,
                    m.expectedUpper);
    }
    return 0;
}

int intervals(int argc, char **argv)
{
    const int level = std::stoi(argv[0]);
    for (int i = 1; i < argc; ++i) {
        const double x = std::strtod(argv[i], nullptr);
        for (const calc::Method method : calc::kMethods) {
            const calc::Interval limits = calc::interval(method, x, level);
            const std::string name(calc::methodName(method));
            std::printf("%d %.17g %s %.17g %.17g\n", level, x, name.c_str(), limits.lower, limits.upper);
        }
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--interval") == 0) {
        try {
            return intervals(argc - 2, argv + 2);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }
    const bool byPersonTime = argc == 7 && std::strcmp(argv[1], "--person-time") == 0;
    if (argc != 6 && !byPersonTime) {
        std::fprintf(stderr,
                     "usage: %s level events error denominator design-effect\n"
                     "       %s --person-time level events denominator design-effect person-time\n"
                     "       %s --interval level count...\n",
                     argv[0], argv[0], argv[0]);
        return 2;
    }
    try {
        if (byPersonTime)
            return personTime(argv + 2);
        calc::PlanInputs in;
        in.level = std::stoi(argv[1]);
        in.events = std::stoi(argv[2]);
        in.error = std::stoi(argv[3]);
        in.denominator = std::stoi(argv[4]);
        in.designEffect = argv[5];
        const calc::Plan plan = calc::plan(in);
        for (const calc::MethodPlan &m : plan.methods) {
            const std::string method(calc::methodName(m.method));
            const calc::Delivery &d = m.delivery;
            std::printf("%d %d %d %d %s %s %lld %.17g %.17g %.17g %.17g %.17g %.17g %.17g %lld %lld\n", in.level,
                        in.events, in.error, in.denominator, in.designEffect.c_str(), method.c_str(),
                        static_cast<long long>(m.n), d.expectedEvents, d.effectiveEvents, d.pZero, d.coverage,
                        d.assurance, d.expectedLower, d.expectedUpper, static_cast<long long>(m.nAssurance80),
                        static_cast<long long>(m.nAssurance90));
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
