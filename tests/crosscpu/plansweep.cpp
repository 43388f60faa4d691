// A table of plans across the planning range, for comparing CPUs and
// systems: the same N everywhere, and probabilities that agree to 1e-12
// (they go through the C library's exp and log, which may differ in the
// last bit).
//   plansweep                      the table, one line per plan and method
//   plansweep --compare A B        compares two such tables; exit 1 and the
//                                  first differences when they disagree
#include "calc/planning.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

constexpr int kEvents[] = {1, 3, 10, 100, 1000};
constexpr int kErrors[] = {1, 2, 7, 50, 500};
constexpr int kDenominators[] = {1, 100, 10000, 1000000, 2147483647};
constexpr const char *kDesignEffects[] = {"1.0", "2.5", "9.5"};

int printTable()
{
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    for (int level : calc::kLevels)
        for (int p : kEvents)
            for (int e : kErrors)
                for (int d : kDenominators)
                    for (const char *D : kDesignEffects) {
                        const calc::Plan plan = calc::plan({p, e, d, D, level});
                        for (const calc::MethodPlan &m : plan.methods)
                            std::printf("%d %d %d %d %s %s %lld %lld %lld %.17g %.17g %.17g %.17g %.17g %.17g %.17g "
                                        "%.17g %.17g %.17g %.17g\n",
                                        level, p, e, d, D, std::string(calc::methodName(m.method)).c_str(),
                                        static_cast<long long>(m.n), static_cast<long long>(m.nAssurance80),
                                        static_cast<long long>(m.nAssurance90), m.delivery.expectedEvents,
                                        m.delivery.pZero, m.delivery.coverage, m.delivery.assurance,
                                        m.delivery.effectiveEvents, m.delivery.expectedLower, m.delivery.expectedUpper,
                                        m.delivery.coverageBand[0], m.delivery.coverageBand[1],
                                        m.delivery.assuranceBand[0], m.delivery.assuranceBand[1]);
                    }
    return 0;
}

std::vector<std::string> linesOf(const char *path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

int compareTables(const char *pathA, const char *pathB)
{
    const auto a = linesOf(pathA), b = linesOf(pathB);
    if (a.empty() || a.size() != b.size()) {
        std::fprintf(stderr, "tables differ in length: %zu and %zu lines\n", a.size(), b.size());
        return 1;
    }
    int differences = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::istringstream wa(a[i]), wb(b[i]);
        std::vector<std::string> fa, fb;
        for (std::string w; wa >> w;)
            fa.push_back(w);
        for (std::string w; wb >> w;)
            fb.push_back(w);
        bool same = fa.size() == 20 && fb.size() == 20;
        // Inputs, method and the three N: equal as text.
        for (std::size_t f = 0; same && f < 9; ++f)
            same = fa[f] == fb[f];
        // The probabilities within 1e-12; the counts and limits within 1e-12
        // of their size (the limits go through the C library's sqrt and pow).
        for (std::size_t f = 9; same && f < 20; ++f) {
            // strtod, not stod: a limit near 0 may be subnormal, which stod refuses.
            const double x = std::strtod(fa[f].c_str(), nullptr), y = std::strtod(fb[f].c_str(), nullptr);
            const bool probability = (f >= 10 && f <= 12) || f >= 16;
            const double tolerance = probability ? 1e-12 : 1e-12 * std::max(1.0, std::abs(x));
            same = std::abs(x - y) <= tolerance;
        }
        if (!same && ++differences <= 10)
            std::fprintf(stderr, "line %zu:\n  %s\n  %s\n", i + 1, a[i].c_str(), b[i].c_str());
    }
    if (differences != 0) {
        std::fprintf(stderr, "%d of %zu lines differ\n", differences, a.size());
        return 1;
    }
    std::printf("%zu plan lines agree: the same N, probabilities within 1e-12\n", a.size());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 1)
        return printTable();
    if (argc == 4 && std::strcmp(argv[1], "--compare") == 0)
        return compareTables(argv[2], argv[3]);
    std::fprintf(stderr, "usage: plansweep [--compare A B]\n");
    return 2;
}
