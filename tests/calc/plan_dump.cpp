// Prints the planning core's figures for one plan, one line per method:
//   level events error denominator D method n expected_events p_zero coverage assurance n80 n90
// The SciPy test reads them; this program computes nothing of its own.
//   plan_dump 95 1 1 10000 1.0
#include "calc/planning.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s level events error denominator design-effect\n", argv[0]);
        return 2;
    }
    try {
        calc::PlanInputs in;
        in.level = std::stoi(argv[1]);
        in.events = std::stoi(argv[2]);
        in.error = std::stoi(argv[3]);
        in.denominator = std::stoi(argv[4]);
        in.designEffect = argv[5];
        const calc::Plan plan = calc::plan(in);
        for (const calc::MethodPlan &m : plan.methods) {
            const std::string method(calc::methodName(m.method));
            std::printf("%d %d %d %d %s %s %lld %.17g %.17g %.17g %.17g %lld %lld\n", in.level, in.events,
                        in.error, in.denominator, in.designEffect.c_str(), method.c_str(),
                        static_cast<long long>(m.n), m.delivery.expectedEvents, m.delivery.pZero,
                        m.delivery.coverage, m.delivery.assurance, static_cast<long long>(m.nAssurance80),
                        static_cast<long long>(m.nAssurance90));
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
