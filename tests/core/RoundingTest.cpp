#include "text/Rounding.h"

#include <gtest/gtest.h>

namespace {

struct RoundCase {
    double x;
    int n;
    double expected;
};

class RoundDecimalsCases : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundDecimalsCases, RoundsHalfAwayFromZeroOnTheBinaryValue)
{
    const RoundCase c = GetParam();
    EXPECT_EQ(tav::RoundDecimals(c.x, c.n), c.expected) << c.x;
}

INSTANTIATE_TEST_SUITE_P(Examples, RoundDecimalsCases,
    ::testing::Values(RoundCase{167.095, 2, 167.09},   // stored below the half: extended precision sees it
                      RoundCase{4511.565, 2, 4511.56},
                      RoundCase{0.125, 2, 0.13},       // exact half
                      RoundCase{-2.375, 2, -2.38},
                      RoundCase{2.375, 2, 2.38},
                      RoundCase{2.345, 2, 2.35},       // the double nearest 2,345 lies above it
                      RoundCase{-2.5, 0, -3}, RoundCase{2.5, 0, 3}, RoundCase{0, 2, 0},
                      RoundCase{1234.5, 2, 1234.5}, RoundCase{-0.004, 2, 0}, RoundCase{-0.005, 2, -0.01},
                      RoundCase{99999999.995, 2, 100000000.0}, RoundCase{1.005, 2, 1.0}));

} // namespace
