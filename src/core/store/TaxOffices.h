#pragma once

#include <QByteArray>
#include <QString>

namespace tav {

class Table;

// The tax offices that come with the program: "code,name,district_code,district" lines (a heading line first),
// UTF-8, compiled into the program as the resource ":/data/repfin.csv".
QString TaxOfficesResource();

// Fills an open, empty tax offices table from the offices text: Codigo the code, Descricao the name cut to
// 30 characters, Descricao2 the finance district's code (what the cover page shows as the fiscal district
// beside the office), Distrito the district's name. A table that already holds rows is left alone; lines
// without a four-digit code are skipped. Returns the number of rows added.
int FillTaxOffices(Table &table, const QByteArray &csv);
// The same from the resource; nothing happens when it is missing.
int FillTaxOfficesFromResource(Table &table);

} // namespace tav
