// The figures of the results screen and the summary and detailed statements, for worked households.

#include "CalcTestSupport.h"
#include "text/Money.h"
#include "report/ReportRenderer.h"
#include "report/ResultsFigures.h"
#include "report/ResultsReport.h"

using namespace tav;
using namespace tav::report;
using namespace calctest;

namespace {

const Entries A = Present('A');

// The texts of the report's elements in order: a text, a block's caption and "label value" lines, a table's
// caption and rows with their cells joined by " | ".
QStringList Flatten(const Document &doc)
{
    QStringList out;
    for (const Element &e : doc.elements) {
        if (const auto *t = std::get_if<TextElement>(&e)) {
            out << t->text;
        } else if (const auto *b = std::get_if<FieldBlock>(&e)) {
            out << b->caption;
            for (const FieldBlock::Field &f : b->fields)
                out << f.label + QLatin1Char(' ') + f.value;
        } else if (const auto *table = std::get_if<TableElement>(&e)) {
            out << table->caption;
            for (const TableRow &r : table->rows)
                out << r.cells.join(QStringLiteral(" | "));
        }
    }
    return out;
}

const TableElement *TableNamed(const Document &doc, const QString &caption)
{
    for (const Element &e : doc.elements)
        if (const auto *t = std::get_if<TableElement>(&e); t && t->caption == caption)
            return t;
    return nullptr;
}

QStringList Captions(const Document &doc)
{
    QStringList out;
    for (const Element &e : doc.elements) {
        if (const auto *b = std::get_if<FieldBlock>(&e))
            out << b->caption;
        else if (const auto *t = std::get_if<TableElement>(&e))
            out << t->caption;
    }
    return out;
}

Document Report(const Calculation &run, ResultsLayout layout, const QString &name = QStringLiteral("Definitivo"))
{
    return BuildResultsReport(ResultsInputFrom(run.engine, name), layout);
}

// Single, 10 000 of category E income: tax 1716.65 − 200.51 personal deduction = 1516.14 to pay.
const Entries Single = A + Entries{"Agregado/Nome_SujA=Maria Silva", "Capitais/29=10000"};

TEST(ResultsReport, TaxCalculationLinesInOrderWithEurosAndEscudos)
{
    Calculation run(Single);
    const Document doc = Report(run, ResultsLayout::Summary);
    const TableElement *tax = TableNamed(doc, QStringLiteral("Cálculo do Imposto"));
    ASSERT_NE(tax, nullptr);
    ASSERT_EQ(tax->columns.size(), 3u);
    EXPECT_EQ(tax->columns[1].header, QStringLiteral("Valor EUR"));
    EXPECT_EQ(tax->columns[2].header, QStringLiteral("Valor PTE"));
    QStringList rows;
    for (const TableRow &r : tax->rows)
        rows << r.cells.join(QStringLiteral(" | "));
    const QStringList expected = {
        "Rendimento Global | € 10.000,00 | 2.004.820$",
        "Deduções Específicas | € 0,00 | 0$",
        "Abatimentos | € 0,00 | 0$",
        "Rendimento Colectável | € 10.000,00 | 2.004.820$",
        "Rendimentos isentos englobados para determinação da taxa | € 0,00 | 0$",
        "Total do rendimento para determinação da taxa | € 10.000,00 | 2.004.820$",
        "Coeficiente conjugal : | 1 | ",
        "Taxa aplicada : | 24,00 % | ",
        "Importância apurada | € 2.400,00 | 481.157$",
        "Parcela a abater | € 683,35 | 136.999$",
        "Valor apurado | € 1.716,65 | 344.157$",
        "Imposto à taxa especial de mais-valias | € 0,00 | 0$",
        "Colecta total | € 1.716,65 | 344.157$",
        "Deduções à colecta | € 200,51 | 40.199$",
        "Colecta líquida | € 1.516,14 | 303.959$",
        "Acréscimos à colecta | € 0,00 | 0$",
        "Pagamentos por conta | € 0,00 | 0$",
        "Retenções na fonte | € 0,00 | 0$",
        "Imposto apurado | € 1.516,14 | 303.959$",
        "Tributação Autónoma | € 0,00 | 0$",
        "Imposto a pagar : | € 1.516,14 | 303.959$",
    };
    EXPECT_EQ(rows.join('\n').toStdString(), expected.join('\n').toStdString());
}

TEST(ResultsReport, SummaryAndDetailedLayouts)
{
    Calculation run(A + Present('B') + Present('C') +
                    Entries{"Agregado/EstCivil=0", "Agregado/Deficiente_C=1", "AA/201_A=25000", "Capitais/29=700", "Capitais/38=100",
                            "Abatimentos/230=640", "Anexo-H/741=1200"});
    const Document summary = Report(run, ResultsLayout::Summary);
    const Document detailed = Report(run, ResultsLayout::Detailed);
    EXPECT_EQ(Flatten(summary).value(0), QStringLiteral("DEMONSTRAÇÃO DE RESULTADOS (ANO 2001)"));
    EXPECT_EQ(Flatten(detailed).value(0), QStringLiteral("DEMONSTRAÇÃO DETALHADA DE RESULTADOS (ANO 2001)"));
    EXPECT_EQ(Flatten(detailed).value(1), QStringLiteral("Definitivo"));
    EXPECT_EQ(Captions(summary), (QStringList{"Agregado", "Sujeito Passivo B", "Sujeito Passivo C", "Cálculo do Imposto"}));
    EXPECT_EQ(Captions(detailed), (QStringList{"Agregado", "Sujeito Passivo B", "Sujeito Passivo C", "Rendimentos", "Abatimentos",
                                               "Deduções à Colecta", "Cálculo do Imposto"}));
    EXPECT_EQ(summary.name, QStringLiteral("Impressão da Demonstração de Resultados"));

    // Income per category over all subjects, with the totals in euros and in escudos.
    const TableElement *income = TableNamed(detailed, QStringLiteral("Rendimentos"));
    ASSERT_NE(income, nullptr);
    ASSERT_EQ(income->rows.size(), 10u);
    EXPECT_EQ(income->rows[4].cells, (QStringList{"E", "€ 700,00", "€ 0,00", "€ 0,00", "€ 700,00", "€ 100,00"}));
    const CalculationState &st = run.st();
    const double gross = Sum(st.GrossIncome);
    EXPECT_EQ(income->rows[8].cells.value(0), QStringLiteral("Total EUR"));
    EXPECT_EQ(income->rows[8].cells.value(1), EuroText(gross));
    EXPECT_EQ(income->rows[9].cells.value(0), QStringLiteral("Total PTE"));
    EXPECT_EQ(income->rows[9].cells.value(1), EscudoText(gross));

    // The abatements and deductions lists: the engine's rows and a total, each amount in euros and escudos.
    for (const auto &[caption, rows] : {std::pair{QStringLiteral("Abatimentos"), &st.tblAbat},
                                        std::pair{QStringLiteral("Deduções à Colecta"), &st.tblDed}}) {
        SCOPED_TRACE(caption.toStdString());
        const TableElement *list = TableNamed(detailed, caption);
        ASSERT_NE(list, nullptr);
        ASSERT_FALSE(rows->empty());
        ASSERT_EQ(list->rows.size(), rows->size() + 1);
        double declared = 0, accepted = 0;
        for (size_t i = 0; i < rows->size(); ++i) {
            const ResultRow &r = (*rows)[i];
            EXPECT_EQ(list->rows[i].cells, (QStringList{r.description, EuroText(r.declared), EscudoText(r.declared), EuroText(r.accepted),
                                                        EscudoText(r.accepted)}));
            declared += r.declared;
            accepted += r.accepted;
        }
        EXPECT_EQ(list->rows.back().cells, (QStringList{"Total", EuroText(declared), EscudoText(declared), EuroText(accepted),
                                                        EscudoText(accepted)}));
        EXPECT_TRUE(list->rows.back().total);
        ASSERT_EQ(list->groups.size(), 2u);
        EXPECT_EQ(list->groups[0].text, QStringLiteral("Valor indicado"));
        EXPECT_EQ(list->groups[1].text, QStringLiteral("Valor aceite"));
    }

    // Laid out on A4 nothing is clipped, and the footer names the program and its version.
    const Layout layout = LayOut(detailed);
    EXPECT_TRUE(layout.overflowing.empty());
    EXPECT_TRUE(layout.pages[0].lines().last().startsWith(QStringLiteral("Tavessa 3.8.2001.68 Página 1 de")));
}

TEST(ResultsReport, HouseholdAndSubjectBlocks)
{
    Calculation run(Present('A') + Present('B') + Present('C') + Present('D') +
                    Entries{"Agregado/Nome_SujA=Maria Silva", "Agregado/NFC_A=123456789", "Agregado/EstCivil=3", "Agregado/Deficiente=2",
                            "Agregado/Def80A=1", "Agregado/AscNFC1=111111111", "Agregado/AscNFC3=222222222", "Agregado/DepsSemRendNaoDefs=2",
                            "Agregado/DepsSemRendDefs=1", "Agregado/DepsSemRendDefs80=2", "Agregado/Deficiente_C=1",
                            "Agregado/Deficiente_B=1", "Agregado/Nome_B=João Silva"});
    const QStringList text = Flatten(Report(run, ResultsLayout::Summary, QStringLiteral("Teste")));
    EXPECT_EQ(text.value(1), QStringLiteral("Simulação: Teste"));
    const int at = int(text.indexOf(QStringLiteral("Agregado")));
    ASSERT_GE(at, 0);
    EXPECT_EQ(text.mid(at, 22), (QStringList{
                                    "Agregado",
                                    "Nome : Maria Silva",
                                    "Nº de Contribuinte : 123456789",
                                    "Est. Civil : Unido de facto",
                                    "Deficiente : Sim, das Forças Armadas, com grau de invalidez permanente igual ou superior a 80%",
                                    "Ascendentes : 2",
                                    "Deps s/ Rend não Deficientes : 2",
                                    "Deps s/ Rend Deficientes : 3",
                                    "Deps c/ Rend não Deficientes : 1",
                                    "Deps c/ Rend Deficientes : 1",
                                    "Sujeito Passivo B",
                                    "Nome : João Silva",
                                    "Nº de Contribuinte : 100000001",
                                    "Deficiente : Sim",
                                    "Sujeito Passivo C",
                                    "Nome : Sujeito C",
                                    "Nº de Contribuinte : 100000002",
                                    "Deficiente : Sim",
                                    "Sujeito Passivo D",
                                    "Nome : Sujeito D",
                                    "Nº de Contribuinte : 100000003",
                                    "Deficiente : Não",
                                }));
    EXPECT_FALSE(text.contains(QStringLiteral("Sujeito Passivo E")));
}

TEST(ResultsReport, BlockTexts)
{
    const std::pair<int, const char *> civil[] = {{0, "Casado"},
                                                  {1, "Solteiro, viúvo, divorciado ou separado judicialmente"},
                                                  {2, "Separado de facto"},
                                                  {3, "Unido de facto"},
                                                  {7, ""}};
    for (const auto &[value, expected] : civil)
        EXPECT_EQ(CivilStatusText(value), QString::fromUtf8(expected)) << value;
    const char *const over80 = ", com grau de invalidez permanente igual ou superior a 80%";
    struct Disability {
        int value;
        bool over80;
        QString text;
    } disability[] = {{0, false, "Não"},
                      {0, true, "Não"},
                      {1, false, "Sim"},
                      {1, true, QStringLiteral("Sim") + over80},
                      {2, false, "Sim, das Forças Armadas"},
                      {2, true, QStringLiteral("Sim, das Forças Armadas") + over80}};
    for (const Disability &d : disability)
        EXPECT_EQ(DisabilityText(d.value, d.over80), d.text) << d.value << d.over80;

    // A missing civil status reads as single; the definitive name in any case is printed as it is.
    Calculation run(A);
    const QStringList text = Flatten(Report(run, ResultsLayout::Summary, QStringLiteral("definitivo")));
    EXPECT_EQ(text.value(1), QStringLiteral("definitivo"));
    EXPECT_TRUE(text.contains(QStringLiteral("Est. Civil : Solteiro, viúvo, divorciado ou separado judicialmente")));
    EXPECT_TRUE(text.contains(QStringLiteral("Deps s/ Rend não Deficientes : 0")));
}

TEST(ResultsReport, EdgeLinesOfTheTaxCalculation)
{
    // A negative taxable income prints as 0; the refund of a zero result reads "a receber".
    Calculation negative(A + Entries{"Abatimentos/229=500"});
    ASSERT_LT(negative.st().TaxableIncome, 0);
    const QStringList lines = Flatten(Report(negative, ResultsLayout::Summary));
    EXPECT_TRUE(lines.contains(QStringLiteral("Rendimento Colectável | € 0,00 | 0$")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Imposto a receber : | € 0,00 | 0$")));

    CalculationState st;
    st.Quotient = 0; // a run that never happened: the division gives 0
    st.TaxableIncome = 1000;
    st.RateApplied = 20;
    st.MinimumIncomeApplied = true;
    st.FinalResult = -123.45;
    st.AutonomousTax = 10;
    const std::vector<TaxLine> tax = TaxCalculationLines(st);
    auto line = [&](const QString &label) {
        for (const TaxLine &l : tax)
            if (l.label == label)
                return l.euros;
        return QStringLiteral("<missing>");
    };
    EXPECT_EQ(line(QStringLiteral("Importância apurada")), QStringLiteral("€ 0,00"));
    EXPECT_EQ(line(QStringLiteral("Tributação Autónoma")), QStringLiteral("€ 10,00"));
    EXPECT_EQ(line(QStringLiteral("Imposto a receber :")), QStringLiteral("€ 123,45"));
    EXPECT_EQ(tax.back().label, QStringLiteral("através do Mínimo de Existência (Art. 70º do CIRS)"));

    // Net losses of a business category reduce the global income: gross of A, E, G, H plus net of B, C, D, F.
    CalculationState loss;
    loss.GrossIncome[SubjectA][CatA] = 1000;
    loss.NetIncome[SubjectA][CatA] = 900; // not counted: category A enters with its gross
    loss.GrossIncome[SubjectB][CatB] = 50; // not counted: category B enters with its net
    loss.NetIncome[SubjectB][CatB] = -300.004;
    loss.NetIncome[SubjectA][CatF] = 20;
    loss.GrossIncome[SubjectA][CatH] = 5;
    EXPECT_EQ(TaxCalculationLines(loss).front().label, QStringLiteral("Rendimento Global"));
    EXPECT_EQ(TaxCalculationLines(loss).front().euros, QStringLiteral("€ 725,00"));
}

TEST(ResultsFigures, HouseholdGridCapsTheSpecificDeductionsTotalOnly)
{
    CalculationState st;
    st.GrossIncome[SubjectA][CatA] = 3000;
    st.GrossIncome[SubjectB][CatA] = 1000;
    st.SpecificDeductions[SubjectA][CatA] = 2887.4;
    st.SpecificDeductions[SubjectB][CatA] = 2887.4;
    st.NetIncome[SubjectA][CatA] = 112.6;
    st.CarriedLosses[SubjectA][CatB] = 50;
    st.CarriedLosses[SubjectA][CatA] = 99; // never shown: category A has no losses row
    st.Withholdings[SubjectB][CatH] = 12.5;
    st.PaymentsOnAccount[SubjectA][CatB] = 40;
    st.AbatementsTotal = 10;
    st.TaxableIncome = -5;
    st.GrossTax = 7;
    st.SpecialRateTax = 3;
    st.DeductionsFromTax = 4;
    const ResultsGrid g = HouseholdGrid(st);
    struct Cell {
        int row, column;
        const char *text;
    } cells[] = {
        {RowGross, 1, "€ 4.000,00"},              {RowGross, 9, "€ 4.000,00"},
        {RowSpecificDeductions, 1, "€ 5.774,80"}, {RowSpecificDeductions, 9, "€ 4.000,00"}, // capped by the gross
        {RowLosses, 1, ""},                       {RowLosses, 2, "€ 50,00"},
        {RowLosses, 6, "€ 0,00"},                 {RowLosses, 9, ""},
        {RowNetIncome, 9, "€ 112,60"},            {RowAbatements, 1, ""},
        {RowAbatements, 9, "€ 10,00"},            {RowTaxableIncome, 9, "-€ 5,00"},
        {RowTax, 7, "€ 3,00"},                    {RowTax, 8, ""},
        {RowTax, 9, "€ 7,00"},                    {RowTaxDeductions, 5, "€ 0,00"},
        {RowTaxDeductions, 4, ""},                {RowTaxDeductions, 9, "€ 4,00"},
        {RowWithholdings, 8, "€ 12,50"},          {RowPaymentsOnAccount, 2, "€ 40,00"},
        {0, 0, ""},                               {0, 2, "Anx. B"},
        {0, 9, "Total"},                          {RowNetIncome, 0, "Rend. Líq."},
        {RowPaymentsOnAccount, 0, "Pgtos. Conta"},
    };
    for (const Cell &c : cells)
        EXPECT_EQ(g.text(c.row, c.column), QString::fromUtf8(c.text)) << c.row << "," << c.column;

    // Subject A: category G empty, losses only in B, C, D and F, rows 5 to 8 blank, row sums in "Total".
    st.GrossIncome[SubjectA][CatG] = 500;
    const ResultsGrid a = SubjectGrid(st, SubjectA);
    EXPECT_EQ(a.text(RowGross, 7), QString());
    EXPECT_EQ(a.text(RowGross, 9), QStringLiteral("€ 3.000,00"));
    EXPECT_EQ(a.text(RowLosses, 2), QStringLiteral("€ 50,00"));
    EXPECT_EQ(a.text(RowLosses, 1), QString());
    EXPECT_EQ(a.text(RowLosses, 9), QString());
    for (int row : {RowAbatements, RowTaxableIncome, RowTax, RowTaxDeductions})
        for (int column = 1; column < ResultsGridColumns; ++column)
            EXPECT_EQ(a.text(row, column), QString()) << row << "," << column;
    EXPECT_EQ(SubjectGrid(st, SubjectB).text(RowWithholdings, 9), QStringLiteral("€ 12,50"));
}

TEST(ResultsFigures, AmountAndWarnings)
{
    CalculationState st;
    struct AmountCase {
        double result;
        bool toPay;
        const char *caption, *euros, *escudos;
    } amounts[] = {{1516.14, true, " a pagar :", "€ 1.516,14 ", "303.959$ "},
                   {-200, false, " a receber :", "€ 200,00 ", "40.096$ "},
                   {0, false, " a receber :", "€ 0,00 ", "0$ "}};
    for (const AmountCase &c : amounts) {
        st.FinalResult = c.result;
        const ResultAmount a = FinalAmount(st);
        EXPECT_EQ(a.toPay, c.toPay) << c.result;
        EXPECT_EQ(a.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(a.euroText, QString::fromUtf8(c.euros));
        EXPECT_EQ(a.escudoText, QString::fromUtf8(c.escudos));
    }

    st.IsolatedActFlags[SubjectA][1] = true;
    st.IsolatedActFlags[SubjectD][0] = true;
    st.IsolatedActFlags[SubjectD][1] = true;
    EXPECT_EQ(IsolatedActWarnings(st),
              (QStringList{"Sujeito A\n\r\n\rO valor dos rendimentos do acto isolado da Cat. B (Profissionais, Comerciais e Industriais) "
                           "excedem os limites legais.",
                           "Dependente 2\n\r\n\rO valor dos rendimentos do acto isolado da Cat. B (Agrícolas, Silvícolas e Pecuárias) "
                           "excedem os limites legais.",
                           "Dependente 2\n\r\n\rO valor dos rendimentos do acto isolado da Cat. B (Profissionais, Comerciais e Industriais) "
                           "excedem os limites legais."}));
    st.RateApplied = 24;
    EXPECT_EQ(RateAppliedText(st), QStringLiteral("Taxa Aplicada: 24,00 %"));
    EXPECT_EQ(DomicileText(1), QStringLiteral("Domicílio Fiscal : Região Autónoma dos Açores"));
    EXPECT_EQ(DomicileText(2), QStringLiteral("Domicílio Fiscal : Região Autónoma da Madeira"));
    EXPECT_EQ(DomicileText(0), QString());
    EXPECT_EQ(DomicileText(3), QString());
}

} // namespace
