/*
 * Tests the annexes' line tables: how a table of named lines and typed columns is bound into
 * fields and control sums, and which tables are refused. It also checks how an incomplete Annex H
 * benefit line is reported. The rest covers the value maps between stored and shown values for
 * Annex J's nature, Annex H's holder and quadro 14's subject. Small() builds a two-line,
 * three-column table for the binding tests, and FieldNamed picks a field out of an annex table's
 * binding by its control name.
 */
#include "annex/AnnexHFields.h"
#include "annex/AnnexJFields.h"
#include "annex/GeneralInfoFields.h"
#include "annex/LineTable.h"

#include "DocSupport.h"

#include <gtest/gtest.h>

using namespace tav;

namespace {

// Returns the first field bound to that control, or nullptr, so that a test can assert before it
// dereferences the result.
const FieldSpec *FieldNamed(const QuadroBinding &b, const QString &control)
{
    for (const FieldSpec &f : b.fields) {
        if (f.control == control)
            return &f;
    }
    return nullptr;
}

// Two lines named by letter, a text, a choice and an amount with its total.
LineTable Small()
{
    LineTable t;
    t.number = QStringLiteral("9");
    t.title = QStringLiteral("Teste");
    t.section = QStringLiteral("S");
    t.lines = {{QStringLiteral("A"), QStringLiteral("901"), QString()}, {QStringLiteral("B"), QStringLiteral("902"), QString()}};
    // In the patterns %n takes the line's name and %i its position counted from 1, so line B's
    // amount column gets key "BVal" and control "v2"; only the amount column names a total key and
    // a sum control.
    t.columns = {TextColumn(QString(), QStringLiteral("%nTxt"), QStringLiteral("t%i")),
                 ChoiceColumn(QString(), QStringLiteral("%nSel"), QStringLiteral("c%i"), {QStringLiteral("x"), QStringLiteral("y")}),
                 AmountColumn(QString(), QStringLiteral("%nVal"), QStringLiteral("v%i"), QStringLiteral("Tot"), QStringLiteral("sum"))};
    return t;
}

} // namespace

TEST(LineTable, BindsEveryLineAndColumnWithNameAndPlace)
{
    // The 3 is the sum group given to the amount fields and to their sum, while text and choice
    // fields stay in group 0; fields come line by line, each line's columns in column order.
    const QuadroBinding b = BindLineTable(Small(), 3);
    ASSERT_EQ(b.fields.size(), 6u);
    const struct {
        const char *control, *key;
        EntryType type;
        int group;
    } expected[] = {{"t1", "ATxt", EntryType::Text, 0},   {"c1", "ASel", EntryType::Choice, 0}, {"v1", "AVal", EntryType::Amount, 3},
                    {"t2", "BTxt", EntryType::Text, 0},   {"c2", "BSel", EntryType::Choice, 0}, {"v2", "BVal", EntryType::Amount, 3}};
    for (size_t i = 0; i < b.fields.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(b.fields[i].control, QString::fromLatin1(expected[i].control));
        EXPECT_EQ(b.fields[i].key, QString::fromLatin1(expected[i].key));
        EXPECT_EQ(b.fields[i].section, QStringLiteral("S"));
        EXPECT_EQ(b.fields[i].type, expected[i].type);
        EXPECT_EQ(b.fields[i].sumGroup, expected[i].group);
    }
    ASSERT_EQ(b.sums.size(), 1u);
    EXPECT_EQ(b.sums[0].control, QStringLiteral("sum"));
    EXPECT_EQ(b.sums[0].key, QStringLiteral("Tot"));
    EXPECT_EQ(b.sums[0].group, 3);
}

TEST(LineTable, TablesThatCannotWorkAreRefused)
{
    // There are three broken tables: a total on a text column, two columns sharing one control
    // pattern, and a rule that names a column the table lacks; binding each one throws
    // QuadroError.
    LineTable totalOfText = Small();
    totalOfText.columns[0].totalKey = QStringLiteral("T");
    LineTable sameControl = Small();
    sameControl.columns[1].control = sameControl.columns[0].control;
    LineTable ruleWithoutColumn = Small();
    ruleWithoutColumn.rules = {{QStringLiteral("%nVal"), {QStringLiteral("%nNone")}, QStringLiteral("m")}};
    for (const LineTable &t : {totalOfText, sameControl, ruleWithoutColumn})
        EXPECT_THROW(BindLineTable(t), QuadroError);
}

// The lines of Annex H's quadro 7: an amount needs its code and its holder, and the message names what lacks.
TEST(LineTable, IncompleteBenefitLinesNameWhatLacks)
{
    const struct {
        const char *code, *holder;
        double value;
        int line;
        const char *message;
    } cases[] = {
        {"", "", 0, -1, ""},
        {"701", "A-123456789", 10, -1, ""},
        {"701", "", 0, -1, ""}, // no amount: nothing is needed
        {"701", "", 10, 1, "Foi encontrada uma linha sem Nº Contribuinte."},
        {"", "A-123456789", 10, 1, "Foi encontrada uma linha sem Código de Benefício."},
        {"", " ", -5, 1, "Foi encontrada uma linha com Valor, mas sem Código de Benefício nem Nº Contribuinte."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        const std::vector<BenefitLine> lines = {{QStringLiteral("702"), QStringLiteral("B-1"), 1},
                                                {QString::fromUtf8(c.code).trimmed(), QString::fromUtf8(c.holder).trimmed(), c.value}};
        const BenefitLineProblem problem = FindIncompleteBenefitLine(lines);
        EXPECT_EQ(problem.line, c.line);
        EXPECT_EQ(problem.message, QString::fromUtf8(c.message));
    }
}

// Annex J's nature is stored as its code less 8; no nature is -5 and so is the default of a missing key.
TEST(LineTable, AnnexJNatureIsMappedBetweenCodeAndPosition)
{
    const QuadroBinding b = BindLineTable(AnnexJTable(QLatin1Char('B')));
    const FieldSpec *nature = FieldNamed(b, QStringLiteral("C_5_33_N"));
    ASSERT_NE(nature, nullptr);
    EXPECT_EQ(nature->key, QStringLiteral("33_Nat"));
    EXPECT_EQ(nature->section, QStringLiteral("JB"));
    EXPECT_EQ(nature->dataRule, DataRule::Ignore);
    const struct {
        int stored, shown;
    } cases[] = {{-4, 0}, {5, 9}, {11, 15}, {-5, -1}, {12, -1}};
    for (const auto &c : cases) {
        EXPECT_EQ(nature->map.shown(c.stored).toInt(), c.shown) << c.stored;
        if (c.shown >= 0) {
            EXPECT_EQ(nature->map.stored(c.shown).toInt(), c.stored) << c.shown;
        }
    }
    EXPECT_EQ(nature->map.stored(-1).toInt(), -5);
    const IniFile empty = MakeDoc({});
    // A document that lacks the key reads -5 by default, which the map shows as -1.
    EXPECT_EQ(nature->map.shown(ReadField(empty, *nature)).toInt(), -1);
    ASSERT_EQ(b.sums.size(), 2u);
    EXPECT_TRUE(b.sums[0].storedAsTotal && b.sums[1].storedAsTotal);
}

// A holder is kept by its text; one whose subject's taxpayer number has changed since is shown by its letter.
TEST(LineTable, AnnexHHolderFollowsItsSubject)
{
    // Subjects A and C have taxpayer numbers under Agregado; B has none.
    const IniFile doc = MakeDoc({"Agregado/NFC_A=111111111", "Agregado/NFC_C=333333333"});
    const QuadroBinding b = BindLineTable(AnnexHDeductionsTable(doc));
    const FieldSpec *holder = FieldNamed(b, QStringLiteral("C5Tit"));
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->type, EntryType::ChoiceText);
    const struct {
        const char *stored, *shown;
    } cases[] = {{"A-111111111", "A-111111111"}, {"A-999999999", "A-111111111"}, {"C-1", "C-333333333"},
                 {"B-222222222", "B-222222222"}, // subject B has no number: kept as typed
                 {"123456789", "123456789"},     {"", ""}};
    // shown keeps the subject letter of the stored text and, when that subject has a number now,
    // rebuilds the text from it, so "A-999999999" and "C-1" show the current numbers; a text with
    // no letter prefix, or an empty one, is shown unchanged.
    for (const auto &c : cases)
        EXPECT_EQ(holder->map.shown(QString::fromLatin1(c.stored)).toString(), QString::fromLatin1(c.shown)) << c.stored;
}

TEST(LineTable, Quadro14KeepsItsControlsAndKeys)
{
    const QStringList controls = Quadro14Controls();
    EXPECT_EQ(controls, QStringList({"cbASuj", "edtARend", "edtACont", "cbHSuj", "edtHRend", "edtHCont"}));
    const QuadroBinding b = BindLineTable(Quadro14Table());
    const FieldSpec *subject = FieldNamed(b, QStringLiteral("cbHSuj"));
    ASSERT_NE(subject, nullptr);
    EXPECT_EQ(subject->key, QStringLiteral("HSuj"));
    EXPECT_EQ(subject->type, EntryType::ChoiceText);
    // An empty document still reads "X" for the subject, the field's default.
    EXPECT_EQ(ReadField(MakeDoc({}), *subject).toString(), QStringLiteral("X"));
}
