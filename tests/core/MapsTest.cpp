// The maps' computations, texts, the list model over a map table and the depreciation rates table.
#include "maps/MapDefs.h"
#include "maps/MapRules.h"
#include "store/DepreciationRates.h"
#include "store/EnsureTable.h"
#include "store/TableDefs.h"
#include "store/TableListModel.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tav;

namespace {

double num(const QVariantMap &row, const char *field) { return row.value(field).toDouble(); }

TEST(MapRulesTest, DepreciationChainCapsTheAccumulatedDepreciation)
{
    struct Case {
        double valAq, rate, earlier, untaxedGain;
        double year, accumulated, notAccepted;
        bool warning;
    };
    const Case cases[] = {
        {1000, 12.5, 0, 0, 125, 125, 0, false},
        {1000, 12.5, 950, 0, 50, 1000, 0, false},       // 1075 would pass the value: the year's share shrinks
        {1000, 12.5, 1000, 0, 0, 1000, 0, false},
        {1000, 12.5, 1100, 0, -100, 1000, 0, true},     // earlier above the value: warned, values as the chain gives
        {1, 0.5, 0, 0, 0.01, 0.01, 0, false},           // 0.005 rounds half away from zero
        {1000, 12.5, 0, 333.33, 125, 125, 41.66625, false}, // not accepted is not rounded
    };
    for (const Case &c : cases) {
        QVariantMap row{{"ValAq", c.valAq}, {"TxRAEx", c.rate}, {"RAAnt", c.earlier}, {"ValorMVNT", c.untaxedGain}};
        RunDepreciationChain(row, DepreciationStep::YearAmount);
        SCOPED_TRACE(QString("ValAq %1 TxRAEx %2 RAAnt %3").arg(c.valAq).arg(c.rate).arg(c.earlier).toStdString());
        EXPECT_DOUBLE_EQ(num(row, "ValoresEx"), c.year);
        EXPECT_DOUBLE_EQ(num(row, "Acumulado"), c.accumulated);
        EXPECT_DOUBLE_EQ(num(row, "RANaoActs"), c.notAccepted);
        EXPECT_EQ(EarlierDepreciationTooHigh(row), c.warning);
    }
}

TEST(MapRulesTest, DepreciationChainFromALaterStepKeepsWhatWasTyped)
{
    // A typed year's depreciation is not recomputed from the rate; only the accumulation follows it.
    QVariantMap row{{"ValAq", 1000}, {"TxRAEx", 12.5}, {"RAAnt", 100}, {"ValoresEx", 80}, {"ValorMVNT", 10}};
    RunDepreciationChain(row, DepreciationStep::Accumulated);
    EXPECT_DOUBLE_EQ(num(row, "ValoresEx"), 80);
    EXPECT_DOUBLE_EQ(num(row, "Acumulado"), 180);
    row.insert("Acumulado", 999.0);
    RunDepreciationChain(row, DepreciationStep::NotAccepted);
    EXPECT_DOUBLE_EQ(num(row, "Acumulado"), 999);
    EXPECT_DOUBLE_EQ(num(row, "RANaoActs"), 1.25);
}

TEST(MapRulesTest, CapitalGainChainRoundsTheCoefficientToTwoDecimals)
{
    struct Case {
        double sale, cost, revalued, depreciation, untaxed, fiscalDepreciation, coefficient;
        double accountingGain, updatedValue, fiscalGain;
        const char *fiscalSign;
    };
    const Case cases[] = {
        {500, 1000, 1200, 900, 0, 900, 1.25, 200, 125, 375, "+"},
        {1000, 1000, 0, 0, 0, 0, 1.047, 0, 1050, -50, "-"},    // 1.047 applies as 1.05
        {1000, 1000, 0, 0, 0, 0, 1.044, 0, 1040, -40, "-"},
        {2.345, 0, 0, 0, 0, 0, 1, 2.35, 0, 2.35, "+"},   // each amount rounded to cents first (2.345 is stored above)
    };
    for (const Case &c : cases) {
        QVariantMap row{{"ValorRe", c.sale}, {"ValorAq", c.cost}, {"ValAqReav", c.revalued}, {"RAPratic", c.depreciation},
                        {"MVNaoTrib", c.untaxed}, {"RAFiscais", c.fiscalDepreciation}, {"CoefDesv", c.coefficient}};
        RunCapitalGainChain(row, CapitalGainStep::AccountingGain);
        SCOPED_TRACE(QString("ValorRe %1 CoefDesv %2").arg(c.sale).arg(c.coefficient).toStdString());
        EXPECT_DOUBLE_EQ(num(row, "ValorMVCnt"), c.accountingGain);
        EXPECT_DOUBLE_EQ(num(row, "ValLiqActu"), c.updatedValue);
        EXPECT_DOUBLE_EQ(num(row, "ValorMVFisc"), c.fiscalGain);
        EXPECT_EQ(row.value("SinalMVFisc").toString(), c.fiscalSign);
        EXPECT_DOUBLE_EQ(num(row, "CoefDesv"), c.coefficient); // the stored coefficient stays as it was
    }
}

TEST(MapRulesTest, GainSignsStoredAndPrinted)
{
    EXPECT_EQ(StoredGainSign(0), "+");
    EXPECT_EQ(StoredGainSign(-0.01), "-");
    EXPECT_EQ(PrintedGainSign(0), "");
    EXPECT_EQ(PrintedGainSign(3), "+");
    EXPECT_EQ(PrintedGainSign(-3), "-");
}

TEST(MapDefsTest, TextsOfValuesFootersAndMargins)
{
    struct Case {
        MapFormat format;
        QVariant value;
        const char *text;
    };
    const Case cases[] = {
        {MapFormat::Coefficient, 1.047, "1,05"}, {MapFormat::Coefficient, 1.5, "1,5"}, {MapFormat::Coefficient, 2.0, "2"},
        {MapFormat::Percent, 12.5, "12,50%"},    {MapFormat::Amount, 1234.5, "€ 1.234,50"}, {MapFormat::Year, 1990, "1990"},
        {MapFormat::Amount, QVariant(), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MapDisplayText(c.format, c.value), QString::fromUtf8(c.text)) << c.text;

    EXPECT_EQ(MapFooterText(CapitalGainsMapDef(), 0), QString::fromUtf8("+ € 0"));
    EXPECT_EQ(MapFooterText(CapitalGainsMapDef(), -12.5), QString::fromUtf8("- € 12,50"));
    EXPECT_EQ(MapFooterText(CapitalGainsMapDef(), 1234.5), QString::fromUtf8("+ € 1.234,50"));
    EXPECT_EQ(MapFooterText(DepreciationMapDef(), 125), QString::fromUtf8("€ 125,00"));

    EXPECT_DOUBLE_EQ(MapMarginFromSetting(""), 6);
    EXPECT_DOUBLE_EQ(MapMarginFromSetting("abc"), 6);
    EXPECT_DOUBLE_EQ(MapMarginFromSetting("10,5"), 10.5);
    EXPECT_DOUBLE_EQ(MapMarginFromSetting("12.0"), 12);
}

class MapTableTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
};

TEST_F(MapTableTest, ListShowsTheRestrictedRowsInIndexOrderAndSumsRoundedValues)
{
    Table map(dir.path(), TableDefs::DepreciationMap("Definitivo"));
    EnsureTable(map, false);
    const QVariantMap used = {{"Sujeito", "A"}, {"Organizada", "N"}, {"Tipo", "C"}, {"Usado", true}, {"ValoresEx", 0.005}};
    map.insert(used);
    map.insert({{"Sujeito", "A"}, {"Organizada", "N"}, {"Tipo", "C"}, {"Usado", false}, {"ValoresEx", 10.0}});
    map.insert({{"Sujeito", "A"}, {"Organizada", "S"}, {"Tipo", "C"}, {"ValoresEx", 99.0}}); // other regime
    map.insert({{"Sujeito", "B"}, {"Organizada", "N"}, {"Tipo", "C"}, {"ValoresEx", 99.0}}); // other subject
    map.insert({{"Sujeito", "A"}, {"Organizada", "N"}, {"Tipo", "I"}, {"ValoresEx", 99.0}}); // other type

    TableListModel list(&map, {{"ValoresEx", "10", "", {}}});
    list.setOrderIndex("porSujeito+Tipo");
    list.setRestriction({{"Organizada", "N"}, {"Sujeito", "A"}, {"Tipo", "C"}});
    ASSERT_EQ(list.size(), 2);
    EXPECT_FALSE(list.rowValues(0).value("Usado").toBool()); // new assets before used ones
    EXPECT_DOUBLE_EQ(list.sum("ValoresEx"), 10.01);

    // A posted row stays current; a removed one leaves the others.
    QVariantMap row = list.rowValues(1);
    row.insert("ValoresEx", 20.0);
    EXPECT_EQ(list.post(row, list.rowId(1)), 1);
    EXPECT_DOUBLE_EQ(list.sum("ValoresEx"), 30);
    const int added = list.post(NewMapRow(MapKind::Depreciation, 'A', false, "C"));
    EXPECT_EQ(list.size(), 3);
    EXPECT_FALSE(list.rowValues(added).value("Usado").toBool());
    EXPECT_EQ(list.rowValues(added).value("AnoAq").toInt(), 1901);
    list.removeAt(added);
    EXPECT_EQ(list.size(), 2);
    EXPECT_EQ(map.rowCount(), 5);
}

TEST_F(MapTableTest, RatesLoadWholeOrNotAtAllAndLookUpByCode)
{
    Table rates(dir.path(), TableDefs::DepreciationRates());
    EnsureTable(rates, false);
    QString error;
    const QByteArray good = "Codigo,CodTabela,CodDivisao,CodGrupo,Descricao,TaxaAmort,Taxa89\n"
                            "0001,1,,,\"Bem, de teste\",12.5,\n"
                            "0002,2,,,Outro bem,20,10\n";
    EXPECT_EQ(LoadDepreciationRates(rates, good, &error), 2) << error.toStdString();
    const auto found = LookUpDepreciationRate(rates, "0001");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->description, "Bem, de teste");
    EXPECT_DOUBLE_EQ(found->rate, 12.5);
    EXPECT_FALSE(LookUpDepreciationRate(rates, "9999"));
    EXPECT_FALSE(LookUpDepreciationRate(rates, ""));

    struct Bad {
        const char *csv;
        const char *line;
    };
    const Bad bad[] = {
        {"Codigo,Descricao,TaxaAmort\n0003,A,5\n0004,B,abc\n", "Linha 3"},
        {"Codigo,Descricao,TaxaAmort\n0003,A,5\n0003,B,6\n", "Linha 3"},
        {"Codigo,Descricao,TaxaAmort\n0003,A\n", "Linha 2"},
        {"Codigo,Descricao,TaxaAmort\n00031,A,5\n", "Linha 2"},
        {"Codigo,Descricao,TaxaAmort\n0003,A,101\n", "Linha 2"},
        {"Codigo,Nome\n", "Linha 1"},
    };
    for (const Bad &b : bad) {
        error.clear();
        EXPECT_EQ(LoadDepreciationRates(rates, b.csv, &error), -1) << b.csv;
        EXPECT_TRUE(error.startsWith(b.line)) << error.toStdString();
        EXPECT_EQ(rates.rowCount(), 2) << b.csv; // nothing loaded, nothing lost
    }
}

} // namespace
