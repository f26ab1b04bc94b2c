#pragma once

#include "ReportDocument.h"
#include "calc/Comparison.h"

namespace tav {

// "Comparar Simulações" on paper: the saved returns of a household side by side, one column per return, the
// figures of ComparisonFigures and the difference to the definitive return; the best result is marked.
// household is the line under the title that says whose returns they are.
report::Document ComparisonReport(const QString &household, const std::vector<ComparedReturn> &returns);

// "Opções mais favoráveis" on paper: one row per combination, best first, with the choice it takes for each
// option ("Sim"/"Não"), the taxable income, the gross tax and the amount to pay or to receive. document
// names the return they were calculated from.
report::Document OptionsReport(const QString &household, const QString &document, const std::vector<OptionOutcome> &outcomes);

} // namespace tav
