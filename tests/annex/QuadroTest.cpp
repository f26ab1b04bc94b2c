/*
 * Tests the quadro tables: how each kind of derivation is evaluated, and how a single-column
 * quadro binds under a form's subject. It also checks a quadro with subject columns, the checks
 * that refuse unworkable tables, and the headings of subject columns. Rows are built with
 * AmountBox and DerivedBox. BindQuadro turns them into fields, control sums and derived boxes, and
 * ComputeDerived fills the derived controls from values kept in a std::map.
 */
#include "annex/Quadro.h"

#include <gtest/gtest.h>

#include <map>

using namespace tav;

namespace {

// A quadro of one column with rates, sums and a difference, after the income quadro of the simplified regime.
Quadro IncomeQuadro()
{
    Quadro q;
    q.number = QStringLiteral("4");
    q.title = QStringLiteral("Apuramento do Rendimento");
    // The %1 takes the subject, so under subject C the section becomes B2C.
    q.section = QStringLiteral("B2%1");
    // Derived boxes name earlier boxes by key, and binding rewrites those names into controls, so
    // "13" and "17" become "C13" and "C17".
    q.rows = {AmountBox("12", "Vendas", "12"),
              DerivedBox("13", "", "13", RateOf("12", 0.20)),
              AmountBox("16", "Outras prestações", "16"),
              DerivedBox("17", "", "17", RateOf("16", 0.65)),
              DerivedBox("22", "Resultado apurado", "22", SumOf({"13", "17"})),
              AmountBox("27", "Custo", "27"),
              DerivedBox("30", "Rendimento Líquido", "30", DifferenceOf("22", {"27"}))};
    return q;
}

std::map<QString, double> Compute(const QuadroBinding &b, std::map<QString, double> values)
{
    // Controls never set read as 0 through operator[]; the expected results depend on C22 being
    // computed after C13 and C17, and C30 after C22.
    ComputeDerived(
        b.derived, [&](const QString &c) { return values[c]; }, [&](const QString &c, double v) { values[c] = v; });
    return values;
}

} // namespace

TEST(QuadroDerivation, EachKindFromItsOperands)
{
    const struct {
        Derivation derivation;
        std::vector<double> operands;
        double expected;
    } cases[] = {
        {SumOf({"a", "b", "c"}), {0.1, 0.2, 0.3}, 0.6},
        {RateOf("a", 0.20), {1234.57}, 246.91},     // 246.914 rounded to cents
        {RateOf("a", 0.5), {0.05}, 0.03},           // half a cent rounds away from zero
        {RateOf("a", 0.20), {-12.5}, -2.5},
        {CopyOf("a"), {77.7}, 77.7},
        {DifferenceOf("a", {"b", "c"}), {100, 30.5, 80}, -10.5},
        {MinimumOf({"a", "b"}), {5, -3}, -3},
        {MaximumOf({"a", "b"}), {5, -3}, 5},
        {Derivation(), {5}, 0},
    };
    // Results are rounded to cents; DifferenceOf takes every later operand from the first, so 100
    // − 30.5 − 80 = −10.5, and a default Derivation yields 0.
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(c.derivation.evaluate(c.operands), c.expected) << c.derivation.operands.join(',').toStdString();
}

TEST(QuadroBinding, SingleColumnFollowsTheFormsSubject)
{
    const QuadroBinding b = BindQuadro(IncomeQuadro(), QLatin1Char('C'));
    ASSERT_EQ(b.fields.size(), 7u);
    EXPECT_EQ(b.fields[0].control, "C12");
    EXPECT_EQ(b.fields[0].section, "B2C");
    EXPECT_EQ(b.fields[0].key, "12");
    EXPECT_TRUE(b.fields[0].subject.isNull()); // not a subject column: never disabled with a subject
    EXPECT_TRUE(b.sums.empty());
    ASSERT_EQ(b.derived.size(), 4u);
    EXPECT_EQ(b.derived[2].control, "C22");
    EXPECT_EQ(b.derived[2].derivation.operands, QStringList({"C13", "C17"}));

    // 1000 × 0.20 = 200 and 100 × 0.65 = 65 give 265, and taking away the cost of 300 leaves −35.
    const auto v = Compute(b, {{"C12", 1000}, {"C16", 100}, {"C27", 300}});
    EXPECT_DOUBLE_EQ(v.at("C13"), 200);
    EXPECT_DOUBLE_EQ(v.at("C17"), 65);
    EXPECT_DOUBLE_EQ(v.at("C22"), 265);
    EXPECT_DOUBLE_EQ(v.at("C30"), -35);
}

TEST(QuadroBinding, SubjectColumnsExpandKeysSectionsAndSumGroups)
{
    Quadro q;
    q.number = QStringLiteral("12");
    q.title = QStringLiteral("Rendimentos");
    q.section = QStringLiteral("A%1");
    q.subjects = QStringLiteral("AB");
    // The true argument makes a row a subject column, bound once for each letter in subjects, with
    // %1 in the key replaced by that letter.
    q.rows = {AmountBox("201", "Rendimentos Brutos", "201_%1", true), AmountBox("203", "Retenções", "203_%1", true),
              DerivedBox("299", "20%", "299_%1", RateOf("201_%1", 0.2))};
    // A row's own section takes the place of the quadro's section, here with the subject filled in
    // as well.
    q.rows[1].section = QStringLiteral("Ded_Esp_%1");
    q.controlSum = {QStringLiteral("216"), QStringLiteral("Soma de Controlo"), QStringLiteral("AA"), QStringLiteral("Suj%1_Total")};

    // With no form subject, each field carries its column's letter; 7 is the first sum group, so
    // A's summed fields get 7 and B's get 8, while derived boxes get 0; fields come subject by
    // subject, each with its rows in order.
    const QuadroBinding b = BindQuadro(q, QChar(), 7);
    ASSERT_EQ(b.fields.size(), 6u);
    const struct {
        const char *control, *section, *key;
        QChar subject;
        int group;
    } expected[] = {{"C201_A", "AA", "201_A", 'A', 7},         {"C203_A", "Ded_Esp_A", "203_A", 'A', 7},
                    {"C299_A", "AA", "299_A", 'A', 0},         {"C201_B", "AB", "201_B", 'B', 8},
                    {"C203_B", "Ded_Esp_B", "203_B", 'B', 8},  {"C299_B", "AB", "299_B", 'B', 0}};
    for (std::size_t i = 0; i < b.fields.size(); ++i) {
        EXPECT_EQ(b.fields[i].control, expected[i].control);
        EXPECT_EQ(b.fields[i].section, expected[i].section);
        EXPECT_EQ(b.fields[i].key, expected[i].key);
        EXPECT_EQ(b.fields[i].subject, expected[i].subject);
        EXPECT_EQ(b.fields[i].sumGroup, expected[i].group);
    }
    ASSERT_EQ(b.sums.size(), 2u);
    // One control sum is bound for each subject, with its control named Soma_ plus the letter and
    // %1 in its key filled in the same way.
    EXPECT_EQ(b.sums[1].control, "Soma_B");
    EXPECT_EQ(b.sums[1].key, "SujB_Total");
    EXPECT_EQ(b.sums[1].group, 8);
    ASSERT_EQ(b.derived.size(), 2u);
    EXPECT_EQ(b.derived[1].derivation.operands, QStringList({"C201_B"}));
}

TEST(QuadroCheck, TablesThatCannotWorkAreRefusedWithTheirBox)
{
    // Setting only the control sum's key is enough to give the quadro a control sum, so a table
    // with no summed rows must be refused.
    auto with = [](std::vector<QuadroRow> rows, bool sum = false) {
        Quadro q;
        q.number = QStringLiteral("9");
        q.title = QStringLiteral("Teste");
        q.section = QStringLiteral("S");
        q.rows = std::move(rows);
        if (sum)
            q.controlSum.key = QStringLiteral("Total");
        return q;
    };
    const struct {
        Quadro quadro;
        const char *message;
    } cases[] = {
        {with({DerivedBox("2", "", "2", SumOf({"1"}))}), "operand 1 is no box"},
        {with({DerivedBox("2", "", "2", SumOf({"1"})), AmountBox("1", "", "1")}), "operand 1 comes after"},
        {with({AmountBox("1", "", "1"), AmountBox("1", "", "1")}), "used twice"},
        {with({AmountBox("1", "", "1")}, true), "control sum without rows"},
        {with({AmountBox("1", "", "1"), DerivedBox("2", "", "2", Derivation{Derivation::Kind::Sum, {}, 0})}), "without operands"},
    };
    // The error text must state the problem and the quadro number; a table that is accepted fails
    // the test.
    for (const auto &c : cases) {
        try {
            CheckQuadro(c.quadro);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const QuadroError &e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("quadro 9"), std::string::npos) << e.what();
        }
    }
    EXPECT_NO_THROW(CheckQuadro(IncomeQuadro()));
}

TEST(QuadroColumns, HeadingsOfTheSubjectColumns)
{
    // A and B are subjects, and C onwards are dependants numbered from 1, so E is Dependente 3.
    EXPECT_EQ(SubjectColumnHeading(QLatin1Char('A')), "Sujeito A");
    EXPECT_EQ(SubjectColumnHeading(QLatin1Char('B')), "Sujeito B");
    EXPECT_EQ(SubjectColumnHeading(QLatin1Char('C')), "Dependente 1");
    EXPECT_EQ(SubjectColumnHeading(QLatin1Char('E')), "Dependente 3");
}
