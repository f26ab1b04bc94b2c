// Capital gains of annex G, quadro by quadro, and the devaluation coefficients.

#include "CalcTestSupport.h"

#include <map>

using namespace tav;
using namespace calctest;

namespace {

// A coefficient table for tests: 1.20 for acquisitions of 1990, 1.5 for 2001, nothing else.
std::optional<double> TestCoefficients(int taxYear, int year)
{
    if (taxYear != 2001)
        return std::nullopt;
    if (year == 1990)
        return 1.20;
    if (year == 2001)
        return 1.5;
    return std::nullopt;
}

const QDate Today(2001, 6, 15);

std::map<int, double> GainsBySelector(const Entries &entries, CoefficientLookup lookup = TestCoefficients)
{
    const IniFile doc = MakeDocument(entries);
    const DevaluationCoefficients coefficients(lookup);
    std::map<int, double> gains;
    for (int selector : {0, 4, 5, 6, 7, 8, 9, 10, 11, 3, 12})
        gains[selector] = CapitalGains(doc, selector, coefficients, Today);
    return gains;
}

// A quadro 4 row: sold in 2001 for 100000, bought in 1990 for 50000 (× 1.20), expenses 4000.
Entries SaleRow(int n, int saleYear = 2001)
{
    const std::string row = std::to_string(n);
    return {"Anexo-G/DR" + row + "=" + Day(saleYear, 3, 10), "Anexo-G/DA" + row + "=" + Day(1990, 7, 1),
            "Anexo-G/VR" + row + "=100000", "Anexo-G/VA" + row + "=50000", "Anexo-G/DE" + row + "=4000"};
}

struct GainsCase {
    std::string name;
    Entries document;
    int selector;
    double expected;
};

std::ostream &operator<<(std::ostream &out, const GainsCase &c) { return out << c.name; }

class CapitalGainsCases : public ::testing::TestWithParam<GainsCase> {};

TEST_P(CapitalGainsCases, Figure)
{
    const GainsCase c = GetParam();
    EXPECT_NEAR(GainsBySelector(c.document)[c.selector], c.expected, Tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Quadros4And5, CapitalGainsCases,
    ::testing::Values(
        // 100000 − (1.20 × 50000 + 4000) = 36000, half of it counts.
        GainsCase{"OrdinarySale", SaleRow(5), 4, 18000},
        GainsCase{"OrdinarySaleInTheTotal", SaleRow(5), 0, 18000},
        GainsCase{"LossGivesNothing", Entries{"Anexo-G/VR7=1000", "Anexo-G/VA7=5000", "Anexo-G/DA7=" + Day(1995, 1, 1)}, 4, 0},
        // All of the sale value reinvested: the gain is excluded.
        GainsCase{"FullyReinvested", SaleRow(5) + Entries{"Anexo-G/14=2001", "Anexo-G/15=05", "Anexo-G/17=100000"}, 4, 0},
        GainsCase{"MoreThanTheSaleReinvested", SaleRow(5) + Entries{"Anexo-G/14=2001", "Anexo-G/15=05", "Anexo-G/17=120000"}, 4, 0},
        // 40000 of 100000 reinvested: 36000 − 14400 = 21600 counts before halving.
        GainsCase{"PartlyReinvested", SaleRow(5) + Entries{"Anexo-G/14=2001", "Anexo-G/15=05", "Anexo-G/17=40000"}, 4, 10800},
        GainsCase{"SecondBlockReinvests", SaleRow(8) + Entries{"Anexo-G/22=2001", "Anexo-G/23=08", "Anexo-G/25=40000"}, 4, 10800},
        // Two rows in one reinvestment: 200000 sold, 72000 gained, 50000 reinvested → 72000 − 18000.
        GainsCase{"TwoRowsInOneReinvestment",
                  SaleRow(5) + SaleRow(6) + Entries{"Anexo-G/14=2001", "Anexo-G/15=05", "Anexo-G/16=06", "Anexo-G/17=50000"},
                  4,
                  27000},
        GainsCase{"SameRowTwiceCountsOnce",
                  SaleRow(5) + Entries{"Anexo-G/14=2001", "Anexo-G/15=05", "Anexo-G/16=05", "Anexo-G/17=40000"},
                  4,
                  10800},
        // A reinvestment of another year: its first row counts as ordinary when sold in a year other than "14".
        GainsCase{"OtherYearFirstRowOrdinary", SaleRow(5) + Entries{"Anexo-G/14=2000", "Anexo-G/15=05", "Anexo-G/17=100000"}, 4, 18000},
        GainsCase{"OtherYearFirstRowSoldThatYear",
                  SaleRow(5, 2000) + Entries{"Anexo-G/14=2000", "Anexo-G/15=05", "Anexo-G/17=100000"},
                  4,
                  0},
        // The second row of a reinvestment is dropped whatever its year.
        GainsCase{"OtherYearSecondRowDropped",
                  SaleRow(5) + SaleRow(6) + Entries{"Anexo-G/14=2000", "Anexo-G/16=06", "Anexo-G/17=100000"},
                  4,
                  18000},
        // The declared year comes from the household section.
        GainsCase{"DeclaredYearFromTheDocument",
                  SaleRow(5) + Entries{"Agregado/Ano=2000", "Anexo-G/14=2001", "Anexo-G/15=05", "Anexo-G/17=40000"},
                  4,
                  0},
        // A row without a sale date still takes part.
        GainsCase{"RowWithoutSaleDate", Entries{"Anexo-G/VR9=1000", "Anexo-G/VA9=400", "Anexo-G/DA9=" + Day(1995, 1, 1)}, 4, 300},
        // An absent acquisition date is today's: 1.5 in the test table.
        GainsCase{"AbsentAcquisitionDateIsToday", Entries{"Anexo-G/VR10=2000", "Anexo-G/VA10=1000"}, 4, 250}),
    [](const ::testing::TestParamInfo<GainsCase> &info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    OtherQuadros, CapitalGainsCases,
    ::testing::Values(
        // (5000 − (1.20 × 1000 + 100)) / 2 plus (3000 − 1000) / 2.
        GainsCase{"IntellectualPropertyAndPositions",
                  {"Anexo-G/VRTQ6=5000", "Anexo-G/VA30=1000", "Anexo-G/DA30=" + Day(1990, 2, 2), "Anexo-G/DETQ6=100",
                   "Anexo-G/VRTQ7=3000", "Anexo-G/VATQ7=1000"},
                  6,
                  2850},
        GainsCase{"PositionsWithLossGiveNothing", {"Anexo-G/VRTQ7=1000", "Anexo-G/VATQ7=3000"}, 7, 0},
        // 10000 − (1.20 × 6000 + 300) = 2500, all of it shown when not aggregated, none in the total.
        GainsCase{"SharesNotAggregatedShown",
                  {"Anexo-G/RealValorTotal=10000", "Anexo-G/AqValor39=6000", "Anexo-G/AqData39=" + Day(1990, 1, 1),
                   "Anexo-G/DepEncTotal=300"},
                  8,
                  2500},
        GainsCase{"SharesNotAggregatedOutOfTheTotal",
                  {"Anexo-G/RealValorTotal=10000", "Anexo-G/AqValor39=6000", "Anexo-G/AqData39=" + Day(1990, 1, 1),
                   "Anexo-G/DepEncTotal=300"},
                  0,
                  0},
        GainsCase{"SharesAggregated",
                  {"Anexo-G/RealValorTotal=10000", "Anexo-G/AqValor39=6000", "Anexo-G/AqData39=" + Day(1990, 1, 1),
                   "Anexo-G/DepEncTotal=300", "Anexo-G/Englob=1"},
                  0,
                  1875},
        GainsCase{"SharesLastRow",
                  {"Anexo-G/RealValorTotal=1000", "Anexo-G/AqValor56=500", "Anexo-G/AqData56=" + Day(1990, 1, 1)},
                  8,
                  400},
        GainsCase{"Derivatives",
                  {"Anexo-G/59=1000", "Anexo-G/60=10", "Anexo-G/61=20", "Anexo-G/62=30", "Anexo-G/58=5000"},
                  9,
                  160},
        GainsCase{"OtherIncrementsAndClubs", {"Anexo-G/67=500", "Anexo-G/68=1000", "Anexo-G/70=200"}, 10, 1100},
        GainsCase{"ClubLossesAboveGains", {"Anexo-G/68=100", "Anexo-G/70=300"}, 11, 0},
        GainsCase{"UnknownSelector", {"Anexo-G/67=500"}, 3, 0},
        GainsCase{"TotalOfEveryQuadro",
                  SaleRow(5) + Entries{"Anexo-G/VRTQ7=3000", "Anexo-G/VATQ7=1000", "Anexo-G/59=1000", "Anexo-G/67=500",
                                       "Anexo-G/68=1000"},
                  0,
                  18000 + 1000 + 100 + 500 + 750}),
    [](const ::testing::TestParamInfo<GainsCase> &info) { return info.param.name; });

TEST(DevaluationCoefficient, BuiltInTableOf2001)
{
    const DevaluationCoefficients coefficients;
    auto forYear = [&](int year) { return coefficients.DevaluationCoefficient(0, tav::DayNumberOf(QDate(year, 6, 1))); };
    EXPECT_EQ(forYear(1930), 137.48);
    EXPECT_EQ(forYear(1993), 1.25);
    EXPECT_EQ(forYear(1994), 1.19);
    EXPECT_EQ(forYear(2001), 1.0);
    EXPECT_EQ(forYear(1850), 1.0); // no row
    EXPECT_EQ(forYear(2005), 1.0);
}

TEST(DevaluationCoefficient, RoundedToCents)
{
    const DevaluationCoefficients coefficients([](int, int) { return std::optional<double>(1.236); });
    EXPECT_EQ(coefficients.DevaluationCoefficient(0, 30000), 1.24);
}

// The first worked sale with the real table: 1993 has 1.25, so 100000 − (62500 + 4000) = 33500.
TEST(DevaluationCoefficient, SaleWithTheBuiltInTable)
{
    const Entries sale{"Anexo-G/DR5=" + Day(2001, 3, 10), "Anexo-G/DA5=" + Day(1993, 7, 1), "Anexo-G/VR5=100000",
                       "Anexo-G/VA5=50000", "Anexo-G/DE5=4000"};
    EXPECT_EQ(GainsBySelector(sale, {})[4], 16750);
}

TEST(DevaluationCoefficient, EngineUsesTheInjectedTable)
{
    CalculationEnvironment environment = TestEnvironment();
    environment.coefficientLookup = TestCoefficients;
    Calculation run(Present('A') + SaleRow(5), environment);
    EXPECT_EQ(run.st().GrossIncome[SubjectA][CatG], 18000);
    EXPECT_EQ(run.engine.DevaluationCoefficient(0, tav::DayNumberOf(QDate(1990, 1, 1))), 1.2);
    EXPECT_EQ(run.engine.CapitalGains(4), 18000);
}

TEST(CapitalGainsSelectors, PairsGiveTheSameFigure)
{
    const std::map<int, double> gains =
        GainsBySelector(SaleRow(5) + Entries{"Anexo-G/VRTQ7=3000", "Anexo-G/67=500", "Anexo-G/68=1000"});
    EXPECT_EQ(gains.at(4), gains.at(5));
    EXPECT_EQ(gains.at(6), gains.at(7));
    EXPECT_EQ(gains.at(10), gains.at(11));
    EXPECT_EQ(gains.at(12), 0);
}

} // namespace
