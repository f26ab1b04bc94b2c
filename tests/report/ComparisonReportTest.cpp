// The comparison of a household's returns and the options list on paper: the figures of the window, every
// text in the room it was given, on as many pages as the returns and the combinations need.

#include "CalcTestSupport.h"
#include "report/ComparisonReport.h"
#include "report/ReportRenderer.h"
#include "text/Money.h"

#include <QFile>
#include <QTemporaryDir>

using namespace tav;
using namespace tav::report;
using namespace calctest;

namespace {

const Entries Couple = Entries{"Agregado/Versao=2001", "Agregado/SubVersao=2", "Agregado/EstCivil=0"} + Present('A') + Present('B') +
                       Entries{"AA/201_A=21000", "AA/203_A=2500", "AB/201_B=9000", "Capitais/30=4000", "Anexo-G/RealValor39=12000",
                               "Anexo-G/AqValor39=5000", "Anexo-G/RealValorTotal=12000", "Anexo-G/AqValorTotal=5000",
                               "Anexo-G/RealData39=" + Day(2001, 5, 2), "Anexo-G/AqData39=" + Day(1999, 3, 1)};

QString AllText(const Layout &layout)
{
    QStringList lines;
    for (const Page &page : layout.pages)
        lines << page.lines();
    return lines.join('\n');
}

QStringList OverflowingTexts(const Layout &layout)
{
    QStringList texts;
    for (const PlacedText &t : layout.overflowing)
        texts << t.text;
    return texts;
}

// The column headers of the document's table (they wrap on paper, so they are read before the layout).
QStringList Headers(const Document &doc)
{
    QStringList headers;
    for (const Element &e : doc.elements)
        if (const auto *table = std::get_if<TableElement>(&e))
            for (const Column &c : table->columns)
                headers << c.header;
    return headers;
}

TEST(ComparisonReport, EveryReturnSideBySideWithTheBestMarkedOnALandscapePageWhenWide)
{
    QTemporaryDir dir;
    ASSERT_TRUE(MakeDocument(Couple).saveAs(dir.filePath("Definitivo.IRS")));
    const QStringList simulations{"Englobado", "Mais salário", "Menos salário", "Com retenções", "Sem Anexo G"};
    const std::vector<Entries> extra{{"Capitais/Engloba=1"}, {"AA/201_A=40000"}, {"AA/201_A=8000"}, {"AA/202_A=9000"},
                                     {"Anexo-G/RealValor39=0", "Anexo-G/RealValorTotal=0"}};
    for (int i = 0; i < simulations.size(); ++i)
        ASSERT_TRUE(MakeDocument(Couple + extra[size_t(i)]).saveAs(dir.filePath(simulations[i] + ".SMU")));
    const std::vector<ComparedReturn> returns = CompareHousehold(dir.path(), TestEnvironment());
    ASSERT_EQ(returns.size(), 6u);

    const Document doc = ComparisonReport("[100000000] - Sujeito A", returns);
    EXPECT_TRUE(doc.landscape);
    const Layout layout = LayOut(doc);
    EXPECT_EQ(OverflowingTexts(layout), QStringList());
    ASSERT_EQ(layout.pages.size(), 1u);
    const QString text = AllText(layout);
    EXPECT_TRUE(text.contains("Comparar Simulações"));
    EXPECT_TRUE(text.contains("[100000000] - Sujeito A"));
    const int best = BestReturn(returns);
    ASSERT_GE(best, 0);
    for (int i = 0; i < int(returns.size()); ++i) {
        const ComparedReturn &r = returns[size_t(i)];
        ASSERT_TRUE(r.calculation.ok) << r.calculation.error.toStdString();
        EXPECT_EQ(Headers(doc).value(i + 1), i == best ? r.name + " (melhor)" : r.name);
        for (const ComparisonFigure &figure : ComparisonFigures())
            EXPECT_TRUE(text.contains(figure.text(r.calculation.state))) << figure.caption.toStdString();
        EXPECT_TRUE(text.contains(GroupedNumber(r.calculation.state.FinalResult - returns[0].calculation.state.FinalResult, 2)));
    }

    QTemporaryDir out;
    QString error;
    EXPECT_TRUE(WritePdf(doc, out.filePath("comparacao.pdf"), &error)) << error.toStdString();
    EXPECT_GT(QFile(out.filePath("comparacao.pdf")).size(), 0);
}

TEST(ComparisonReport, AReturnThatCannotBeCalculatedIsNamedWithTheReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(MakeDocument(Couple).saveAs(dir.filePath("Definitivo.IRS")));
    ASSERT_TRUE(MakeDocument(Couple + Entries{"AA/201_A=5000000000"}).saveAs(dir.filePath("Enorme.SMU")));
    const Document doc = ComparisonReport("x", CompareHousehold(dir.path(), TestEnvironment()));
    EXPECT_FALSE(doc.landscape);
    const QString text = AllText(LayOut(doc));
    EXPECT_TRUE(text.contains("Enorme:")) << text.toStdString();
    EXPECT_TRUE(text.contains("[AA] 201_A")) << text.toStdString();
}

// Eight choices give 256 combinations: the list runs over several pages under its headers, best first.
TEST(OptionsReport, EveryCombinationBestFirstAcrossPagesWithItsChoices)
{
    Entries eight = Couple + Entries{"B1A/Rend=1", "B1A/12=5000", "B2A/Rend=1", "B2A/16=8000"} + Present('C') + Present('D');
    for (const char subject : {'C', 'D'})
        for (const char activity : {'1', '2'})
            eight = eight + Entries{std::string("B") + activity + subject + "/Rend=1", std::string("B") + activity + subject + "/16=4000"};
    const IniFile document = MakeDocument(eight);
    const std::vector<OptionOutcome> outcomes = OptionCombinations(document, TestEnvironment());
    ASSERT_EQ(outcomes.size(), 256u);

    const Document doc = OptionsReport("[100000000] - Sujeito A", "Definitivo", outcomes);
    EXPECT_TRUE(doc.landscape);
    const Layout layout = LayOut(doc);
    EXPECT_EQ(OverflowingTexts(layout), QStringList());
    EXPECT_GT(layout.pages.size(), 2u);
    const QString text = AllText(layout);
    EXPECT_TRUE(text.contains("Opções mais favoráveis"));
    EXPECT_TRUE(text.contains("Declaração: Definitivo"));
    const QStringList headers = Headers(doc);
    for (size_t i = 0; i < outcomes.front().settings.size(); ++i)
        EXPECT_EQ(headers.value(int(i) + 1), OptionCaption(outcomes.front().settings[i].first));
    // The first and the last rows, with their choices and their result.
    for (const size_t i : {size_t(0), outcomes.size() - 1}) {
        QStringList cells{QString::number(i + 1)};
        for (const auto &setting : outcomes[i].settings)
            cells << (setting.second ? "Sim" : "Não");
        cells << GroupedNumber(outcomes[i].calculation.state.TaxableIncome, 2) << GroupedNumber(outcomes[i].calculation.state.GrossTax, 2)
              << ResultAmountText(outcomes[i].calculation.state.FinalResult);
        EXPECT_TRUE(text.contains(cells.join(' '))) << cells.join(' ').toStdString();
    }
}

TEST(OptionsReport, ARefusedListPrintsWhy)
{
    OptionOutcome refused;
    refused.calculation.error = "A declaração tem 10 opções a comparar";
    const QString text = AllText(LayOut(OptionsReport("x", "Definitivo", {refused})));
    EXPECT_TRUE(text.contains("A declaração tem 10 opções a comparar"));
}

} // namespace
