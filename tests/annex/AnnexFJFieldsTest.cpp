// What annexes F and J keep apart from their windows: the rent totals and their footer text, the stored
// natures of Annex J.

#include "annex/AnnexFFields.h"
#include "annex/AnnexJFields.h"
#include "document/MemTable.h"

#include <gtest/gtest.h>

using namespace tav;

TEST(AnnexFJFields, RentTotalTextHasThousandsAndAtMostTwoDecimals)
{
    const struct {
        double value;
        const char *text;
    } cases[] = {{0, "0"},           {200, "200"},        {1700, "1.700"},          {498.8, "498,8"},
                 {0.05, "0,05"},     {1234567.5, "1.234.567,5"}, {2198.797, "2.198,8"}, {-1500.25, "-1.500,25"},
                 {999.995, "1.000"}};
    for (const auto &c : cases)
        EXPECT_EQ(RentTotalText(c.value).toStdString(), c.text) << c.value;
}

TEST(AnnexFJFields, RentTotalsRoundEachRowToCents)
{
    MemTable t = MakeMemAnxF();
    t.appendRow({"1106", "", "1", "", "U", 100, 10.004, ""});
    t.appendRow({"1106", "", "2", "", "U", 100, 10.004, ""});
    t.appendRow({"1106", "", "3", "", "S", 100, 0.005, ""});
    t.appendRow({"1106", "", "4", "", "X", 100, 99, ""});
    const RentTotals totals = ComputeRentTotals(t);
    EXPECT_DOUBLE_EQ(totals.urban, 20.0);
    EXPECT_DOUBLE_EQ(totals.sublease, 0.01);
    EXPECT_DOUBLE_EQ(totals.rustic, 0);
    EXPECT_DOUBLE_EQ(totals.total(), 20.01);
}

TEST(AnnexFJFields, NaturesAreStoredAsTheirCodeLessEight)
{
    const QStringList natures = AnnexJNatures();
    ASSERT_EQ(natures.size(), 16);
    for (int position = 0; position < natures.size(); ++position) {
        const int code = natures[position].left(2).toInt();
        EXPECT_EQ(NatureStoredValue(position), code - 8) << position;
        EXPECT_EQ(NaturePosition(code - 8), position);
    }
    EXPECT_EQ(NatureStoredValue(-1), NoNature);
    EXPECT_EQ(NaturePosition(NoNature), -1);
    EXPECT_EQ(NaturePosition(12), -1); // beyond the list: shown as no nature
}
