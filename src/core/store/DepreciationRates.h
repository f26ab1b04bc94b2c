#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace tav {

class Table;

// The depreciation rates table "Amortiza": code, table, division and group codes, description and the annual
// rate in percent. The rows shipped with the program are the UTF-8 CSV resource ":/data/amortiza.csv" (a header
// row of the table's field names, texts quoted where they hold commas, rates with a decimal point).
QString DepreciationRatesResource();

struct DepreciationRate {
    QString description;
    double rate = 0;
};

// The description and rate of a code, or nothing when the code is not in the (open) table.
std::optional<DepreciationRate> LookUpDepreciationRate(const Table &table, const QString &code);

// Replaces the rows of the open table by those of the CSV text. Every line is checked before anything is written:
// a bad line (wrong number of fields, empty or repeated code, a text longer than its field, a rate that is not a
// number from 0 to 100) refuses the whole file with a message naming its line number (*error), and the table is
// left as it was. Returns the rows loaded, or -1.
int LoadDepreciationRates(Table &table, const QByteArray &csv, QString *error);
// Fills the table from the shipped rows when it is empty (as the other code lists are). Returns the rows added.
int FillDepreciationRatesFromResource(Table &table);

} // namespace tav
