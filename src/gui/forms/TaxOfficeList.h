#pragma once

#include "lists/RowPicker.h"

namespace tav {

// "Repartições de Finanças", opened with F2 in the office code: code, municipality and district of the "RepFin"
// table; Ctrl+F2 orders by the municipality instead of the code.
class TaxOfficeList : public RowPicker {
    Q_OBJECT
public:
    TaxOfficeList(Table *offices, const QString &code, QWidget *parent = nullptr);
    QString chosenCode() const { return chosen(); }
    bool byDescription() const { return inOtherOrder(); }
};

} // namespace tav
