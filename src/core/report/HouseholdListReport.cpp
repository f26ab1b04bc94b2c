#include "HouseholdListReport.h"

namespace tav {

report::Document HouseholdListReport(const QVector<HouseholdRow> &rows)
{
    using namespace report;
    Document doc;
    doc.name = QStringLiteral("Lista de Agregados");
    doc.margin = 12;
    doc.everyPageHeader.push_back(TextElement{QStringLiteral("Lista de Agregados"), TextStyle{14, true}, Align::Center});
    TableElement table;
    table.style = TextStyle{10, false};
    table.columns = {Column{QStringLiteral("Nome"), 6, Align::Left},
                     Column{QStringLiteral("NFC"), 1.6, Align::Left},
                     Column{QStringLiteral("Concluído"), 1.3, Align::Center, true}};
    for (const HouseholdRow &r : rows)
        table.rows.push_back(TableRow{{r.name, r.nif, r.finished ? QStringLiteral("1") : QStringLiteral("0")}});
    doc.add(Spacer{2});
    doc.add(std::move(table));
    doc.footer = [](const PageInfo &page) {
        return std::vector<FooterLine>{{QString(), QString(), QStringLiteral("%1/%2").arg(page.page).arg(page.pageCount)}};
    };
    doc.footerStyle = TextStyle{8, false};
    return doc;
}

} // namespace tav
