#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace tav {

// Reads a date as it is typed in a date field: "dd-mm-yyyy", with "/" or "." also taken as separators and
// one-digit days and months ("5-3-1965"), or eight digits "ddmmyyyy" ("15031965"). An empty (or blank) text
// is no date: a null QDate. Nothing when the text is not a date that exists between first and last
// ("31-02-1965", "15-13-1965", a year of two digits).
std::optional<QDate> ReadTypedDate(const QString &text, const QDate &first = QDate(1900, 1, 1),
                                   const QDate &last = QDate(2099, 12, 31));

// The text a date field shows: "dd-MM-yyyy"; empty for a null date.
QString DateFieldText(const QDate &date);

} // namespace tav
