#pragma once

#include "Table.h"

namespace tav {

// The declared structure of every table of the program.
namespace TableDefs {

TableDef Households();        // "tavessa" 2.1
TableDef Representatives();   // "irscontr" 2.0
TableDef Coefficients();      // "irscoef3" 3.0
TableDef PrinterMargins();    // "defprn" 2.1
TableDef TaxOffices();        // "RepFin" 1.0
TableDef IncomeCodes();       // "CCIRS" 1.0
TableDef ActivityCodes();     // "CCAE" 1.0
TableDef DepreciationRates(); // "Amortiza" 1.0

// Per document; documentName is "Definitivo" or a simulation's name.
TableDef AnnexFProperties(const QString &documentName); // name + "-AnxF"
TableDef CapitalGainsMap(const QString &documentName);  // name + "-MV.DAT"
TableDef DepreciationMap(const QString &documentName);  // name + "-RA.DAT"

// The printer margin fields in table order.
QStringList MarginFields();

} // namespace TableDefs
} // namespace tav
