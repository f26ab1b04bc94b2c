#pragma once

#include "AnnexFields.h"
#include "Quadro.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace tav {

class IniFile;
struct MemTable;

// Annex F, property income: section "Prediais" and the list of properties (the in-memory Annex F list).

// Quadros 5 to 7, their amounts in currency edits named "F" + key: 5 the documented expenses (6 to 10 typed, 11
// their sum), 6 the rents of subleases (12, kept by the rent totals of the list), 7 the withholdings (13).
Quadro AnnexFExpensesQuadro();
Quadro AnnexFSubleaseQuadro();
Quadro AnnexFDeductionsQuadro();
// The losses of earlier years ("FPrejuizos"), typed beside "&Terminar".
FieldSpec AnnexFLossesField();
// The boxes of quadros 5 to 7 (6 to 13): the ones that make the annex hold data.
QStringList AnnexFDataControls();
// Captions of the boxes, by key.
QString AnnexFCaption(const QString &key);

// A property's kind: the list's texts and the letters stored.
struct PropertyType {
    QString code;    // "R", "U", "S"
    QString caption; // "Rústico", "Urbano", "Subloc./Cessão"
};
const std::vector<PropertyType> &PropertyTypes();

// The rents of the list by kind, each rounded to cents; a row of no known kind adds to none.
struct RentTotals {
    double rustic = 0;
    double urban = 0;
    double sublease = 0;
    double total() const { return rustic + urban + sublease; }
};
RentTotals ComputeRentTotals(const MemTable &properties);
// "TotalUrbanos", "TotalRusticos", "TotalCessao" and "RendaTotal" of "Prediais".
void WriteRentTotals(IniFile &doc, const RentTotals &totals);
// A footer total: thousands separated by ".", at most two decimals after ",", no currency sign ("1.700",
// "498,8").
QString RentTotalText(double value);

// A new property row left without "&Guardar" is kept only with a tax office, an article and a share.
bool KeepsNewProperty(const QString &repFin, const QString &artigo, int contit);

// "Prediais"/"Dados": a property row, or any box 6 to 13 not 0 ("Prejuizos" alone is no data).
bool AnnexFHoldsData(int propertyRows, const std::vector<double> &boxes);

} // namespace tav
