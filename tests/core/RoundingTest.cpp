#include "text/Rounding.h"

#include <cmath>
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

// Results are kept bit for bit, the sign of a zero included: a negative amount that rounds to nothing keeps
// its minus sign, a zero of either sign gives +0.
TEST(RoundDecimals, ZeroResultsKeepTheSignOfWhatWasRounded)
{
    struct SignCase {
        double x;
        int n;
        bool negative;
    };
    const SignCase cases[] = {{0.0, 2, false},    {-0.0, 2, false},   {-0.004, 2, true}, {0.004, 2, false},
                              {-1e-300, 2, true}, {-0.49, 0, true},   {-0.5, 0, true},   {-0.0, 0, false}};
    for (const SignCase &c : cases) {
        const double r = tav::RoundDecimals(c.x, c.n);
        EXPECT_EQ(std::signbit(r), c.negative) << c.x << " to " << c.n << " decimals gives " << r;
    }
    EXPECT_EQ(tav::RoundDecimals(-0.5, 0), -1.0);
    EXPECT_TRUE(std::isnan(tav::RoundDecimals(std::nan(""), 2)));
    EXPECT_TRUE(std::isnan(tav::RoundDecimals(HUGE_VAL, 2))); // as the extended steps give it
}

} // namespace
