#pragma once

#include "Households.h"

class QPainter;
class QPagedPaintDevice;

namespace tav {

// The printed households list: title "Lista de Agregados" on every page, columns "Nome", "NFC" and
// "Concluído" (a tick box), and the page number at the foot. The painter must be active on device; the
// page margins of the device are taken as they are (the painter's origin is the corner of the printable
// area). Returns the number of pages painted (at least one).
int PaintHouseholdList(QPainter &painter, QPagedPaintDevice &device, const QVector<HouseholdRow> &rows);

// Rows that fit on one page of device below the title and the column titles.
int HouseholdRowsPerPage(const QPagedPaintDevice &device);

} // namespace tav
