#pragma once

#include "AnnexFields.h"
#include "LineTable.h"

#include <QStringList>
#include <vector>

namespace tav {

// Annex J, income obtained abroad: quadro 5 of one subject, section "J" + subject, rows 20 to 51 and the total
// row 52.
constexpr int AnnexJFirstRow = 20;
constexpr int AnnexJLastRow = 51;

// Controls of a row: entity "C_5_<n>_Ent", country "C_5_<n>_P" (its list button "C_5_<n>_Btn"), nature
// "C_5_<n>_N", amount "C_5_<n>_Val" (total group 1), tax "C_5_<n>_Imp" (total group 2).
QString AnnexJControl(int row, const char *column);
// The section of a subject ("JA".."JE").
QString AnnexJSection(QChar subject);
// Quadro 5 of a subject as a line table: entity, country, nature (stored as its position less 4), amount and
// tax of every row, with the totals "C_5_Tot_Val" ("Tot_Valor") and "C_5_Tot_Imp" ("Tot_Imp") stored as the
// sums of the rows.
LineTable AnnexJTable(QChar subject);
// Its fields, row by row.
std::vector<FieldSpec> AnnexJFields(QChar subject);
// "J"+subject / "Dados": any amount or total not 0, or an entity or country typed; a nature alone is no data.
FlagSpec AnnexJFlag(QChar subject);
// The key of a row's nature ("20_Nat").
QString AnnexJNatureKey(int row);

// The natures of income in the order of the list ("04 - Trabalho Dependente" .. "19 - Outros Rendimentos").
QStringList AnnexJNatures();
// The nature is stored as its code less 8, which is its position in the list less 4; no nature is -5.
constexpr int NoNature = -5;
int NatureStoredValue(int position);
int NaturePosition(int stored); // -1 for no nature, and for a value that is no nature of the list

} // namespace tav
