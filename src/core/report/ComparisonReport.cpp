#include "ComparisonReport.h"

#include "text/Money.h"

namespace tav {

namespace {

report::Document Frame(const QString &name, const QString &household, bool landscape)
{
    using namespace report;
    Document doc;
    doc.name = name;
    doc.margin = 12;
    doc.landscape = landscape;
    doc.everyPageHeader.push_back(TextElement{name, TextStyle{14, true}, Align::Center});
    doc.everyPageHeader.push_back(TextElement{household, TextStyle{10, false}, Align::Center});
    doc.footer = [](const PageInfo &page) {
        return std::vector<FooterLine>{{QString(), QString(), QStringLiteral("%1/%2").arg(page.page).arg(page.pageCount)}};
    };
    doc.footerStyle = TextStyle{8, false};
    doc.add(Spacer{3});
    return doc;
}

QString YesNo(bool set) { return set ? QStringLiteral("Sim") : QStringLiteral("Não"); }

} // namespace

report::Document ComparisonReport(const QString &household, const std::vector<ComparedReturn> &returns)
{
    using namespace report;
    // Beyond four returns the columns need the width of a landscape page.
    Document doc = Frame(QStringLiteral("Comparar Simulações"), household, returns.size() > 4);
    const int best = BestReturn(returns);
    const ComparedReturn *definitive = nullptr;
    for (const ComparedReturn &r : returns)
        if (r.name == QLatin1String("Definitivo") && r.calculation.ok)
            definitive = &r;

    TableElement table;
    table.style = TextStyle{8, false};
    table.columns.push_back(Column{QString(), 2.2, Align::Left});
    for (int c = 0; c < int(returns.size()); ++c)
        table.columns.push_back(Column{returns[size_t(c)].name + (c == best ? QStringLiteral(" (melhor)") : QString()), 1, Align::Right});
    for (const ComparisonFigure &figure : ComparisonFigures()) {
        TableRow row{{figure.caption}};
        for (const ComparedReturn &r : returns)
            row.cells << (r.calculation.ok ? figure.text(r.calculation.state) : QString());
        table.rows.push_back(row);
    }
    TableRow difference{{QStringLiteral("Diferença ao Definitivo")}, true};
    for (const ComparedReturn &r : returns)
        difference.cells << (r.calculation.ok && definitive
                                 ? GroupedNumber(r.calculation.state.FinalResult - definitive->calculation.state.FinalResult, 2)
                                 : QString());
    table.rows.push_back(difference);
    doc.add(std::move(table));

    // A return that could not be calculated is named with the reason, under the table.
    for (const ComparedReturn &r : returns)
        if (!r.calculation.ok)
            doc.add(TextElement{r.name + QStringLiteral(": ") + r.calculation.error, TextStyle{8, false}});
    return doc;
}

report::Document OptionsReport(const QString &household, const QString &document, const std::vector<OptionOutcome> &outcomes)
{
    using namespace report;
    const OptionSettings none;
    const OptionSettings &options = outcomes.empty() ? none : outcomes.front().settings;
    Document doc = Frame(QStringLiteral("Opções mais favoráveis"), household, options.size() > 3);
    doc.add(TextElement{QStringLiteral("Declaração: ") + document, TextStyle{9, false}});
    doc.add(Spacer{2});

    TableElement table;
    table.style = TextStyle{8, false};
    table.columns.push_back(Column{QStringLiteral("Nº"), 0.5, Align::Right});
    for (const auto &setting : options)
        table.columns.push_back(Column{OptionCaption(setting.first), 1.2, Align::Center});
    for (const QString &caption : {QStringLiteral("Rendimento Colectável"), QStringLiteral("Colecta total"),
                                   QStringLiteral("Imposto a pagar / (a receber)")})
        table.columns.push_back(Column{caption, 1.2, Align::Right});
    int number = 0;
    for (const OptionOutcome &o : outcomes) {
        TableRow row{{QString::number(++number)}};
        for (const auto &setting : o.settings)
            row.cells << YesNo(setting.second);
        if (o.calculation.ok)
            row.cells << GroupedNumber(o.calculation.state.TaxableIncome, 2) << GroupedNumber(o.calculation.state.GrossTax, 2)
                      << ResultAmountText(o.calculation.state.FinalResult);
        else
            row.cells << QString() << QString() << QString();
        table.rows.push_back(row);
    }
    doc.add(std::move(table));
    for (const OptionOutcome &o : outcomes)
        if (!o.calculation.ok) {
            doc.add(TextElement{o.calculation.error, TextStyle{8, false}});
            break;
        }
    return doc;
}

} // namespace tav
