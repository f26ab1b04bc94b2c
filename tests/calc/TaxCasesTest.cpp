// Taxable income, quotient, rates, the minimum income, withholdings and the result: worked cases checked by
// hand. Category E income (no specific deduction) sets the taxable income exactly.

#include "CalcTestSupport.h"
#include "calc/RateTable.h"

#include <cmath>

using namespace tav;
using namespace calctest;

namespace {

// Every case starts from these entries, which mark subject A as present. Cases with a second
// subject or a dependant add further Present(...) entries.
const Entries A = Present('A');

// Each instantiation below supplies WorkedCase values, named by CaseName. A case pairs a list of
// entries with the figures the run must produce.
class TaxCases : public ::testing::TestWithParam<WorkedCase> {};

// The comparison of each listed figure against the calculation's state is left to CheckWorkedCase.
// A case checks only the figures it lists.
TEST_P(TaxCases, MatchTheHandComputedFigures) { CheckWorkedCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Quotient, TaxCases,
    ::testing::Values(
        WorkedCase{"SingleTenThousand",
                   A + Entries{"Capitais/29=10000"},
                   {{FIGURE(Quotient), 1},
                    {FIGURE(RateApplied), 24},
                    {FIGURE(ParcelApplied), 683.35},
                    {FIGURE(TaxByRates), 1716.65},
                    {FIGURE(GrossTax), 1716.65},
                    {FIGURE(FinalResult), 1516.14}}},
        // 15000 per quotient in the 34% bracket: 2 × (5100 − 2179.75).
        WorkedCase{"MarriedCouple",
                   A + Entries{"Agregado/EstCivil=0", "Capitais/29=30000"},
                   {{FIGURE(Quotient), 2}, {FIGURE(RateApplied), 34}, {FIGURE(TaxByRates), 5840.5}}},
        WorkedCase{"UnmarriedPartners",
                   A + Entries{"Agregado/EstCivil=3", "Capitais/29=30000"},
                   {{FIGURE(Quotient), 2}, {FIGURE(TaxByRates), 5840.5}}},
        WorkedCase{"SeparatedInFact",
                   A + Entries{"Agregado/EstCivil=2", "Capitais/29=30000"},
                   {{FIGURE(Quotient), 1}, {FIGURE(TaxByRates), 8020.25}}},
        WorkedCase{"WidowedInTheYear",
                   A + Entries{"Agregado/EstCivil=1", "Agregado/Obito=1", "Capitais/29=30000"},
                   {{FIGURE(Quotient), 2}, {FIGURE(TaxByRates), 5840.5}}},
        WorkedCase{"MissingCivilStatusIsSingle",
                   A + Entries{"Capitais/29=30000"},
                   {{FIGURE(Quotient), 1}}},
        // Abroad: no quotient, no abatements, no deductions, the mainland rates.
        WorkedCase{"AbroadMarried",
                   A + Entries{"Agregado/DomFiscal=3", "Agregado/EstCivil=0", "Capitais/29=30000", "Abatimentos/229=1000",
                               "Abatimentos/230=1000"},
                   {{FIGURE(Quotient), 1},
                    {FIGURE(AbatementsTotal), 0},
                    {FIGURE(TaxableIncome), 30000},
                    {FIGURE(TaxByRates), 8020.25},
                    {FIGURE(DeductionsFromTax), 0},
                    {FIGURE(tblAbat.size()), 0},
                    {FIGURE(tblDed.size()), 0}}}),
    CaseName);

// Aggregated share gains: 750 of the 1000 enters gross income, so taxable income is 6000 + 750 =
// 6750 and nothing is exempt. Without aggregation the 1000 only raises the rate. Capped
// abatements: 20000 − 5015.32 = 14984.68. Negative taxable income gives zero tax and a zero
// result.
INSTANTIATE_TEST_SUITE_P(
    RateAndExemptIncome, TaxCases,
    ::testing::Values(
        // The exempt 1000 lifts the rate to 24% (7000) but the parcel stays that of 6000: 1440 − 79.81.
        WorkedCase{"ExemptIncomeLiftsTheRateOnly",
                   A + Entries{"Capitais/29=6000", "Anexo-H/4_Total=1000"},
                   {{FIGURE(ExemptIncomeForRate), 1000},
                    {FIGURE(RateApplied), 24},
                    {FIGURE(ParcelApplied), 79.81},
                    {FIGURE(TaxByRates), 1360.19}}},
        WorkedCase{"ShareGainsNotAggregatedCountForTheRate",
                   A + Entries{"Capitais/29=6000", "Anexo-G/RealValorTotal=1000"},
                   {{FIGURE(GrossIncome[SubjectA][CatG]), 0}, {FIGURE(ExemptIncomeForRate), 1000}, {FIGURE(TaxByRates), 1360.19}}},
        WorkedCase{"ShareGainsAggregated",
                   A + Entries{"Capitais/29=6000", "Anexo-G/RealValorTotal=1000", "Anexo-G/Englob=1"},
                   {{FIGURE(GrossIncome[SubjectA][CatG]), 750}, {FIGURE(ExemptIncomeForRate), 0}, {FIGURE(TaxableIncome), 6750}}},
        WorkedCase{"AbatementsCapped",
                   A + Entries{"Capitais/29=20000", "Abatimentos/229=1000", "Anexo-H/741=3000", "Anexo-H/742=20000"},
                   {{FIGURE(AbatementsTotal), 5015.32}, {FIGURE(TaxableIncome), 14984.68}, {FIGURE(tblAbat.size()), 3}}},
        WorkedCase{"AbatementsBelowCaps",
                   A + Entries{"Capitais/29=20000", "Anexo-H/741=1000", "Anexo-H/742=5000"},
                   {{FIGURE(AbatementsTotal), 1500}, {FIGURE(tblAbat.size()), 2}}},
        WorkedCase{"TaxableIncomeMayBeNegative",
                   A + Entries{"Abatimentos/229=500"},
                   {{FIGURE(TaxableIncome), -500}, {FIGURE(TaxByRates), 0}, {FIGURE(FinalResult), 0}}}),
    CaseName);

// Below threshold: 1500 × 12% = 180 is not collected, so only the −200 withheld remains. Married
// with 3000: 1500 per quotient is below the 1591.17 threshold, so the 360 by rates also yields 0.
// Charges up to 24.94 and refunds up to 9.98 stay; 20 and −9 become 0. The autonomous tax is added
// after that rule: −50 + 100 = 50. Autonomous total: 50 + 35 + 50 + 64 + 32 + 35 + 100 = 366.
// Surcharges: 10 + 2.5 + 5 = 17.5, with 751B adding nothing.
INSTANTIATE_TEST_SUITE_P(
    Result, TaxCases,
    ::testing::Values(
        // Below 1591.17 per quotient there is no tax: the withholdings come back in full.
        WorkedCase{"NoTaxBelowThreshold",
                   A + Entries{"Capitais/29=1500", "Capitais/38=200"},
                   {{FIGURE(TaxByRates), 180}, {FIGURE(ResultBeforeAutonomous), -200}, {FIGURE(FinalResult), -200}}},
        WorkedCase{"ThresholdPerQuotient",
                   A + Entries{"Agregado/EstCivil=0", "Capitais/29=3000"},
                   {{FIGURE(TaxByRates), 360}, {FIGURE(FinalResult), 0}}},
        // Tax 240, deductions 500.51: the refund stops at the 100 withheld.
        WorkedCase{"RefundCappedAtWithholdings",
                   A + Entries{"Capitais/29=2000", "Abatimentos/230=1000", "Capitais/38=100"},
                   {{FIGURE(GrossTax), 240}, {FIGURE(DeductionsFromTax), 500.51}, {FIGURE(FinalResult), -100}}},
        WorkedCase{"RefundCapCountsPaymentsOnAccount",
                   A + Entries{"Capitais/29=2000", "Abatimentos/230=1000", "Capitais/38=100", "B1A/53=50"},
                   {{FIGURE(FinalResult), -150}}},
        // −20.51 − 300 + 50 = −270.51 stays within the 300 withheld.
        WorkedCase{"SurchargesKeepTheRefundBelowTheCap",
                   A + Entries{"Capitais/29=2000", "Abatimentos/230=200", "Capitais/38=300", "Anexo-H/751=50"},
                   {{FIGURE(TaxSurcharges), 50}, {FIGURE(FinalResult), -270.51}}},
        WorkedCase{"SmallChargeNotCollected",
                   A + Entries{"Anexo-H/751=20"},
                   {{FIGURE(ResultBeforeAutonomous), 20}, {FIGURE(FinalResult), 0}}},
        WorkedCase{"ChargeAtTheLimitStays", A + Entries{"Anexo-H/751=24,94"}, {{FIGURE(FinalResult), 24.94}}},
        WorkedCase{"SmallRefundNotPaid",
                   A + Entries{"Capitais/38=9"},
                   {{FIGURE(ResultBeforeAutonomous), -9}, {FIGURE(FinalResult), 0}}},
        WorkedCase{"RefundAtTheLimitStays", A + Entries{"Capitais/38=9,98"}, {{FIGURE(FinalResult), -9.98}}},
        WorkedCase{"AutonomousTaxAfterTheBalance",
                   A + Entries{"Anexo-G/58=1000", "Capitais/38=50"},
                   {{FIGURE(AutonomousTax), 100}, {FIGURE(ResultBeforeAutonomous), -50}, {FIGURE(FinalResult), 50}}},
        // 50 + 35 on annex B, 50 + 64 + 32 + 35 on annex C, 100 on futures; the absent subject B adds nothing.
        WorkedCase{"AutonomousTaxation",
                   A + Entries{"B1A/68=100", "B1A/69=100", "B2A-Org/248=100", "B2A-Org/249=1000", "B2A-Org/250=1000",
                               "B2A-Org/251=100", "Anexo-G/58=1000", "B1B/68=1000"},
                   {{FIGURE(AutonomousTax), 366}}},
        WorkedCase{"Surcharges",
                   A + Entries{"Anexo-H/751=10", "Anexo-H/755=2,5", "Anexo-H/759=5", "Anexo-H/751B=1000"},
                   {{FIGURE(TaxSurcharges), 17.5}}}),
    CaseName);

// Withholdings of present subjects only (household withholdings under A); payments on account of every row.
INSTANTIATE_TEST_SUITE_P(
    WithholdingsAndPayments, TaxCases,
    ::testing::Values(WorkedCase{
        "EveryKey",
        A + Entries{"AA/203_A=10", "B1A/52=1", "B2A/52=2", "B1A-Org/244=3", "B2A-Org/244=4", "D1A/19=5", "D2A/19=6", "HA/213_A=7",
                    "Capitais/38=8", "Prediais/13=9", "Anexo-G/69=11", "AB/203_B=100", "B1B/52=100", "B1B/53=20", "B3B/53=30",
                    "B2B-Org/245=40", "D2B/20=50", "D1A/20=1"},
        {{FIGURE(Withholdings[SubjectA][CatA]), 10},
         {FIGURE(Withholdings[SubjectA][CatB]), 3},
         {FIGURE(Withholdings[SubjectA][CatC]), 7},
         {FIGURE(Withholdings[SubjectA][CatD]), 11},
         {FIGURE(Withholdings[SubjectA][CatE]), 8},
         {FIGURE(Withholdings[SubjectA][CatF]), 9},
         {FIGURE(Withholdings[SubjectA][CatG]), 11},
         {FIGURE(Withholdings[SubjectA][CatH]), 7},
         {FIGURE(Withholdings[SubjectB][CatA]), 0},
         {FIGURE(Withholdings[SubjectB][CatB]), 0},
         {FIGURE(PaymentsOnAccount[SubjectB][CatB]), 50},
         {FIGURE(PaymentsOnAccount[SubjectB][CatC]), 40},
         {FIGURE(PaymentsOnAccount[SubjectB][CatD]), 50},
         {FIGURE(PaymentsOnAccount[SubjectA][CatD]), 1}}}),
    CaseName);

// The tax may not leave income below 5614.39 when all the income is employment income.
INSTANTIATE_TEST_SUITE_P(
    MinimumIncome, TaxCases,
    ::testing::Values(
        // Net 2812.6, tax 337.512 − 200.51 = 137.002; limited to 5700 − 5614.39.
        WorkedCase{"SingleLimited",
                   A + Entries{"AA/201_A=5700"},
                   {{FIGURE(MinimumIncomeApplied), 1}, {FIGURE(FinalResult), 85.61}}},
        WorkedCase{"SingleBelowTheMinimumPaysNothing",
                   A + Entries{"AA/201_A=5600"},
                   {{FIGURE(MinimumIncomeApplied), 1}, {FIGURE(FinalResult), 0}}},
        // Tax 173.002 leaves 5826.998, above the minimum.
        WorkedCase{"SingleNotNeeded",
                   A + Entries{"AA/201_A=6000"},
                   {{FIGURE(MinimumIncomeApplied), 0}, {FIGURE(FinalResult), 173}}},
        WorkedCase{"NotWithOtherCategories",
                   A + Entries{"AA/201_A=5700", "Capitais/29=10"},
                   {{FIGURE(MinimumIncomeApplied), 0}, {FIGURE(FinalResult), 138.2}}},
        WorkedCase{"CoupleBothBelow",
                   A + Present('B') + Entries{"Agregado/EstCivil=0", "AA/201_A=5000", "AB/201_B=5000"},
                   {{FIGURE(GrossTax), 507.024}, {FIGURE(MinimumIncomeApplied), 1}, {FIGURE(FinalResult), 0}}},
        // A's 9000 stays far above the minimum: the rule is refused for the household.
        WorkedCase{"CoupleOneAbove",
                   A + Present('B') + Entries{"Agregado/EstCivil=0", "AA/201_A=9000", "AB/201_B=1000"},
                   {{FIGURE(MinimumIncomeApplied), 0}, {FIGURE(FinalResult), 435.33}}},
        // Each limited tax (185.61) is below the household's tax (364.844) but above the subject's share
        // (182.422): accepting it would raise the tax to 371.22, so the rule is refused.
        WorkedCase{"CoupleComparedWithTheirShares",
                   A + Present('B') + Entries{"Agregado/EstCivil=0", "AA/201_A=5800", "AB/201_B=5800"},
                   {{FIGURE(MinimumIncomeApplied), 0}, {FIGURE(FinalResult), 364.84}}},
        // A single taxpayer's absent spouse B is not included; the dependant C with income is.
        WorkedCase{"DependantWithIncomeIncluded",
                   A + Present('C') + Entries{"AA/201_A=5700", "AC/201_C=5000"},
                   {{FIGURE(MinimumIncomeApplied), 1}, {FIGURE(FinalResult), 85.61}}}),
    CaseName);

// Every bracket of the three tables for a single taxpayer.
struct BracketCase {
    // Value written to Agregado/DomFiscal. The suites use 0 mainland, 1 Azores, 2 Madeira and 3
    // abroad.
    int domicile;
    // Category E income of the single subject, which is also the taxable income.
    double income;
    // Expected rate in percent, compared exactly.
    double rate;
    // Expected parcel subtracted after applying the rate, compared exactly.
    double parcel;
    // Expected tax, income × rate / 100 − parcel, compared within Tolerance. Example: 5000 × 0.14
    // − 79.81 = 620.19.
    double tax;
};

// Test names may hold only letters, digits and underscores, so the decimal point becomes an
// underscore. Example: 3990.38 gives "Income3990_38" and 10000 gives "Income10000_00". Names stay
// unique because incomes differ within each suite.
std::string BracketName(const ::testing::TestParamInfo<BracketCase> &info)
{
    return "Income" + QString::number(info.param.income, 'f', 2).replace('.', '_').toStdString();
}

// Fixture for the bracket cases. Each one runs a full Calculation for one domicile and one income.
class RateBrackets : public ::testing::TestWithParam<BracketCase> {};

// Checks the bracket chosen for a single taxpayer through the whole run, not through the rate
// table alone.
TEST_P(RateBrackets, TaxOfASingleTaxpayer)
{
    // Copied once so that both entries and all checks use the same case.
    const BracketCase c = GetParam();
    // The income is written with a decimal comma, as entries are elsewhere ("24,94"). Example:
    // 3990.38 becomes "Capitais/29=3990,38".
    Calculation run(A + Entries{"Agregado/DomFiscal=" + std::to_string(c.domicile),
                                "Capitais/29=" + QString::number(c.income, 'f', 2).replace('.', ',').toStdString()});
    // Rate and parcel come straight from the table, so they are compared exactly.
    EXPECT_EQ(run.st().RateApplied, c.rate);
    EXPECT_EQ(run.st().ParcelApplied, c.parcel);
    // The tax is computed in floating point, so it only has to fall within Tolerance.
    EXPECT_NEAR(run.st().TaxByRates, c.tax, Tolerance);
}

// 3990.38 is the first bound and stays at 12%: 3990.38 × 0.12 = 478.8456. Higher brackets: 20000 ×
// 0.34 − 2179.75 = 4620.25, 40000 × 0.38 − 3556.43 = 11643.57, 60000 × 0.40 − 4554.02 = 19445.98.
INSTANTIATE_TEST_SUITE_P(Mainland, RateBrackets,
                         ::testing::Values(BracketCase{0, 3000, 12, 0, 360}, BracketCase{0, 3990.38, 12, 0, 478.8456},
                                           BracketCase{0, 5000, 14, 79.81, 620.19}, BracketCase{0, 10000, 24, 683.35, 1716.65},
                                           BracketCase{0, 20000, 34, 2179.75, 4620.25},
                                           BracketCase{0, 40000, 38, 3556.43, 11643.57},
                                           BracketCase{0, 60000, 40, 4554.02, 19445.98}),
                         BracketName);
// Each Azores rate is 0.8 of the mainland rate (12 → 9.6, 40 → 32). Example: 10000 × 0.192 −
// 546.68 = 1373.32.
INSTANTIATE_TEST_SUITE_P(Azores, RateBrackets,
                         ::testing::Values(BracketCase{1, 3000, 9.6, 0, 288}, BracketCase{1, 5000, 11.2, 63.85, 496.15},
                                           BracketCase{1, 10000, 19.2, 546.68, 1373.32},
                                           BracketCase{1, 20000, 27.2, 1743.8, 3696.2},
                                           BracketCase{1, 40000, 30.4, 2845.14, 9314.86},
                                           BracketCase{1, 60000, 32, 3643.22, 15556.78}),
                         BracketName);
// Madeira rates with their own parcels. Example: 10000 × 0.23 − 743.71 = 1556.29.
INSTANTIATE_TEST_SUITE_P(Madeira, RateBrackets,
                         ::testing::Values(BracketCase{2, 3000, 10, 0, 300}, BracketCase{2, 5000, 12, 79.81, 520.19},
                                           BracketCase{2, 10000, 23, 743.71, 1556.29},
                                           BracketCase{2, 20000, 33, 2240.1, 4359.9},
                                           BracketCase{2, 40000, 37, 3616.78, 11183.22},
                                           BracketCase{2, 60000, 39, 4614.38, 18785.62}),
                         BracketName);
// Domicile 3 reproduces the mainland figures of the 10000 case exactly.
INSTANTIATE_TEST_SUITE_P(AbroadUsesMainland, RateBrackets, ::testing::Values(BracketCase{3, 10000, 24, 683.35, 1716.65}),
                         BracketName);

// The parcels keep the tax per quotient continuous: at every bound the two brackets give the same tax within
// a cent. (A mainland fifth parcel of 3556.33 would jump by ten cents at 34417.05 and at 49879.79.)
TEST(RateTables, ContinuousAtEveryBound)
{
    // The abroad domicile is not listed separately, since it uses the mainland table.
    for (TaxDomicile domicile : {TaxDomicile::Mainland, TaxDomicile::Azores, TaxDomicile::Madeira}) {
        const RateTable &table = RateTableFor(domicile);
        // The last bracket has no upper neighbour, so the loop stops one short of
        // RateBracketCount.
        for (int k = 0; k + 1 < RateBracketCount; ++k) {
            const double bound = table[k].upperBound;
            // Both brackets' formulas are evaluated at the same bound. Mainland at 34417.05:
            // 34417.05 × 0.34 − 2179.75 = 9522.047, and 34417.05 × 0.38 − 3556.43 = 9522.049, a
            // gap of 0.002.
            const double below = bound * table[k].rate / 100 - table[k].parcel;
            const double above = bound * table[k + 1].rate / 100 - table[k + 1].parcel;
            // The 1e-9 absorbs floating-point error, so a gap of exactly one cent still passes.
            EXPECT_LE(std::fabs(above - below), 0.01 + 1e-9) << "domicile " << int(domicile) << " bound " << bound;
        }
    }
}

// Each bound is inclusive in the lower bracket: 3990.38 stays at 12%, while 3990.39 moves to 14%.
TEST(RateTables, BoundBelongsToTheLowerBracket)
{
    const RateTable &table = RateTableFor(TaxDomicile::Mainland);
    EXPECT_EQ(BracketOf(table, 3990.38).rate, 12);
    EXPECT_EQ(BracketOf(table, 3990.39).rate, 14);
    EXPECT_EQ(BracketOf(table, 49879.79).rate, 38);
    EXPECT_EQ(BracketOf(table, 49879.80).rate, 40);
    // Incomes below zero (taxable income may be negative) fall into the first bracket rather than
    // outside the table.
    EXPECT_EQ(BracketOf(table, -100).rate, 12);
}

// The tax at the fifth mainland bracket's lower bound, through the whole run: continuous across 34417.05.
TEST(RateTables, MainlandTaxAroundTheFifthBracket)
{
    // One cent below and one cent above the same bound, each through a full run.
    Calculation below(A + Entries{"Capitais/29=34417,05"});
    Calculation above(A + Entries{"Capitais/29=34417,06"});
    // The lower side still uses the 34% rate and its parcel.
    EXPECT_NEAR(below.st().TaxByRates, 34417.05 * 0.34 - 2179.75, Tolerance);
    // Both the 0.002 gap at the bound and one cent of income at 38% must fit within 0.01.
    EXPECT_NEAR(above.st().TaxByRates - below.st().TaxByRates, 0, 0.01);
}

} // namespace
