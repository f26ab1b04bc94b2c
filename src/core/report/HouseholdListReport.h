#pragma once

#include "households/Households.h"
#include "ReportDocument.h"

namespace tav {

// The printed households list: "Lista de Agregados" at the top of every page, the columns "Nome", "NFC" and
// "Concluído" (a tick box), and the page number at the foot.
report::Document HouseholdListReport(const QVector<HouseholdRow> &rows);

} // namespace tav
