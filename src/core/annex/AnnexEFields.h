#pragma once

#include "AnnexFields.h"
#include "LineTable.h"
#include "Quadro.h"

#include <QStringList>
#include <vector>

namespace tav {

// Annex E, capital income: section "Capitais", every amount in a currency edit named "E" + key.

// Quadro 4 "Rendimentos Englobados": boxes 05 to 28, their running total in box 29.
Quadro AnnexEIncomeQuadro();
// Quadro 6 "Deduções à Colecta": boxes 38 and 39, their running total in box 40.
Quadro AnnexEDeductionsQuadro();

// Quadro 5 "Rendimentos de Acções": four lines of a holder ("cbQ5Suj1" .. "cbQ5Suj4", keys "Q5Suj1".."Q5Suj4":
// 0 to 4 for subjects A to E, -1 for none) and an amount (30 to 33, "E30".."E33").
LineTable AnnexESharesTable();
// Its two options "chkEngloba" ("Engloba") and "chkDocs" ("Docs"), in that order (the option to aggregate is
// read first).
std::vector<FieldSpec> AnnexEOptionFields();
// The holders a share amount may belong to, in the order of their stored index.
QStringList AnnexEHolders();

// "Capitais"/"Dados": any of the boxes 05 to 33 or 38 to 40, rounded to cents, not 0; holders and options do
// not count.
FlagSpec AnnexEFlag();

// The two options of quadro 5 agree on the form: both checked when both are stored true, otherwise both
// unchecked (and the documents option disabled).
struct AnnexEOptions {
    bool aggregate = false;    // "Opta pelo englobamento ?"
    bool documents = false;    // "Junta os documentos ... ?"
    bool documentsEnabled = false;
};
AnnexEOptions AnnexEOptionsLoaded(bool aggregate, bool documents);

} // namespace tav
