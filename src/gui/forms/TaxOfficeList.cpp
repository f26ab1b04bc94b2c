#include "TaxOfficeList.h"

#include <QTableWidget>

namespace tav {

TaxOfficeList::TaxOfficeList(Table *offices, const QString &code, QWidget *parent)
    : RowPicker(offices, {{"Codigo", "Código"}, {"Descricao", "Concelho"}, {"Descricao2", "Bairro"}}, QStringLiteral("idxDescricao"), code, parent)
{
    setWindowTitle(QStringLiteral("Repartições de Finanças"));
    grid()->setObjectName(QStringLiteral("tblRepFin"));
}

} // namespace tav
