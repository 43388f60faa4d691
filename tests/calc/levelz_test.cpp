// The levels' z in Precise, written out in the core, are Boost.Math's normal
// quantiles at the exact fractions; 95% is 1.96 by definition.
#include "calc/numerics.h"

#include <gtest/gtest.h>

namespace {

using calc::detail::Precise;

TEST(LevelZ, IsBoostsNormalQuantileAtTheExactFraction)
{
    const boost::math::normal_distribution<Precise> normal;
    EXPECT_EQ(calc::detail::preciseZ(90), boost::math::quantile(normal, Precise(95) / 100));
    EXPECT_EQ(calc::detail::preciseZ(99), boost::math::quantile(normal, Precise(995) / 1000));
    EXPECT_EQ(calc::detail::preciseZ(95), Precise(196) / 100);
}

} // namespace
