#pragma once

#include "AnnexFields.h"
#include "Quadro.h"

#include <QString>
#include <vector>

namespace tav {

class IniFile;

// Categories A (employment) and H (pensions): boxes 201 to 215, one column per subject, and the control sum of
// each column (box 216).

// Where a box of a subject is kept: 201-203 in "A"+s, 211-213 in "H"+s, the specific deductions in "Ded_Esp_"+s.
QString CategoryAHSection(int box, QChar subject);
// Quadro 12 of the cover page: the boxes with their captions, grouped as employment and pensions, in a column
// per subject, every box adding to the column's control sum (box 216, "Soma_A".."Soma_E" kept in
// "AA"/"SujA_Total".."SujE_Total").
Quadro CategoryAHQuadro();
// Its binding: controls "C" + box + "_" + subject, keys box + "_" + subject; the control-sum group is the
// column (A=1 .. E=5).
std::vector<FieldSpec> CategoryAHFields();
// "Agregado"/"DadosCatAH": any amount of the form, control sums included, not 0.
FlagSpec CategoryAHFlag();
// The household totals "Ded_Esp_A"/"Ind_Total" (box 205 of every subject) and "Quot_Total" (box 206 only),
// from the values stored.
void WriteCategoryAHTotals(IniFile &doc);

} // namespace tav
