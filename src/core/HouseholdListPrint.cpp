#include "HouseholdListPrint.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace tav {
namespace {

// Page layout in millimetres from the corner of the printable area.
constexpr double kTitleHeight = 14.0;
constexpr double kHeadingHeight = 8.0;
constexpr double kRowHeight = 6.0;
constexpr double kFooterHeight = 10.0;
constexpr double kBoxSize = 3.6;

struct Geometry {
    double px;        // device pixels per millimetre
    double width;     // printable width in pixels
    double height;    // printable height in pixels
    double mm(double v) const { return v * px; }
};

Geometry geometryOf(const QPagedPaintDevice &device)
{
    Geometry g;
    g.px = device.logicalDpiY() / 25.4;
    g.width = device.width();
    g.height = device.height();
    return g;
}

QFont reportFont(double points, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

void paintTickBox(QPainter &p, const QRectF &box, bool ticked, double pen)
{
    p.save();
    p.setPen(QPen(Qt::black, pen));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box);
    if (ticked) {
        QPainterPath tick;
        tick.moveTo(box.left() + box.width() * 0.2, box.top() + box.height() * 0.55);
        tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.8);
        tick.lineTo(box.left() + box.width() * 0.82, box.top() + box.height() * 0.2);
        p.setPen(QPen(Qt::black, pen * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick);
    }
    p.restore();
}

} // namespace

int HouseholdRowsPerPage(const QPagedPaintDevice &device)
{
    const Geometry g = geometryOf(device);
    const double body = g.height - g.mm(kTitleHeight + kHeadingHeight + kFooterHeight);
    return std::max(1, int(body / g.mm(kRowHeight)));
}

int PaintHouseholdList(QPainter &painter, QPagedPaintDevice &device, const QVector<HouseholdRow> &rows)
{
    const Geometry g = geometryOf(device);
    const int perPage = HouseholdRowsPerPage(device);
    const int pages = std::max(1, int((rows.size() + perPage - 1) / perPage));
    const double line = std::max(1.0, g.mm(0.2));

    const QFont titleFont = reportFont(14, true);
    const QFont headingFont = reportFont(10, true);
    const QFont rowFont = reportFont(10, false);
    const QFont footFont = reportFont(8, false);

    // Columns: name, NIF, finished.
    const double nifWidth = g.mm(30);
    const double doneWidth = g.mm(24);
    const double nameWidth = g.width - nifWidth - doneWidth;
    const QRectF nameCol(0, 0, nameWidth, 0), nifCol(nameWidth, 0, nifWidth, 0), doneCol(nameWidth + nifWidth, 0, doneWidth, 0);
    const double pad = g.mm(1.5);

    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            device.newPage();
        painter.setPen(QPen(Qt::black, line));

        painter.setFont(titleFont);
        painter.drawText(QRectF(0, 0, g.width, g.mm(kTitleHeight)), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("Lista de Agregados"));

        double y = g.mm(kTitleHeight);
        painter.setFont(headingFont);
        const double hh = g.mm(kHeadingHeight);
        painter.drawText(QRectF(nameCol.left() + pad, y, nameCol.width() - pad, hh), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Nome"));
        painter.drawText(QRectF(nifCol.left() + pad, y, nifCol.width() - pad, hh), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("NFC"));
        painter.drawText(QRectF(doneCol.left(), y, doneCol.width(), hh), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("Concluído"));
        painter.drawLine(QPointF(0, y + hh), QPointF(g.width, y + hh));
        y += hh;

        painter.setFont(rowFont);
        const QFontMetricsF metrics(rowFont, &device);
        const double rh = g.mm(kRowHeight);
        const int first = page * perPage;
        const int last = std::min<int>(rows.size(), first + perPage);
        for (int i = first; i < last; ++i) {
            const HouseholdRow &r = rows[i];
            const QString name = metrics.elidedText(r.name, Qt::ElideRight, nameCol.width() - 2 * pad);
            painter.drawText(QRectF(nameCol.left() + pad, y, nameCol.width() - pad, rh), Qt::AlignLeft | Qt::AlignVCenter, name);
            painter.drawText(QRectF(nifCol.left() + pad, y, nifCol.width() - pad, rh), Qt::AlignLeft | Qt::AlignVCenter, r.nif);
            const double box = g.mm(kBoxSize);
            paintTickBox(painter, QRectF(doneCol.center().x() - box / 2, y + (rh - box) / 2, box, box), r.finished, line);
            y += rh;
        }

        painter.setFont(footFont);
        painter.drawText(QRectF(0, g.height - g.mm(kFooterHeight), g.width, g.mm(kFooterHeight)), Qt::AlignRight | Qt::AlignBottom,
                         QStringLiteral("%1/%2").arg(page + 1).arg(pages));
    }
    return pages;
}

} // namespace tav
