#include "DocSupport.h"
#include "annex/AnnexHFields.h"
#include "calc/AnnexHBenefits.h"

#include <gtest/gtest.h>

using namespace tav;

namespace {

TEST(AnnexHHolders, OnePerSubjectWithATaxpayerNumberInSubjectOrder)
{
    IniFile doc = MakeDoc({"Agregado/NFC_A=123456789", "Agregado/NFC_C=500000000", "Agregado/Nome_B=SEM NUMERO"});
    EXPECT_EQ(HolderChoices(doc), QStringList({"A-123456789", "C-500000000"}));
    EXPECT_EQ(SubjectHolder(doc, QLatin1Char('B')), QString());
}

TEST(AnnexHPartlyExempt, StoredEntriesAboveZeroBecomeTheTwoLines)
{
    const struct {
        std::initializer_list<const char *> stored;
        const char *holder1;
        double value1;
        const char *holder2;
        double value2;
        bool changed;
    } cases[] = {
        {{"Anexo-H/501Val1=0", "Anexo-H/501Tit1=A-1", "Anexo-H/501Val2=80", "Anexo-H/501Tit2=B-2", "Anexo-H/501Val3=20",
          "Anexo-H/501Tit3=A-1"},
         "B-2", 80, "A-1", 20, true},
        {{"Anexo-H/501Val1=10", "Anexo-H/501Tit1=A-1", "Anexo-H/501Val2=5", "Anexo-H/501Tit2=B-2"}, "A-1", 10, "B-2", 5, false},
        {{"Anexo-H/501Val1=-3", "Anexo-H/501Tit1=A-1", "Anexo-H/501Val5=7", "Anexo-H/501Tit5=C-3"}, "C-3", 7, "", 0, true},
        // A third entry would come back on the next load after line 2 was cleared: it goes.
        {{"Anexo-H/501Val1=10", "Anexo-H/501Tit1=A-1", "Anexo-H/501Val2=5", "Anexo-H/501Val3=4"}, "A-1", 10, "", 5, true},
    };
    for (const auto &c : cases) {
        IniFile doc = MakeDoc(c.stored);
        EXPECT_EQ(CompactPartlyExemptIncome(doc), c.changed);
        EXPECT_EQ(doc.readString("Anexo-H", "501Tit1"), c.holder1);
        EXPECT_EQ(doc.readFloat("Anexo-H", "501Val1"), c.value1);
        EXPECT_EQ(doc.readString("Anexo-H", "501Tit2"), c.holder2);
        EXPECT_EQ(doc.readFloat("Anexo-H", "501Val2"), c.value2);
        for (int n = 3; n <= 5; ++n)
            EXPECT_FALSE(doc.valueExists("Anexo-H", QStringLiteral("501Val%1").arg(n)));
    }
}

TEST(AnnexHBenefitLines, IncompleteLinesWithAnAmountAreNamed)
{
    const struct {
        const char *code;
        const char *holder;
        double value;
        const char *message;
    } cases[] = {
        {"702", "", 10, "Foi encontrada uma linha sem Nº Contribuinte."},
        {"", "A-1", 10, "Foi encontrada uma linha sem Código de Benefício."},
        {"", "", 10, "Foi encontrada uma linha com Valor, mas sem Código de Benefício nem Nº Contribuinte."},
        {"702", "", 0, ""},
        {"702", "A-1", 10, ""},
    };
    for (const auto &c : cases) {
        std::vector<BenefitLine> lines(3);
        lines[1] = {c.code, c.holder, c.value};
        const BenefitLineProblem p = FindIncompleteBenefitLine(lines);
        EXPECT_EQ(p.message, QString::fromUtf8(c.message)) << c.code << c.holder;
        EXPECT_EQ(p.line, *c.message ? 1 : -1);
    }
}

TEST(AnnexHBenefitLines, RepeatsFollowTheAnswerAndTheConsolidatedSectionSumsPerCodeAndLetter)
{
    const struct {
        DuplicateLine answer;
        std::vector<double> kept701A;
        double section701A;
    } cases[] = {{DuplicateLine::Add, {150}, 150}, {DuplicateLine::Drop, {100}, 100}, {DuplicateLine::Keep, {100, 50}, 150}};
    for (const auto &c : cases) {
        const std::vector<BenefitLine> typed = {{"708", "b-234567899", 30}, {"701", "A-123456789", 100}, {"702", "", 0},
                                                {"701", "A-123456789", 50}, {"701", "B-234567899", 20}};
        std::vector<std::pair<int, int>> asked;
        const auto kept = ConsolidateBenefitLines(typed, [&](int line, int earlier) {
            asked.push_back({line, earlier});
            return c.answer;
        });
        EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{3, 1}}));
        IniFile doc = MakeDoc({"Anexo-H/18Cod=712", "Anexo-H/18Val=9", "Anexo-H-Benef/712A=9"});
        WriteBenefitLines(doc, kept);
        // Sorted by code, then holder; the stale line 18 and its consolidated amount are gone.
        std::vector<double> values701A;
        QStringList order;
        for (const BenefitLine &l : ReadBenefitLines(doc)) {
            if (l.code.isEmpty())
                continue;
            order << l.code + l.holder.left(1);
            if (order.back() == "701A")
                values701A.push_back(l.value);
        }
        EXPECT_EQ(values701A, c.kept701A);
        EXPECT_EQ(order.last(2), QStringList({"701B", "708b"}));
        EXPECT_EQ(doc.readFloat("Anexo-H-Benef", "701A"), c.section701A);
        EXPECT_EQ(doc.readFloat("Anexo-H-Benef", "708b"), 30);
        EXPECT_FALSE(doc.valueExists("Anexo-H-Benef", "712A"));
        EXPECT_EQ(doc.readFloat("Anexo-H", "7_Total"), c.section701A + 50);
        // What the calculation reads.
        EXPECT_EQ(AnnexHBenefit(doc, "701", QLatin1Char('A')), c.section701A);
        EXPECT_EQ(AnnexHBenefit(doc, "701"), c.section701A + 20);
    }
}

TEST(AnnexHBenefitCodes, TheListAndTheCodesOnlyTaxpayersHold)
{
    ASSERT_EQ(BenefitCodes().size(), 12u);
    EXPECT_EQ(BenefitCodes().front().code, "701");
    EXPECT_EQ(BenefitCodes().back().code, "712");
    EXPECT_TRUE(IsBenefitCode("705"));
    EXPECT_FALSE(IsBenefitCode("713"));
    EXPECT_FALSE(IsBenefitCode(""));
    for (const char *code : {"701", "703", "704", "705", "711"})
        EXPECT_TRUE(CodeForTaxpayersOnly(code)) << code;
    for (const char *code : {"702", "706", "708", "712"})
        EXPECT_FALSE(CodeForTaxpayersOnly(code)) << code;
}

} // namespace
