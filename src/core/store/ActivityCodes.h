#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace tav {

class Table;

// The income classification of article 151 of the CIRS ("CCIRS": 4-digit code, designation) and the activity
// classification CAE Rev. 2 ("CCAE": its 715 five-digit subclasses), shipped with the program as UTF-8 CSV
// resources ":/data/art151_cirs.csv" and ":/data/cae_rev2.csv".
QString IncomeCodesResource();
QString ActivityCodesResource();

// One CSV line split into its fields; a quoted field may hold commas and doubled quotes.
QStringList SplitCsvLine(const QString &line);

// Fills an empty code table from its CSV: rows whose first field is a code of codeSize digits and, when level is
// given, whose second field is that level. Descriptions are cut to the table's 60 characters. A table that
// already has rows is left alone. Returns the rows added.
int FillCodeTable(Table &table, const QByteArray &csv, int codeSize, int descriptionColumn, const QString &level = QString());
int FillIncomeCodesFromResource(Table &table);
int FillActivityCodesFromResource(Table &table);

// The description of a code in a code table (an open "CCIRS" or "CCAE"), or nothing when the code is not there.
std::optional<QString> CodeDescription(const Table &table, const QString &code);

} // namespace tav
