#include "PrinterMargins.h"

#include "store/Table.h"
#include "store/TableDefs.h"

namespace tav {

QString PrinterListName(const QString &systemName)
{
    QString name = systemName;
    const int at = name.indexOf(QLatin1String(" on "));
    if (at >= 0)
        name.replace(at + 1, 2, QStringLiteral("em"));
    return name;
}

QStringList EditedMarginColumns()
{
    QStringList columns = TableDefs::MarginFields();
    for (const char *unused : {"B1FE", "B1FT", "B1VE", "B1VT"})
        columns.removeAll(QString::fromLatin1(unused));
    return columns;
}

namespace {

// The table keeps 50 characters of a name; a longer name is looked up and stored by those.
QString KeyOf(const QString &printer) { return printer.left(50); }

} // namespace

std::optional<qint64> PrinterMargins::rowOf(const QString &printer) const
{
    for (const QVariantMap &row : table_.rows())
        if (row.value(QStringLiteral("Printer")).toString().compare(KeyOf(printer), Qt::CaseInsensitive) == 0)
            return row.value(QStringLiteral("tavessa_rowid")).toLongLong();
    return std::nullopt;
}

std::optional<MarginValues> PrinterMargins::find(const QString &printer) const
{
    for (const QVariantMap &row : table_.rows()) {
        if (row.value(QStringLiteral("Printer")).toString().compare(KeyOf(printer), Qt::CaseInsensitive) != 0)
            continue;
        MarginValues values;
        for (const QString &column : TableDefs::MarginFields())
            values[column] = row.value(column).toDouble();
        return values;
    }
    return std::nullopt;
}

bool PrinterMargins::save(const QString &printer, const MarginValues &values, const std::function<bool()> &confirmReplace)
{
    QVariantMap row;
    for (const QString &column : TableDefs::MarginFields()) {
        const auto it = values.find(column);
        const bool edited = EditedMarginColumns().contains(column);
        row[column] = edited && it != values.end() ? it->second : 0.0;
    }
    if (const std::optional<qint64> id = rowOf(printer)) {
        if (confirmReplace && !confirmReplace())
            return false;
        table_.update(*id, row);
        return true;
    }
    row[QStringLiteral("Printer")] = KeyOf(printer);
    table_.insert(row);
    return true;
}

} // namespace tav
