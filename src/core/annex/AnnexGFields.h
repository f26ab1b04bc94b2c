#pragma once

#include "AnnexCounts.h"
#include "Quadro.h"
#include "document/MemTable.h"

#include <QDate>
#include <QString>

namespace tav {

class IniFile;

// Annex G (capital gains): the quadro tables of its pages, the reinvestment check of quadro 5 and the rules of
// the Annex G1 list of shares held for more than 12 months (section "Accoes").

Quadro AnnexGRealEstateQuadro();        // quadro 4, rows 05 to 12
Quadro AnnexGReinvestmentQuadro();      // quadro 5, the two blocks 14-21 and 22-29
Quadro AnnexGIntellectualQuadro();      // quadro 6, rows 30 to 32
Quadro AnnexGContractsQuadro();         // quadro 7, rows 34 to 37
Quadro AnnexGSharesQuadro();            // quadro 8, rows 39 to 56, the option to aggregate and the G1 question
Quadro AnnexGDerivativesQuadro();       // quadro 9
Quadro AnnexGOtherIncrementsQuadro();   // quadro 10
Quadro AnnexGInvestorClubsQuadro();     // quadro 11

// A year of sale of quadro 5: 0 or 1900 to 2100.
bool ReinvestmentYearValid(int year);
QString InvalidSaleYearMessage();       // "Valor inválido para o ano da alienação"
// Whether a reinvestment block (1: boxes 14-21, 2: boxes 22-29) sold three years before the declaration year
// reinvested less than the value it meant to: the proportional gain must then be aggregated.
bool ReinvestmentShortfall(const IniFile &doc, int block);
QString ReinvestmentShortfallMessage();

// Annex G1.
int G1SheetOf(int row);                 // "Anexo nº" of a 1-based row (ShareRowsPerG1Sheet rows a sheet)
int G1LineOf(int row);                  // "Linha nº": 1 to 31
QString G1ColumnCaption(int field);     // the column captions of MakeMemG1's fields
// The first fault of a row (fields in MakeMemG1's order) as the message to show, and whether it is an error
// (a missing value) or a warning; empty when the row may be posted.
struct G1RowProblem {
    QString message;
    bool error = false;
};
G1RowProblem CheckG1Row(const QVector<QVariant> &row, int declarationYear);

} // namespace tav
