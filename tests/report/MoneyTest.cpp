// Euro, escudo and percentage texts.

#include "text/Money.h"

#include <gtest/gtest.h>

using namespace tav;

namespace {

struct MoneyCase {
    double euros;
    const char *euroText;
    const char *escudoText;
};

class AmountTexts : public ::testing::TestWithParam<MoneyCase> {};

TEST_P(AmountTexts, EurosAndEscudos)
{
    const MoneyCase &c = GetParam();
    EXPECT_EQ(EuroText(c.euros).toStdString(), c.euroText);
    EXPECT_EQ(EscudoText(c.euros).toStdString(), c.escudoText);
}

INSTANTIATE_TEST_SUITE_P(
    Money, AmountTexts,
    ::testing::Values(MoneyCase{0, "€ 0,00", "0$"},
                      MoneyCase{-0.0, "€ 0,00", "0$"},
                      MoneyCase{0.5, "€ 0,50", "100$"},             // 100.241
                      MoneyCase{999.99, "€ 999,99", "200.480$"},    // 200 479.99
                      MoneyCase{1000, "€ 1.000,00", "200.482$"},
                      MoneyCase{1234.56, "€ 1.234,56", "247.507$"}, // 247 507.06
                      MoneyCase{1516.14, "€ 1.516,14", "303.959$"}, // 303 958.77
                      MoneyCase{1234567.891, "€ 1.234.567,89", "247.508.640$"},
                      MoneyCase{-1234.5, "-€ 1.234,50", "-247.495$"},
                      MoneyCase{-0.004, "€ 0,00", "-1$"},           // -0.80 escudos round away from zero
                      MoneyCase{0.0025, "€ 0,00", "1$"},            // 0.50 escudos round up
                      MoneyCase{2.375, "€ 2,38", "476$"},           // cents half away from zero
                      MoneyCase{-2.375, "-€ 2,38", "-476$"}));

TEST(Money, ToEscudosRoundsHalfAwayFromZero)
{
    EXPECT_EQ(ToEscudos(1), 200);
    EXPECT_EQ(ToEscudos(-1), -200);
    EXPECT_EQ(ToEscudos(0.0025), 1);   // 0.501205
    EXPECT_EQ(ToEscudos(-0.0025), -1);
}

TEST(Money, GroupedNumbersAndPercentages)
{
    EXPECT_EQ(GroupedNumber(1000000, 0), "1.000.000");
    EXPECT_EQ(GroupedNumber(999, 0), "999");
    EXPECT_EQ(GroupedNumber(-1000, 0), "-1.000");
    EXPECT_EQ(GroupedNumber(12.5, 1), "12,5");
    EXPECT_EQ(PercentText(24), "24,00 %");
    EXPECT_EQ(PercentText(7.5), "7,50 %");
    EXPECT_EQ(PercentText(0), "0,00 %");
}

} // namespace
