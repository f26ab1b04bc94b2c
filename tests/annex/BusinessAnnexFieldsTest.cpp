// The tables of annexes B, C and D: every quadro binds, derived boxes compute as the forms show them, the fiscal
// cost of Annex C's expenses, and quadro 9's total carried into quadro 4.
#include "DocSupport.h"
#include "annex/BusinessAnnexFields.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace tav;

namespace {

// The derived boxes of a quadro from typed boxes (by key); returns every box by key.
QHash<QString, double> Compute(const Quadro &quadro, const QHash<QString, double> &typed)
{
    QHash<QString, double> values;
    for (auto it = typed.begin(); it != typed.end(); ++it)
        values.insert(QStringLiteral("C") + it.key(), it.value());
    ComputeDerived(BindQuadro(quadro).derived, [&](const QString &c) { return values.value(c); },
                   [&](const QString &c, double v) { values.insert(c, v); });
    QHash<QString, double> byKey;
    for (auto it = values.begin(); it != values.end(); ++it)
        byKey.insert(it.key().mid(1), it.value());
    return byKey;
}

TEST(BusinessAnnexTablesTest, EveryQuadroBindsToItsSection)
{
    const QString s = QStringLiteral("B2C");
    const std::vector<Quadro> quadros = {
        AnnexBIncomeQuadro(s),    AnnexBDeductionsQuadro(s), AnnexBIncreasesQuadro(s), AnnexBExpensesQuadro(s),
        AnnexBAutonomousQuadro(s), AnnexBLossesQuadro(s),    AnnexCProfitQuadro(s),     AnnexCExpensesQuadro(s),
        AnnexCRegimesQuadro(s),   AnnexCLossesQuadro(s),     AnnexCDeductionsQuadro(s), AnnexCAutonomousQuadro(s),
        AnnexCReinvestmentQuadro(s), AnnexCMadeiraQuadro(s), AnnexDIncomeQuadro(s),     AnnexDRegimesQuadro(s),
        AnnexDDeductionsQuadro(s), AnnexDLossesQuadro(s),    AnnexDMadeiraQuadro(s)};
    for (const Quadro &q : quadros) {
        SCOPED_TRACE(q.title.toStdString());
        EXPECT_NO_THROW(CheckQuadro(q));
        for (const FieldSpec &f : BindQuadro(q).fields)
            EXPECT_EQ(f.section, s);
    }
}

TEST(BusinessAnnexTablesTest, SectionsAndFootTexts)
{
    EXPECT_EQ(BusinessSection(BusinessAnnex::B, 1, 'A'), "B1A");
    EXPECT_EQ(BusinessSection(BusinessAnnex::C, 2, 'E'), "B2E-Org");
    EXPECT_EQ(BusinessSection(BusinessAnnex::D, 1, 'C'), "D1C");
    EXPECT_EQ(FootSubjectText('B'), "Sujeito Passivo B");
    EXPECT_EQ(FootSubjectText('E'), "Dependente 3");
}

TEST(BusinessAnnexTablesTest, DerivedBoxes)
{
    const QString s = QStringLiteral("B1A");
    const struct {
        const char *name;
        Quadro quadro;
        QHash<QString, double> typed;
        QHash<QString, double> expected;
    } cases[] = {
        // Annex B quadro 4: the coefficients round half away from zero.
        {"B q4 rates", AnnexBIncomeQuadro(s), {{"16", 10.01}, {"20", 0.10}, {"12", 100}}, {{"17", 6.51}, {"21", 0.07}, {"13", 20}, {"22", 26.58}}},
        {"B q4 net income negative", AnnexBIncomeQuadro(s), {{"23", 100}, {"27", 250}, {"28", 50}}, {{"26", 100}, {"29", 300}, {"30", -200}}},
        {"B q7-10 totals", AnnexBExpensesQuadro(s), {{"59", 100}, {"66", 400.5}}, {{"67", 500.5}}},
        {"B q7", AnnexBDeductionsQuadro(s), {{"52", 1}, {"53", 2}, {"54", 3}}, {{"55", 6}}},
        // Annex C quadro 4: a loss when the deductions exceed the additions, else a profit.
        {"C q4 loss", AnnexCProfitQuadro(s), {{"101", 1000}, {"129", 1500}}, {{"104", 1000}, {"128", 1000}, {"144", 1500}, {"145", 500}, {"146", 0}}},
        {"C q4 profit", AnnexCProfitQuadro(s), {{"101", 1000}, {"102", 200}, {"103", 50}, {"127", 10}, {"143", 60}},
         {{"104", 1150}, {"128", 1160}, {"144", 60}, {"145", 0}, {"146", 1100}}},
        {"C q5 totals", AnnexCExpensesQuadro(s), {{"201", 1}, {"204", 2}, {"206", 3}, {"214", 4}}, {{"205", 3}, {"210", 3}, {"215", 4}}},
        {"C q10 balance", AnnexCReinvestmentQuadro(s), {{"N3_1", 100}, {"N3_2", 40}}, {{"N3_3", 60}}},
        {"D q6 total", AnnexDDeductionsQuadro(s), {{"19", 1}, {"20", 2}, {"21", 3}, {"22", 4}}, {{"23", 10}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QHash<QString, double> values = Compute(c.quadro, c.typed);
        for (auto it = c.expected.begin(); it != c.expected.end(); ++it)
            EXPECT_DOUBLE_EQ(values.value(it.key()), it.value()) << it.key().toStdString();
    }
}

TEST(BusinessAnnexTablesTest, FiscalCostOfExpenses)
{
    const struct {
        const char *name;
        double proceeds;
        std::array<double, 4> expenses, cost, correction;
    } cases[] = {
        // Above a quarter of the proceeds the costs shrink in proportion; the cent left over comes off vehicles.
        {"capped", 10000, {4000, 2000, 500, 1500}, {1111.10, 555.56, 277.78, 555.56}, {2888.90, 1444.44, 222.22, 944.44}},
        {"within the cap", 10000, {1000, 500, 2000, 0}, {500, 500, 1000, 0}, {500, 0, 1000, 0}},
        {"no proceeds", 0, {100, 50, 0, 20}, {0, 0, 0, 0}, {100, 50, 0, 20}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ExpenseCosts r = AnnexCExpenseCosts(c.proceeds, c.expenses);
        double total = 0;
        for (int i = 0; i < 4; ++i) {
            EXPECT_DOUBLE_EQ(r.cost[i], c.cost[i]) << i;
            EXPECT_DOUBLE_EQ(r.correction[i], c.correction[i]) << i;
            total += r.cost[i];
        }
        EXPECT_LE(total, ExpenseCostCap(c.proceeds) + 0.001);
    }
    EXPECT_DOUBLE_EQ(ExpenseCostCap(10000), 2500);
}

TEST(BusinessAnnexTablesTest, GeneralExpensesAreCarriedIntoTheIncomeQuadro)
{
    IniFile doc = MakeDoc({"B2A/67=500", "B2A/26=2000", "B2A/27=300", "B1A/67=9"});
    CarryExpensesToIncome(doc, QStringLiteral("B2A"));
    EXPECT_DOUBLE_EQ(doc.readAmount("B2A", "28"), 500);
    EXPECT_DOUBLE_EQ(doc.readAmount("B2A", "29"), 800);
    EXPECT_DOUBLE_EQ(doc.readAmount("B2A", "30"), 1200);
    EXPECT_FALSE(doc.valueExists("B1A", "28")); // the other activity keeps its own section
}

TEST(BusinessAnnexTablesTest, HasDataRulesOfTheGeneralInformation)
{
    // The Yes boxes and the date never make the general information hold data.
    const QStringList b = AnnexBGeneralFlag("B1A").controls;
    for (const char *c : {"chkRend", "chkCatA", "chkHerIndiv", "DataCessa"})
        EXPECT_FALSE(b.contains(c)) << c;
    for (const char *c : {"NIPC", "Profissao", "CodCIRS", "CAE", "VolNeg", "Prejuizos", "chkActoIsol", "chkRendAcess"})
        EXPECT_TRUE(b.contains(c)) << c;
    EXPECT_FALSE(AnnexCGeneralFlag("B1A-Org").controls.contains("DataCessacao"));
    EXPECT_EQ(AnnexDGeneralFlag("D1A").controls, QStringList{"LocEstab"});
}

} // namespace
