#pragma once

#include "ReportDocument.h"

#include <QLineF>
#include <QRectF>
#include <QString>
#include <functional>
#include <vector>

class QPdfWriter;

class QPagedPaintDevice;
class QPainter;

namespace tav::report {

// One line of text placed on a page (millimetres from the page's top-left corner).
struct PlacedText {
    QRectF rect;
    QString text;
    TextStyle style;
    Align align = Align::Left;
    double width = 0; // the measured width of the text
};

struct PlacedFill {
    QRectF rect;
    QColor colour;
};

// A tick box of a table cell.
struct PlacedBox {
    QRectF rect;
    bool ticked = false;
};

struct Page {
    std::vector<PlacedText> texts;
    std::vector<PlacedBox> boxes;
    std::vector<QLineF> rules;
    std::vector<PlacedFill> fills;
    // Texts of the page in reading order (top to bottom, left to right), joined by blanks per line.
    QStringList lines() const;
};

struct Layout {
    std::vector<Page> pages;
    // Texts wider than the room they were given (an empty list when nothing is clipped).
    std::vector<PlacedText> overflowing;
};

// The Qt alignment flag of an alignment.
Qt::Alignment AlignmentFlag(Align align);

// Line height of a style in millimetres.
double LineHeight(const TextStyle &style);
// Width of a text in a style, in millimetres.
double TextWidth(const QString &text, const TextStyle &style);

// Places the document's elements onto pages of its size and margins, with the page footers.
Layout LayOut(const Document &document);

// Paints a laid-out document onto the device, one page after another (the device's page size is set to the
// document's, its margins to zero). False when the painter cannot start on the device.
bool Paint(const Document &document, const Layout &layout, QPagedPaintDevice &device);
// Paints a PDF in memory (paint gets the writer, with resolution and title set) and saves it through the safe
// writer: a failed write leaves the old file, never an empty or partial one. On failure, *error says why.
bool SavePdf(const QString &path, int dpi, const QString &title, const std::function<bool(QPdfWriter &)> &paint,
             QString *error = nullptr);
// Lays out the document and writes it as a PDF file. On failure, *error (when given) says why.
bool WritePdf(const Document &document, const QString &path, QString *error = nullptr);

} // namespace tav::report
