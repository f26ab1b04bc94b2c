#include "annex/AnnexFields.h"
#include "DocSupport.h"

#include <gtest/gtest.h>

using namespace tav;

namespace {

TEST(AnnexFields, MissingKeysReadTheirTypesDefault)
{
    const IniFile doc;
    struct Case {
        EntryType type;
        QVariant def;
        QVariant expected;
    } cases[] = {
        {EntryType::Amount, {}, 0.0},
        {EntryType::Float, 1.5, 1.5},
        {EntryType::Date, {}, 0.0},
        {EntryType::Integer, 7, 7},
        {EntryType::Choice, {}, -1},
        {EntryType::Choice, 1, 1},
        {EntryType::Text, {}, QString()},
        {EntryType::Text, "X", QString("X")},
        {EntryType::Bool, {}, false},
        {EntryType::ChoiceText, {}, QString()},
    };
    for (const Case &c : cases) {
        FieldSpec f{"c", "S", "K", c.type};
        f.defaultValue = c.def;
        EXPECT_EQ(ReadField(doc, f), c.expected) << int(c.type);
    }
}

TEST(AnnexFields, ValuesGoBackAsTheyWereWritten)
{
    IniFile doc;
    struct Case {
        EntryType type;
        QVariant value;
        QString stored;
    } cases[] = {
        {EntryType::Amount, 1234.565, "1234,57"},
        {EntryType::Float, 12.5, "12,5"},
        {EntryType::Date, 37257.0, "37257"},
        {EntryType::Integer, 42, "42"},
        {EntryType::Choice, 3, "3"},
        {EntryType::Text, QString::fromUtf8("Rua do Ouro, 12º"), QString::fromUtf8("Rua do Ouro, 12º")},
        {EntryType::Bool, true, "1"},
    };
    for (const Case &c : cases) {
        const FieldSpec f{"c", "S", QString::number(int(c.type)), c.type};
        WriteField(doc, f, c.value);
        EXPECT_EQ(doc.readString("S", f.key), c.stored) << int(c.type);
        const QVariant back = ReadField(doc, f);
        if (c.type == EntryType::Amount)
            EXPECT_DOUBLE_EQ(back.toDouble(), 1234.57);
        else
            EXPECT_EQ(back.toString(), c.value.toString()) << int(c.type);
    }
}

TEST(AnnexFields, GeneralHasDataRuleByType)
{
    struct Case {
        EntryType type;
        QVariant value;
        bool data;
    } cases[] = {
        {EntryType::Amount, 0.0, false}, {EntryType::Amount, 0.01, true}, {EntryType::Amount, -3.0, true},
        {EntryType::Integer, 0, false},  {EntryType::Integer, 2, true},   {EntryType::Date, 0.0, false},
        {EntryType::Date, 37000.0, true}, {EntryType::Text, QString(), false}, {EntryType::Text, QString("  "), false},
        {EntryType::Text, QString("x"), true}, {EntryType::Bool, false, false}, {EntryType::Bool, true, true},
        {EntryType::Choice, -1, false},  {EntryType::Choice, 0, true},    {EntryType::ChoiceText, QString(), false},
        {EntryType::ChoiceText, QString("A"), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HoldsData(c.type, c.value), c.data) << int(c.type) << " " << c.value.toString().toStdString();
}

TEST(AnnexFields, SubjectBColumnOnlyForMarriedOrPartners)
{
    struct Case {
        const char *civil;
        bool applies;
    } cases[] = {{nullptr, false}, {"0", true}, {"1", false}, {"2", false}, {"3", true}};
    for (const Case &c : cases) {
        IniFile doc;
        if (c.civil)
            doc.writeString("Agregado", "EstCivil", c.civil);
        EXPECT_EQ(SubjectBApplies(doc), c.applies) << (c.civil ? c.civil : "missing");
    }
}

TEST(AnnexFields, SubjectColumnsExpandRowsPerSubjectWithTheirSumGroups)
{
    const std::vector<FieldSpec> rows = {{"C201_%1", "A%1", "201_%1", EntryType::Amount},
                                         {"C204_%1", "Ded_Esp_%1", "204_%1", EntryType::Amount},
                                         {"Nota_%1", "Extra", "Nota_%1", EntryType::Text}};
    const std::vector<FieldSpec> fields = SubjectColumns(rows);
    ASSERT_EQ(fields.size(), 15u);
    EXPECT_EQ(fields[0].control, "C201_A");
    EXPECT_EQ(fields[0].section, "AA");
    EXPECT_EQ(fields[0].key, "201_A");
    EXPECT_EQ(fields[0].subject, QChar('A'));
    EXPECT_EQ(fields[0].sumGroup, 1);
    EXPECT_EQ(fields[13].control, "C204_E");
    EXPECT_EQ(fields[13].section, "Ded_Esp_E");
    EXPECT_EQ(fields[13].sumGroup, 5);
    EXPECT_EQ(fields[14].section, "Extra");
    EXPECT_EQ(fields[14].sumGroup, 0) << "only amounts add to a control sum";
    EXPECT_EQ(SubjectColumns(rows, "AB", false)[0].sumGroup, 0);
}

TEST(AnnexFields, ControlSumsFollowTheDeltaRuleAndRecompute)
{
    ControlSums sums;
    sums.set(1, 100);
    sums.count("a", 100);
    sums.count("b", 0);
    EXPECT_DOUBLE_EQ(sums.leave(1, "b", 50), 150);
    EXPECT_DOUBLE_EQ(sums.leave(1, "b", 20.1), 120.1);
    EXPECT_DOUBLE_EQ(sums.leave(1, "b", 20.1), 120.1) << "leaving unchanged keeps the sum";
    EXPECT_DOUBLE_EQ(sums.value(2), 0);

    // Each amount takes back what it counted itself, whichever field was entered last: a field left without
    // being entered (a message took the focus in between) does not take back another field's amount.
    ControlSums lines;
    lines.set(1, 0);
    lines.count("line1", 0);
    lines.count("line2", 0);
    EXPECT_DOUBLE_EQ(lines.leave(1, "line1", 100), 100);
    EXPECT_DOUBLE_EQ(lines.leave(1, "line2", 50), 150);
    EXPECT_DOUBLE_EQ(lines.leave(1, "line2", 50), 150);
    EXPECT_DOUBLE_EQ(lines.leave(1, "line3", 45), 195) << "an amount not counted before counts from 0";

    // From scratch: group 1 = 100 + 20.1; group 2 had a stale value; group 3 has no amounts.
    sums.set(2, 999);
    sums.set(3, 0);
    const std::vector<int> changed = sums.recompute({{1, 100}, {1, 20.1}, {2, 5}, {4, 1}}, {1, 2, 3});
    EXPECT_EQ(changed, std::vector<int>({2}));
    EXPECT_DOUBLE_EQ(sums.value(1), 120.1);
    EXPECT_DOUBLE_EQ(sums.value(2), 5);
    EXPECT_DOUBLE_EQ(sums.value(3), 0);
    // Binary noise of many additions does not count as a difference.
    ControlSums tenths;
    tenths.set(1, 1.0);
    std::vector<std::pair<int, double>> many(10, {1, 0.1});
    EXPECT_TRUE(tenths.recompute(many, {1}).empty());
}

} // namespace
