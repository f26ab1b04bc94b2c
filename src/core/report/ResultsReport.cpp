#include "ResultsReport.h"

#include "document/DocumentNames.h"
#include "document/IniFile.h"
#include "text/Money.h"
#include "ResultsFigures.h"
#include "calc/TaxEngine.h"
#include "app/Version.h"

namespace tav {

using namespace report;

namespace {

QString SubjectDisability(const IniFile &doc, QChar letter)
{
    return DisabilityText(doc.readInteger(section::Household, DisabilityKey(letter)), doc.readBool(section::Household, Over80DisabilityKey(letter)));
}

FieldBlock HouseholdBlock(const ResultsReportInput &in)
{
    const IniFile &doc = *in.document;
    const int ascendants = AscendantsCount(doc);
    int withIncomeDisabled = 0, withIncomeNotDisabled = 0;
    for (QChar letter : {QLatin1Char('C'), QLatin1Char('D'), QLatin1Char('E')}) {
        if (!in.subjectPresent || !in.subjectPresent(letter))
            continue;
        const int d = doc.readInteger(section::Household, DisabilityKey(letter));
        (d == 1 || d == 2 ? withIncomeDisabled : withIncomeNotDisabled)++;
    }
    FieldBlock block;
    block.caption = section::Household;
    block.labelWidth = 58;
    block.fields = {
        {QStringLiteral("Nome :"), doc.readString(section::Household, QStringLiteral("Nome_SujA"))},
        {QStringLiteral("Nº de Contribuinte :"), doc.readString(section::Household, QStringLiteral("NFC_A"))},
        {QStringLiteral("Est. Civil :"), CivilStatusText(doc.readInteger(section::Household, QStringLiteral("EstCivil"), 1))},
        {QStringLiteral("Deficiente :"), SubjectDisability(doc, QLatin1Char('A'))},
        {QStringLiteral("Ascendentes :"), QString::number(ascendants)},
        {QStringLiteral("Deps s/ Rend não Deficientes :"), doc.readString(section::Household, QStringLiteral("DepsSemRendNaoDefs"), QStringLiteral("0"))},
        {QStringLiteral("Deps s/ Rend Deficientes :"),
         QString::number(doc.readCount(section::Household, QStringLiteral("DepsSemRendDefs"), countLimit::DependantsWithoutIncome) +
                         doc.readCount(section::Household, QStringLiteral("DepsSemRendDefs80"), countLimit::DependantsWithoutIncome))},
        {QStringLiteral("Deps c/ Rend não Deficientes :"), QString::number(withIncomeNotDisabled)},
        {QStringLiteral("Deps c/ Rend Deficientes :"), QString::number(withIncomeDisabled)},
    };
    return block;
}

FieldBlock SubjectBlock(const IniFile &doc, QChar letter)
{
    FieldBlock block;
    block.caption = QStringLiteral("Sujeito Passivo ") + letter;
    block.labelWidth = 58;
    block.fields = {{QStringLiteral("Nome :"), doc.readString(section::Household, NameKey(letter))},
                    {QStringLiteral("Nº de Contribuinte :"), doc.readString(section::Household, QStringLiteral("NFC_") + letter)},
                    {QStringLiteral("Deficiente :"), SubjectDisability(doc, letter)}};
    return block;
}

TableElement IncomeTable(const CalculationState &st)
{
    TableElement t;
    t.caption = QStringLiteral("Rendimentos");
    t.columns = {{QStringLiteral("Categoria"), 1.1, Align::Left},        {QStringLiteral("Rend. Bruto"), 1.5, Align::Right},
                 {QStringLiteral("Deduções"), 1.5, Align::Right},         {QStringLiteral("Prejuízos"), 1.5, Align::Right},
                 {QStringLiteral("Rend. Líquido"), 1.5, Align::Right},    {QStringLiteral("Ret. Fonte/Pag. Conta"), 1.5, Align::Right}};
    double totals[5] = {};
    static const char *const names[CategoryCount] = {"A", "B", "C", "D", "E", "F", "G", "H"};
    for (int c = 0; c < CategoryCount; ++c) {
        const double v[5] = {ColumnSum(st.GrossIncome, c), ColumnSum(st.SpecificDeductions, c), ColumnSum(st.CarriedLosses, c),
                             ColumnSum(st.NetIncome, c), ColumnSum(st.Withholdings, c) + ColumnSum(st.PaymentsOnAccount, c)};
        TableRow row{{QString::fromLatin1(names[c])}};
        for (int i = 0; i < 5; ++i) {
            row.cells << EuroText(v[i]);
            totals[i] += v[i];
        }
        t.rows.push_back(row);
    }
    TableRow euros{{QStringLiteral("Total EUR")}, true};
    TableRow escudos{{QStringLiteral("Total PTE")}, false};
    for (double v : totals) {
        euros.cells << EuroText(v);
        escudos.cells << EscudoText(v);
    }
    t.rows.push_back(euros);
    t.rows.push_back(escudos);
    return t;
}

TableElement ResultList(const QString &caption, const QString &descriptionHeader, const std::vector<ResultRow> &rows)
{
    TableElement t;
    t.caption = caption;
    t.columns = {{descriptionHeader, 3.2, Align::Left},
                 {QStringLiteral("EUR"), 1.3, Align::Right},
                 {QStringLiteral("PTE"), 1.2, Align::Right},
                 {QStringLiteral("EUR"), 1.3, Align::Right},
                 {QStringLiteral("PTE"), 1.2, Align::Right}};
    t.groups = {{QStringLiteral("Valor indicado"), 1, 2}, {QStringLiteral("Valor aceite"), 3, 2}};
    double declared = 0, accepted = 0;
    for (const ResultRow &r : rows) {
        t.rows.push_back({{r.description, EuroText(r.declared), EscudoText(r.declared), EuroText(r.accepted), EscudoText(r.accepted)}});
        declared += r.declared;
        accepted += r.accepted;
    }
    t.rows.push_back({{QStringLiteral("Total"), EuroText(declared), EscudoText(declared), EuroText(accepted), EscudoText(accepted)}, true});
    return t;
}

TableElement TaxTable(const CalculationState &st)
{
    TableElement t;
    t.caption = QStringLiteral("Cálculo do Imposto");
    t.keepTogether = true;
    t.columns = {{QString(), 4.2, Align::Left}, {QStringLiteral("Valor EUR"), 1.5, Align::Right}, {QStringLiteral("Valor PTE"), 1.5, Align::Right}};
    const std::vector<TaxLine> lines = TaxCalculationLines(st);
    for (size_t i = 0; i < lines.size(); ++i) {
        const bool result = lines[i].label.startsWith(QStringLiteral("Imposto a "));
        t.rows.push_back({{lines[i].label, lines[i].euros, lines[i].escudos}, result});
    }
    return t;
}

} // namespace

ResultsReportInput ResultsInputFrom(const TaxEngine &engine, const QString &documentName)
{
    ResultsReportInput in;
    in.state = &engine.state();
    in.document = engine.document();
    in.subjectPresent = [&engine](QChar letter) { return engine.SubjectPresent(letter); };
    if (!documentName.isEmpty())
        in.documentName = documentName;
    return in;
}

QString ResultsReportName() { return QStringLiteral("Impressão da Demonstração de Resultados"); }

QString CivilStatusText(int estCivil)
{
    switch (estCivil) {
    case 0:
        return QStringLiteral("Casado");
    case 1:
        return QStringLiteral("Solteiro, viúvo, divorciado ou separado judicialmente");
    case 2:
        return QStringLiteral("Separado de facto");
    case 3:
        return QStringLiteral("Unido de facto");
    default:
        return QString();
    }
}

QString DisabilityText(int value, bool over80)
{
    QString text;
    switch (value) {
    case 0:
        return QStringLiteral("Não");
    case 1:
        text = QStringLiteral("Sim");
        break;
    case 2:
        text = QStringLiteral("Sim, das Forças Armadas");
        break;
    default:
        return QString();
    }
    if (over80)
        text += QStringLiteral(", com grau de invalidez permanente igual ou superior a 80%");
    return text;
}

Document BuildResultsReport(const ResultsReportInput &in, ResultsLayout layout)
{
    static const CalculationState noState;
    static const IniFile noDocument;
    ResultsReportInput input = in;
    if (!input.state)
        input.state = &noState;
    if (!input.document)
        input.document = &noDocument;
    const CalculationState &st = *input.state;

    Document doc;
    doc.name = ResultsReportName();
    doc.margin = 6.35;
    const bool detailed = layout == ResultsLayout::Detailed;
    doc.add(TextElement{(detailed ? QStringLiteral("DEMONSTRAÇÃO DETALHADA DE RESULTADOS (ANO ") : QStringLiteral("DEMONSTRAÇÃO DE RESULTADOS (ANO ")) +
                            input.year + QLatin1Char(')'),
                        TextStyle{13, true}, Align::Center});
    const QString name = input.documentName;
    doc.add(TextElement{name.toUpper() != QStringLiteral("DEFINITIVO") ? QStringLiteral("Simulação: ") + name : name, TextStyle{10, false},
                        Align::Center});
    doc.add(Spacer{4});
    doc.add(HouseholdBlock(input));
    for (QChar letter : {QLatin1Char('B'), QLatin1Char('C'), QLatin1Char('D'), QLatin1Char('E')})
        if (input.subjectPresent && input.subjectPresent(letter))
            doc.add(SubjectBlock(*input.document, letter));
    doc.add(Spacer{2});
    if (detailed) {
        doc.add(IncomeTable(st));
        doc.add(ResultList(section::Abatements, QStringLiteral("Descrição do Abatimento"), st.tblAbat));
        doc.add(ResultList(QStringLiteral("Deduções à Colecta"), QStringLiteral("Descrição da Dedução"), st.tblDed));
    }
    doc.add(TaxTable(st));
    const QString product = InternalName() + QLatin1Char(' ') + FileVersion();
    doc.footer = [product](const PageInfo &page) {
        return std::vector<FooterLine>{
            {product, QString(), QStringLiteral("Página %1 de %2").arg(page.page).arg(page.pageCount)}};
    };
    return doc;
}

} // namespace tav
