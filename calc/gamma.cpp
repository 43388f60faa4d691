// The incomplete gamma functions and their quantiles in double: nearly all
// of a plan's time. A file of their own, so that a build for size (the
// WebAssembly one) may still build these for speed.
#include "calc/numerics.h"

#include <cmath>

namespace calc::detail {

// Q(a, x), the upper regularised incomplete gamma function.
double upperGamma(double a, double x)
{
    if (a == 0)
        return 0.0;
    if (inTemmeZone(a, x))
        return boost::math::detail::igamma_temme_large(a, x, Policy(), static_cast<const TemmeTag<53> *>(nullptr));
    return boost::math::gamma_q(a, x, Policy());
}

double lowerGamma(double a, double x)
{
    if (a == 0)
        return 1.0;
    if (inTemmeZone(a, x))
        return 1 - upperGamma(a, x);
    return boost::math::gamma_p(a, x, Policy());
}

// The gamma quantile at a lower-tail probability p, or at an upper-tail one
// when `upper`. Boost's inversion evaluates the slow series above; for large
// shapes Newton's method on the functions above, from the Wilson–Hilferty
// approximation (good to about 1e-5 there), reaches full precision in three
// steps.
double gammaQuantile(double a, double p, bool upper)
{
    if (a <= 200)
        return upper ? boost::math::gamma_q_inv(a, p, Policy()) : boost::math::gamma_p_inv(a, p, Policy());
    const double z = boost::math::quantile(boost::math::normal_distribution<double, Policy>(), upper ? 1 - p : p);
    const double c = 1 / (9 * a);
    const double start = a * std::pow(1 - c + z * std::sqrt(c), 3);
    const auto f = [&](double x) {
        const double density = boost::math::gamma_p_derivative(a, x, Policy());
        return upper ? std::make_pair(upperGamma(a, x) - p, -density) : std::make_pair(lowerGamma(a, x) - p, density);
    };
    std::uintmax_t iterations = 50;
    return boost::math::tools::newton_raphson_iterate(f, start, start * 0.99, start * 1.01,
                                                      std::numeric_limits<double>::digits - 2, iterations);
}

// P(K <= k) for K ~ Poisson(mu); 0 for k < 0.
double poissonCdf(std::int64_t k, double mu)
{
    if (k < 0)
        return 0.0;
    return upperGamma(static_cast<double>(k) + 1.0, mu);
}

} // namespace calc::detail
