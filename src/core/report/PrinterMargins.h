#pragma once

// The printer margins table ("defprn"): per printer a left and a top offset in millimetres for every printable
// page. Printer names are compared without regard to case.

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>

namespace tav {

class Table;

// A system printer's name as the print and margins dialogs list it and the table keys it: the first " on "
// becomes " em ".
QString PrinterListName(const QString &systemName);

// The columns the margins dialog edits (every float column but B1FE, B1FT, B1VE, B1VT, which stay 0).
QStringList EditedMarginColumns();

using MarginValues = std::map<QString, double>;

class PrinterMargins {
public:
    explicit PrinterMargins(Table &table) : table_(table) {}

    // The printer's row (every float column), or nothing when it has none.
    std::optional<MarginValues> find(const QString &printer) const;
    bool exists(const QString &printer) const { return find(printer).has_value(); }
    // Stores the values under printer: a new row, or, when it has one and confirmReplace agrees, over it.
    // Columns the values lack are stored as 0. False when the replacement was declined.
    bool save(const QString &printer, const MarginValues &values, const std::function<bool()> &confirmReplace);

private:
    std::optional<qint64> rowOf(const QString &printer) const;
    Table &table_;
};

} // namespace tav
