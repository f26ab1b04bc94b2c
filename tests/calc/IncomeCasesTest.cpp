// Income per category, disability benefits, specific deductions, losses and net income: worked cases, each
// figure checked by hand.

#include "CalcTestSupport.h"

using namespace tav;
using namespace calctest;

namespace {

// Entries that make subject A present; the cases add their own entries to it with +, and cases
// built from bare Entries have no present subject, so only the household and all-rows figures can
// hold income.
const Entries A = Present('A');

// Parameterised fixture with no state of its own; every suite below feeds it WorkedCase values.
class IncomeCases : public ::testing::TestWithParam<WorkedCase> {};

// Each WorkedCase is checked by CheckWorkedCase, which takes the case's entries and the expected
// figures; an entry's value is read with a decimal comma, as 1538,46 shows by expecting 1538.46.
TEST_P(IncomeCases, MatchTheHandComputedFigures) { CheckWorkedCase(GetParam()); }

// CaseName, as the naming argument of INSTANTIATE_TEST_SUITE_P, gives each generated test its
// name, so the first field of a WorkedCase must be a valid test name and unique within the suite.
INSTANTIATE_TEST_SUITE_P(
    Presence, IncomeCases,
    ::testing::Values(
        // Without present subjects only the household columns and the all-rows columns C and D hold income.
        WorkedCase{"NoPresentSubject",
                   {"AA/201_A=10000", "HA/211_A=5000", "B2A-Org/146=1000", "D2A/8=500", "Capitais/29=300",
                    "Prediais/RendaTotal=1200", "Anexo-G/67=400", "B2A/Dados1=1", "B2A/22=1000"},
                   {{FIGURE(GrossIncome[SubjectA][CatA]), 0},
                    {FIGURE(GrossIncome[SubjectA][CatB]), 0},
                    {FIGURE(NetIncome[SubjectA][CatB]), 0}, // no simplified minimum for an absent subject
                    {FIGURE(GrossIncome[SubjectA][CatC]), 1000},
                    {FIGURE(GrossIncome[SubjectA][CatD]), 500},
                    {FIGURE(GrossIncome[SubjectA][CatE]), 300},
                    {FIGURE(GrossIncome[SubjectA][CatF]), 1200},
                    {FIGURE(GrossIncome[SubjectA][CatG]), 400},
                    {FIGURE(GrossIncome[SubjectA][CatH]), 0},
                    {FIGURE(SpecificDeductions[SubjectA][CatA]), 0}}},
        WorkedCase{"NameWithoutTaxpayerNumberIsAbsent",
                   {"Agregado/Nome_B=Rui", "AB/201_B=10000"},
                   {{FIGURE(GrossIncome[SubjectB][CatA]), 0}}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    CategoryA, IncomeCases,
    ::testing::Values(
        // Benefit 15000 capped to 13143.32; the deduction base undoes the benefit: 0.7 × 33713.36 above the minimum.
        WorkedCase{"DisabledBenefitCapped",
                   A + Entries{"Agregado/Deficiente=1", "AA/201_A=30000"},
                   {{FIGURE(GrossBeforeBenefits[SubjectA][CatA]), 30000},
                    {FIGURE(GrossIncome[SubjectA][CatA]), 16856.68},
                    {FIGURE(SpecificDeductions[SubjectA][CatA]), 4331.16},
                    {FIGURE(NetIncome[SubjectA][CatA]), 12525.52}}},
        // Above 79% the cap is 15114.82: the benefit of 15000 on 30000 is then not capped at all.
        WorkedCase{"DisabledOver80CapRaised",
                   A + Entries{"Agregado/Deficiente=1", "Agregado/Def80A=1", "AA/201_A=30000"},
                   {{FIGURE(GrossIncome[SubjectA][CatA]), 15000}, {FIGURE(NetIncome[SubjectA][CatA]), 10668.84}}},
        WorkedCase{"DisabledOver80Capped",
                   A + Entries{"Agregado/Deficiente=1", "Agregado/Def80A=1", "AA/201_A=40000"},
                   {{FIGURE(GrossIncome[SubjectA][CatA]), 24885.18}, {FIGURE(NetIncome[SubjectA][CatA]), 20554.02}}},
        WorkedCase{"ArmedForcesSameCapInCategoryA",
                   A + Entries{"Agregado/Deficiente=2", "AA/201_A=30000"},
                   {{FIGURE(GrossIncome[SubjectA][CatA]), 16856.68}}},
        WorkedCase{"DisabledBenefitUncapped",
                   A + Entries{"Agregado/Deficiente=1", "AA/201_A=20000"},
                   {{FIGURE(GrossIncome[SubjectA][CatA]), 10000}, {FIGURE(NetIncome[SubjectA][CatA]), 5668.84}}},
        // Contributions 2500 exceed twice the gross left after the benefit (2 × 1000): the deduction is cut.
        WorkedCase{"DisabledDeductionLimitedToTwiceGross",
                   A + Entries{"Agregado/Deficiente=1", "AA/201_A=2000", "Ded_Esp_A/204_A=2500"},
                   {{FIGURE(GrossIncome[SubjectA][CatA]), 1000},
                    {FIGURE(SpecificDeductions[SubjectA][CatA]), 2000},
                    {FIGURE(NetIncome[SubjectA][CatA]), 0}}},
        // A disabled dependant keeps the ordinary minimum and maximum.
        WorkedCase{"DisabledDependantOrdinaryLimits",
                   Present('C') + Entries{"Agregado/Deficiente_C=1", "AC/201_C=10000"},
                   {{FIGURE(GrossIncome[SubjectC][CatA]), 5000},
                    {FIGURE(SpecificDeductions[SubjectC][CatA]), 2887.4},
                    {FIGURE(NetIncome[SubjectC][CatA]), 2112.6}}},
        WorkedCase{"GratuitiesAreGross",
                   A + Entries{"AA/201_A=9000", "AA/202_A=1000"},
                   {{FIGURE(GrossIncome[SubjectA][CatA]), 10000}, {FIGURE(SpecificDeductions[SubjectA][CatA]), 2887.4}}},
        // Dues 500 limited to 1% of 20000 and increased by half.
        WorkedCase{"UnionDuesLimitedAndIncreased",
                   A + Entries{"AA/201_A=20000", "Ded_Esp_A/206_A=500"},
                   {{FIGURE(SpecificDeductions[SubjectA][CatA]), 3187.4}}},
        // Orders capped at 261.37 and the base at 3007.71; judges 249.4; compensation and insurance in full.
        WorkedCase{"ProfessionalOrdersUpToMaximum",
                   A + Entries{"AA/201_A=20000", "Ded_Esp_A/208_A=500", "Ded_Esp_A/209_A=300", "Ded_Esp_A/205_A=1000",
                               "Ded_Esp_A/210_A=100"},
                   {{FIGURE(SpecificDeductions[SubjectA][CatA]), 4357.11}}},
        WorkedCase{"ProfessionalOrdersBelowMaximum",
                   A + Entries{"AA/201_A=20000", "Ded_Esp_A/208_A=100"},
                   {{FIGURE(SpecificDeductions[SubjectA][CatA]), 2987.4}}},
        WorkedCase{"ContributionsAboveMaximumLeaveOutOrders",
                   A + Entries{"AA/201_A=20000", "Ded_Esp_A/204_A=4500", "Ded_Esp_A/208_A=200"},
                   {{FIGURE(SpecificDeductions[SubjectA][CatA]), 4500}}},
        // 4500 less the cover-page contributions 1000, plus min(5% of 3500, 25% of 1000).
        WorkedCase{"DeathOfSpouseAndPensionPlans",
                   A + Entries{"Agregado/Obito=1", "AA/201_A=20000", "Ded_Esp_A/204_A=4500", "M3_Q14/ACont=1000",
                               "Ded_Esp_A/207_A=1000"},
                   {{FIGURE(SpecificDeductions[SubjectA][CatA]), 3675}}},
        WorkedCase{"PensionPlansLimitedByTheirQuarter",
                   A + Entries{"AA/201_A=20000", "Ded_Esp_A/204_A=4000", "Ded_Esp_A/207_A=400"},
                   {{FIGURE(SpecificDeductions[SubjectA][CatA]), 4100}}},
        // 60% of the agricultural 1600 and all of the professional 2000 join category A; the agricultural
        // 960 leaves again through the exemption of a small household. Annex B contributions, dues (capped at
        // 1% of 8600) and orders join the deduction.
        WorkedCase{"AnnexBTaxedAsCategoryA",
                   A + Entries{"AA/201_A=5000", "B1A/CatA=1", "B1A/12=1000", "B1A/16=500", "B1A/58=100", "B1A/62=300",
                               "B1A/63=50", "B1A/64=60", "B2A/CatA=1", "B2A/16=2000", "B2A/62=200", "B2A/63=40", "B2A/64=50"},
                   {{FIGURE(GrossBeforeBenefits[SubjectA][CatA]), 8600},
                    {FIGURE(AgriculturalAsA[SubjectA]), 960},
                    {FIGURE(GrossIncome[SubjectA][CatA]), 7000},
                    {FIGURE(GrossIncome[SubjectA][CatB]), 0},
                    {FIGURE(SpecificDeductions[SubjectA][CatA]), 3126.4},
                    {FIGURE(NetIncome[SubjectA][CatA]), 3873.6}}},
        WorkedCase{"AbsentSubjectHasNoSpecificDeduction",
                   Entries{"AB/201_B=20000", "Ded_Esp_B/204_B=3000"},
                   {{FIGURE(SpecificDeductions[SubjectB][CatA]), 0}}}),
    CaseName);

// SimplifiedMinimum turns a result of 1000 with receipts of 1538.46 into gross 2339.33. Net equals
// gross there, so the 5000 of losses is reported but not deducted. A page without its Dados1 entry
// counts nothing. The cessation entry is only tested for presence, not read as a figure.
// Agricultural results enter at 60% (6000 of 10000) unless the act is isolated, and a disabled
// subject's benefit then halves the 6000 to 3000.
INSTANTIATE_TEST_SUITE_P(
    CategoryB, IncomeCases,
    ::testing::Values(
        // A professional result of 1000 is taxed at the simplified minimum, whatever the losses.
        WorkedCase{"SimplifiedMinimum",
                   A + Entries{"B2A/Dados1=1", "B2A/22=1000", "B2A/16=1538,46", "B2A/Prejuizos=5000"},
                   {{FIGURE(GrossBeforeBenefits[SubjectA][CatB]), 1000},
                    {FIGURE(BusinessReceipts[SubjectA]), 1538.46},
                    {FIGURE(GrossIncome[SubjectA][CatB]), 2339.33},
                    {FIGURE(CarriedLosses[SubjectA][CatB]), 5000},
                    {FIGURE(NetIncome[SubjectA][CatB]), 2339.33}}},
        WorkedCase{"SimplifiedMinimumBelowResult",
                   A + Entries{"B2A/Dados1=1", "B2A/22=5000"},
                   {{FIGURE(GrossIncome[SubjectA][CatB]), 5000}}},
        WorkedCase{"NoMinimumForIsolatedAct",
                   A + Entries{"B2A/Dados1=1", "B2A/ActoIsol=1", "B2A/22=1000"},
                   {{FIGURE(GrossIncome[SubjectA][CatB]), 1000}, {FIGURE(NetIncome[SubjectA][CatB]), 1000}}},
        WorkedCase{"NoMinimumAfterCessation",
                   A + Entries{"B2A/Dados1=1", "B2A/DataCessaAct=37000", "B2A/22=1000"},
                   {{FIGURE(GrossIncome[SubjectA][CatB]), 1000}, {FIGURE(NetIncome[SubjectA][CatB]), 1000}}},
        WorkedCase{"PagesWithoutDataAreNotInUse",
                   A + Entries{"B2A/22=1000"},
                   {{FIGURE(GrossIncome[SubjectA][CatB]), 0}, {FIGURE(GrossBeforeBenefits[SubjectA][CatB]), 0}}},
        // 60% of the agricultural 10000; the household's other income and receipts of 50000 keep it taxed.
        WorkedCase{"AgriculturalSixtyPercent",
                   A + Entries{"B1A/Dados1=1", "B1A/22=10000", "B1A/12=50000"},
                   {{FIGURE(GrossBeforeBenefits[SubjectA][CatB]), 10000},
                    {FIGURE(BusinessReceipts[SubjectA]), 50000},
                    {FIGURE(AgriculturalB[SubjectA]), 6000},
                    {FIGURE(GrossIncome[SubjectA][CatB]), 6000}}},
        WorkedCase{"AgriculturalExemptInSmallHousehold",
                   A + Entries{"B1A/Dados1=1", "B1A/22=10000", "B1A/12=20000"},
                   {{FIGURE(AgriculturalB[SubjectA]), 6000}, {FIGURE(GrossIncome[SubjectA][CatB]), 0}}},
        WorkedCase{"AgriculturalIsolatedActCountsInFull",
                   A + Entries{"B1A/Dados1=1", "B1A/ActoIsol=1", "B1A/22=10000", "B1A/12=50000"},
                   {{FIGURE(AgriculturalB[SubjectA]), 10000}, {FIGURE(GrossIncome[SubjectA][CatB]), 10000}}},
        WorkedCase{"DisabledAgriculturalUncapped",
                   A + Entries{"Agregado/Deficiente=1", "B1A/Dados1=1", "B1A/22=10000", "B1A/12=50000"},
                   {{FIGURE(GrossIncome[SubjectA][CatB]), 3000}, {FIGURE(AgriculturalB[SubjectA]), 3000}}},
        // Gross 30000 + 10000; the capped benefit leaves 26856.68 of 40000, and of the agricultural 30000 the
        // same proportion: 20142.51.
        WorkedCase{"DisabledAgriculturalCapped",
                   A + Entries{"Agregado/Deficiente=1", "B1A/Dados1=1", "B1A/22=50000", "B1A/12=250000", "B2A/Dados1=1",
                               "B2A/30=10000"},
                   {{FIGURE(GrossBeforeBenefits[SubjectA][CatB]), 60000},
                    {FIGURE(GrossIncome[SubjectA][CatB]), 26856.68},
                    {FIGURE(AgriculturalB[SubjectA]), 20142.51}}},
        // Expenses: min(25% of 10000, 600 + min(1000, 1500) + 200 + 800) + 25% of 1000 = 2750.
        WorkedCase{"IsolatedActExpenses",
                   A + Entries{"B2A/Dados1=1", "B2A/ActoIsol=1", "B2A/24=10000", "B2A/26=10000", "B2A/28=3000", "B2A/30=7000",
                               "B2A/59=600", "B2A/60=1500", "B2A/61=200", "B2A/65=800", "B2A/66=1000"},
                   {{FIGURE(GrossIncome[SubjectA][CatB]), 7250}, {FIGURE(IsolatedActFlags[SubjectA][1]), 1}}},
        WorkedCase{"AccessoryIncomeExpenses",
                   A + Entries{"B2A/Dados1=1", "B2A/RendAcess=1", "B2A/24=10000", "B2A/26=10000", "B2A/28=3000", "B2A/30=7000",
                               "B2A/59=600", "B2A/60=1500", "B2A/61=200", "B2A/65=800", "B2A/66=1000"},
                   {{FIGURE(GrossIncome[SubjectA][CatB]), 7250}, {FIGURE(IsolatedActFlags[SubjectA][1]), 0}}}),
    CaseName);

// Index 0 of IsolatedActFlags is the agricultural subcategory and index 1 the professional one.
// With 50000 of category A, an act of 2000 stays unflagged and one of 2400 is flagged. An
// agricultural act of 2000 against 3000 of other income is flagged.
INSTANTIATE_TEST_SUITE_P(
    IsolatedActFlags, IncomeCases,
    ::testing::Values(
        WorkedCase{"SmallActAmongLargeIncome",
                   A + Entries{"AA/201_A=50000", "B2A/Dados1=1", "B2A/ActoIsol=1", "B2A/26=2000", "B2A/30=2000"},
                   {{FIGURE(IsolatedActFlags[SubjectA][1]), 0}}},
        WorkedCase{"AboveTheAbsoluteLimit",
                   A + Entries{"AA/201_A=50000", "B2A/Dados1=1", "B2A/ActoIsol=1", "B2A/26=2400", "B2A/30=2400"},
                   {{FIGURE(IsolatedActFlags[SubjectA][1]), 1}}},
        WorkedCase{"SalesBelowTheSalesLimit",
                   A + Entries{"AA/201_A=50000", "B2A/Dados1=1", "B2A/ActoIsol=1", "B2A/23=100", "B2A/26=2000", "B2A/30=2000"},
                   {{FIGURE(IsolatedActFlags[SubjectA][1]), 0}}},
        WorkedCase{"AboveHalfOfTheOtherIncome",
                   A + Entries{"AA/201_A=3000", "B1A/Dados1=1", "B1A/ActoIsol=1", "B1A/26=2000", "B1A/30=2000"},
                   {{FIGURE(IsolatedActFlags[SubjectA][0]), 1}, {FIGURE(IsolatedActFlags[SubjectA][1]), 0}}},
        // The professional subcategory is looked at only when the agricultural one is no isolated act.
        WorkedCase{"ProfessionalIgnoredWhenAgriculturalIsIsolated",
                   A + Entries{"AA/201_A=50000", "B1A/ActoIsol=1", "B1A/26=100", "B2A/Dados1=1", "B2A/ActoIsol=1", "B2A/26=9000"},
                   {{FIGURE(IsolatedActFlags[SubjectA][0]), 0}, {FIGURE(IsolatedActFlags[SubjectA][1]), 0}}},
        WorkedCase{"AbsentSubjectNotFlagged",
                   Entries{"B2B/Dados1=1", "B2B/ActoIsol=1", "B2B/26=9000"},
                   {{FIGURE(IsolatedActFlags[SubjectB][1]), 0}}}),
    CaseName);

// Organised accounts: 60% of the agricultural 1000 plus the professional 500 gives 1100. Annex D:
// 60% of 100 + 200 + 300, plus 40, gives 400. When no subject is present, the agricultural 600 of
// the organised accounts drops out and 500 remains.
INSTANTIATE_TEST_SUITE_P(
    OtherCategories, IncomeCases,
    ::testing::Values(
        // Organised accounts and annex D of an absent subject: 60% of the agricultural parts.
        WorkedCase{"CategoriesCAndDForEveryRow",
                   A + Entries{"AA/201_A=30000", "B1B-Org/146=1000", "B2B-Org/146=500", "D1C/8=100", "D1C/9=200", "D1C/11=300",
                               "D2C/9=40"},
                   {{FIGURE(AgriculturalOrg[SubjectB]), 600},
                    {FIGURE(GrossIncome[SubjectB][CatC]), 1100},
                    {FIGURE(GrossIncome[SubjectC][CatD]), 400}}},
        WorkedCase{"OrganisedAgriculturalExempt",
                   Entries{"B1B-Org/146=1000", "B2B-Org/146=500"},
                   {{FIGURE(GrossBeforeBenefits[SubjectB][CatC]), 1100}, {FIGURE(GrossIncome[SubjectB][CatC]), 500}}},
        WorkedCase{"CapitalIncomeSharesAggregated",
                   Entries{"Capitais/29=1000", "Capitais/30=500", "Capitais/31=100", "Capitais/Engloba=1"},
                   {{FIGURE(GrossIncome[SubjectA][CatE]), 1600}}},
        WorkedCase{"CapitalIncomeSharesNotAggregated",
                   Entries{"Capitais/29=1000", "Capitais/30=500"},
                   {{FIGURE(GrossIncome[SubjectA][CatE]), 1000}}},
        WorkedCase{"CapitalIncomeNegativeTotalFloored",
                   Entries{"Capitais/29=-100", "Capitais/30=500", "Capitais/Engloba=1"},
                   {{FIGURE(GrossIncome[SubjectA][CatE]), 500}}},
        // Expenses up to the urban and rustic rents, then the losses.
        WorkedCase{"PropertyIncome",
                   Entries{"Prediais/RendaTotal=3000", "Prediais/TotalUrbanos=2000", "Prediais/TotalRusticos=500",
                           "Prediais/11=3000", "Prediais/Prejuizos=200"},
                   {{FIGURE(GrossIncome[SubjectA][CatF]), 3000},
                    {FIGURE(SpecificDeductions[SubjectA][CatF]), 2500},
                    {FIGURE(CarriedLosses[SubjectA][CatF]), 200},
                    {FIGURE(NetIncome[SubjectA][CatF]), 300}}},
        WorkedCase{"LossesOfEarlierYears",
                   Entries{"B1C/Prejuizos=100", "B2C/Prejuizos=200", "B1C-Org/Prejuizos=300", "B2C-Org/Prejuizos=400",
                           "D1C/Prejuizos=500", "D2C/Prejuizos=600", "D2C/8=2000"},
                   {{FIGURE(CarriedLosses[SubjectC][CatB]), 300},
                    {FIGURE(CarriedLosses[SubjectC][CatC]), 700},
                    {FIGURE(CarriedLosses[SubjectC][CatD]), 1100},
                    {FIGURE(NetIncome[SubjectC][CatD]), 900}}}),
    CaseName);

// Pension benefits are 30% of the pensions before the cap, so 12000 on 40000. The ordinary pension
// deduction is 7596.69, never more than the pensions themselves: on 5000 of pensions it is 5000,
// and annuities stay taxed in full. Above 70495.11 the deduction shrinks by the excess, so 72000
// leaves 7596.69 − 1504.89 = 6091.8. Dues of 200 are limited to 1% of 10000 and increased by half,
// giving 7596.69 + 150 = 7746.69.
INSTANTIATE_TEST_SUITE_P(
    CategoryH, IncomeCases,
    ::testing::Values(
        // Benefit 12000 capped to 9866.22; the disabled pensions deduction is 7596.69 × 1.3 = 9875.70.
        WorkedCase{"ArmedForcesPensionsCapped",
                   A + Entries{"Agregado/Deficiente=2", "HA/211_A=40000"},
                   {{FIGURE(GrossBeforeBenefits[SubjectA][CatH]), 40000},
                    {FIGURE(GrossIncome[SubjectA][CatH]), 30133.78},
                    {FIGURE(SpecificDeductions[SubjectA][CatH]), 9875.7},
                    {FIGURE(NetIncome[SubjectA][CatH]), 20258.08}}},
        WorkedCase{"DisabledPensionsCapped",
                   A + Entries{"Agregado/Deficiente=1", "HA/211_A=40000"},
                   {{FIGURE(GrossIncome[SubjectA][CatH]), 32577.89}, {FIGURE(NetIncome[SubjectA][CatH]), 22702.19}}},
        WorkedCase{"ArmedForcesOver80",
                   A + Entries{"Agregado/Deficiente=2", "Agregado/Def80A=1", "HA/211_A=40000"},
                   {{FIGURE(GrossIncome[SubjectA][CatH]), 28653.85}}},
        WorkedCase{"DisabledPensionsUncappedWithAnnuities",
                   A + Entries{"Agregado/Deficiente=1", "HA/211_A=10000", "HA/212_A=1000"},
                   {{FIGURE(GrossIncome[SubjectA][CatH]), 8000},
                    {FIGURE(SpecificDeductions[SubjectA][CatH]), 7000},
                    {FIGURE(NetIncome[SubjectA][CatH]), 1000}}},
        // A disabled subject's net pension is not floored: 700 less 700 and dues of 10.5.
        WorkedCase{"DisabledNetPensionNotFloored",
                   A + Entries{"Agregado/Deficiente=1", "HA/211_A=1000", "Ded_Esp_A/215_A=100"},
                   {{FIGURE(GrossIncome[SubjectA][CatH]), 700},
                    {FIGURE(SpecificDeductions[SubjectA][CatH]), 710.5},
                    {FIGURE(NetIncome[SubjectA][CatH]), -10.5}}},
        // The deduction loses what the pensions exceed 70495.11: 9504.89 takes all of it.
        WorkedCase{"LargePensionsLoseTheDeduction",
                   A + Entries{"HA/211_A=80000"},
                   {{FIGURE(SpecificDeductions[SubjectA][CatH]), 0}, {FIGURE(NetIncome[SubjectA][CatH]), 80000}}},
        WorkedCase{"PensionsReducedDeduction",
                   A + Entries{"HA/211_A=72000"},
                   {{FIGURE(SpecificDeductions[SubjectA][CatH]), 6091.8}}},
        WorkedCase{"PensionUnionDues",
                   A + Entries{"HA/211_A=10000", "Ded_Esp_A/215_A=200"},
                   {{FIGURE(SpecificDeductions[SubjectA][CatH]), 7746.69}, {FIGURE(NetIncome[SubjectA][CatH]), 2253.31}}},
        WorkedCase{"AnnuitiesHaveNoDeduction",
                   A + Entries{"HA/211_A=5000", "HA/212_A=3000"},
                   {{FIGURE(GrossIncome[SubjectA][CatH]), 8000},
                    {FIGURE(SpecificDeductions[SubjectA][CatH]), 5000},
                    {FIGURE(NetIncome[SubjectA][CatH]), 3000}}}),
    CaseName);

// The keys a run writes: the benefits before their cap, the union dues considered and the annex H flag.
TEST(WrittenKeys, BenefitsBeforeTheCapAndUnionDues)
{
    // Deficiente=2 gives 50% of the 30000 in category A and 30% of the 40000 pensions: 15000 and
    // 12000, the amounts written before any cap.
    Calculation run(A + Entries{"Agregado/Deficiente=2", "AA/201_A=30000", "HA/211_A=40000", "Ded_Esp_A/206_A=500",
                                "Ded_Esp_A/215_A=200", "Anexo-H/501Val2=80"});
    // The pointer is asserted first because the next line dereferences it.
    ASSERT_TRUE(run.written("Agregado", "BenefAA"));
    EXPECT_EQ(run.written("Agregado", "BenefAA")->value, 15000);
    // Checks that the key is in the document as well as in the run's record.
    EXPECT_EQ(run.doc.readAmount("Agregado", "BenefAA"), 15000);
    EXPECT_EQ(run.doc.readAmount("Agregado", "BenefHA"), 12000);
    EXPECT_EQ(run.doc.readAmount("Ded_Esp_A", "QSIND_A"), 450);  // limited to 1% of the 30000 before the benefit, × 1.5
    EXPECT_EQ(run.doc.readAmount("Ded_Esp_A", "QSINDH_A"), 300); // 200 is within 1% of the pensions, × 1.5
}

TEST(WrittenKeys, ZeroBenefitIsNotWritten)
{
    // A disabled subject with no income gets no benefit keys at all, while the union dues key is
    // still written with 0.
    Calculation run(A + Entries{"Agregado/Deficiente=1"});
    EXPECT_EQ(run.written("Agregado", "BenefAA"), nullptr);
    EXPECT_EQ(run.written("Agregado", "BenefHA"), nullptr);
    EXPECT_FALSE(run.doc.valueExists("Agregado", "BenefAA"));
    ASSERT_TRUE(run.written("Ded_Esp_A", "QSIND_A"));
    EXPECT_EQ(run.written("Ded_Esp_A", "QSIND_A")->value, 0);
}

TEST(WrittenKeys, AbsentSubjectsWriteNothing)
{
    // Subject B has a number-less entry, so it is absent: neither its dues nor a benefit are
    // written, and the only written key is the annex H flag.
    Calculation run(Entries{"AB/201_B=1000", "Ded_Esp_B/206_B=10"});
    ASSERT_EQ(run.engine.writtenKeys().size(), 1u);
    EXPECT_EQ(run.engine.writtenKeys()[0].key, "Dados5");
}

TEST(WrittenKeys, AnnexHQuadro5FlagFollowsItsAmounts)
{
    // Any nonzero amount in quadro 5, here 0,01, sets the flag even when another amount is zero.
    Calculation with(Entries{"Anexo-H/501Val1=0", "Anexo-H/501Val5=0,01"});
    EXPECT_TRUE(with.doc.readBool("Anexo-H", "Dados5"));
    // Amounts of 10 and −10 add to zero, so a flag already set to 1 in the document is cleared,
    // and the write is recorded as a flag.
    Calculation without(Entries{"Anexo-H/501Val1=10", "Anexo-H/501Val2=-10", "Anexo-H/Dados5=1"});
    EXPECT_FALSE(without.doc.readBool("Anexo-H", "Dados5"));
    ASSERT_TRUE(without.written("Anexo-H", "Dados5"));
    EXPECT_TRUE(without.written("Anexo-H", "Dados5")->isFlag);
}

TEST(Disability, RecomputeZeroesStaleBenefitsAndKeepsTheState)
{
    // BenefAB and BenefHE are stale values that the recomputation must reset.
    IniFile doc = MakeDocument(A + Entries{"Agregado/Deficiente=1", "AA/201_A=30000", "HA/211_A=1000", "Agregado/BenefAB=55",
                                           "Agregado/BenefHE=7"});
    TaxEngine engine(TestEnvironment());
    engine.setDocument(&doc);
    engine.RunCalculation(false);
    // The state is read before the document changes, so the later comparison shows the
    // recomputation leaves the calculation state alone.
    const double grossBefore = engine.state().GrossIncome[SubjectA][CatA];
    // With 40000 in category A, the recomputed benefit is 50% = 20000, the uncapped amount. The
    // pensions of 1000 give 30% = 300.
    doc.writeString("AA", "201_A", "40000");
    // Recomputes the benefits from the current document without a new run.
    engine.RecomputeDisabilityBenefits();
    EXPECT_EQ(doc.readAmount("Agregado", "BenefAA"), 20000);
    EXPECT_EQ(doc.readAmount("Agregado", "BenefHA"), 300);
    EXPECT_EQ(doc.readAmount("Agregado", "BenefAB"), 0);
    // A stale key is overwritten with 0 rather than removed.
    EXPECT_TRUE(doc.valueExists("Agregado", "BenefHE"));
    EXPECT_EQ(doc.readAmount("Agregado", "BenefHE"), 0);
    EXPECT_EQ(engine.state().GrossIncome[SubjectA][CatA], grossBefore);
}

TEST(Presence, CallerAnswerOverridesTheDocument)
{
    CalculationEnvironment environment = TestEnvironment();
    // The callback's answer wins over the document: A is present in the entries but counts as
    // absent, and B counts as present without any cover-page data.
    environment.SubjectPresent = [](QChar letter) { return letter == QLatin1Char('B'); };
    Calculation run(A + Entries{"AA/201_A=10000", "AB/201_B=20000"}, environment);
    EXPECT_EQ(run.st().GrossIncome[SubjectA][CatA], 0);
    EXPECT_EQ(run.st().GrossIncome[SubjectB][CatA], 20000);
}

TEST(Presence, CoverPageIsStoredBeforeTheRunReadsIt)
{
    IniFile doc = MakeDocument(Entries{"AA/201_A=10000"});
    CalculationEnvironment environment = TestEnvironment();
    // The callback writes A's name and taxpayer number. Subject A can only be present if the run
    // calls it before reading presence, since the document lacks them otherwise.
    environment.storeCoverPage = [&doc] {
        doc.writeString("Agregado", "Nome_SujA", "Ana");
        doc.writeString("Agregado", "NFC_A", "123456789");
    };
    TaxEngine engine(environment);
    engine.setDocument(&doc);
    engine.RunCalculation(false);
    EXPECT_EQ(engine.state().GrossIncome[SubjectA][CatA], 10000);
}

TEST(NoDocument, RunClearsTheState)
{
    IniFile doc = MakeDocument(A + Entries{"AA/201_A=10000", "Abatimentos/229=10"});
    TaxEngine engine(TestEnvironment());
    engine.setDocument(&doc);
    engine.RunCalculation(false);
    // Asserting a nonzero result first makes the later zero checks show a reset rather than an
    // empty first run.
    ASSERT_NE(engine.state().FinalResult, 0);
    // A null document is accepted, and the next run then zeroes every figure, empties the tables
    // and the list of written keys, and makes CapitalGains(0) return 0.
    engine.setDocument(nullptr);
    engine.RunCalculation(false);
    const CalculationState &st = engine.state();
    EXPECT_EQ(Sum(st.GrossIncome), 0);
    EXPECT_EQ(st.Quotient, 0);
    EXPECT_EQ(st.FinalResult, 0);
    EXPECT_TRUE(st.tblAbat.empty());
    EXPECT_TRUE(st.tblDed.empty());
    EXPECT_TRUE(engine.writtenKeys().empty());
    EXPECT_EQ(engine.CapitalGains(0), 0);
}

// A run starts from a clean state: figures of an earlier household do not leak into the next one.
TEST(NoDocument, SecondRunStartsClean)
{
    // The first household has category A income, agricultural income and a dependants entry. None
    // of these may survive into the run on the second document, which has only capital income.
    IniFile first = MakeDocument(A + Entries{"AA/201_A=10000", "B1A/Dados1=1", "B1A/22=5000", "Agregado/DepsSemRendNaoDefs=1"});
    IniFile second = MakeDocument(A + Entries{"Capitais/29=100"});
    TaxEngine engine(TestEnvironment());
    engine.setDocument(&first);
    engine.RunCalculation(false);
    engine.setDocument(&second);
    engine.RunCalculation(false);
    // A's category A income of 10000 and the agricultural figure come only from the first
    // document, so both must read 0 after the second run.
    EXPECT_EQ(engine.state().GrossIncome[SubjectA][CatA], 0);
    EXPECT_EQ(engine.state().AgriculturalB[SubjectA], 0);
    // tblDed must hold one row after the second run; a count above one would mean rows from the
    // first run were kept.
    EXPECT_EQ(engine.state().tblDed.size(), 1u);
}

} // namespace
