#pragma once

// A page printer's layout table: one row per data element of the form (its kind, position, size, font,
// alignment, the keys it reads and the rule that makes its value), plus the form's own drawing. Laying the
// table out against a document gives the form page.

#include "FormPage.h"

#include <QChar>
#include <QDate>
#include <array>
#include <functional>
#include <optional>

namespace tav {
class IniFile;
struct MemTable;
}

namespace tav::report {

// What a page printer receives for one page.
struct PrintJob {
    bool preview = false;
    bool bold = false;
    bool noZeros = false;
    bool noDates = false;
    bool plainPaper = false;
    QChar subject;        // Annex B, C, D and J pages: the subject letter
    int subcategory = 0;  // Annex B, C and D pages: 1 (kinds A, S, P) or 2 (P, C, I)
};

// What a page reads while it renders.
struct PageSource {
    const IniFile *document = nullptr;
    std::function<bool(QChar)> subjectPresent;
    std::array<int, 11> annexCounts{}; // AnxB, AnxC, AnxD, AnxE, AnxF, AnxG, AnxG1, AnxH, AnxI, AnxJ, Outros
    int defaultDomicile = 0;           // the default tax domicile setting
    QString declarationYear = QStringLiteral("2001");
    QDate today;
    PrintJob job;
    const MemTable *properties = nullptr; // Annex F: the property rows in the order typed (none: no rows)
};

enum class ElementKind {
    Text,   // the whole text in one label
    Digits, // one character per box at a pitch
    Mark,   // "X" when the condition holds
    Amount, // thousands, units and cents groups
    Date    // year, month and day groups
};

using TextRule = std::function<QString(const PageSource &)>;
using MarkRule = std::function<bool(const PageSource &)>;
// No value: the element prints nothing (an absent subject's column).
using AmountRule = std::function<std::optional<double>(const PageSource &)>;
using DateRule = std::function<std::optional<QDate>(const PageSource &)>;

struct LayoutRow {
    QString element;      // the element's name, as the data texts carry it
    ElementKind kind = ElementKind::Text;
    QPointF at;           // the first box, the label or the thousands group
    double width = 0;     // Text: the label's width
    double pitch = 0;     // Digits: distance between box origins
    int boxes = 0;        // Digits: number of boxes
    std::vector<double> groupX;      // Amount, Date: left edge of each group
    std::vector<double> groupWidth;  // Amount, Date: width of each group
    double pointSize = 10;
    Align align = Align::Left;
    QString source;       // the keys it reads, as a reminder for whoever reads the table
    bool fill = true;     // Amount: zero filling
    bool outline = true;  // Digits, Mark, Amount: the form draws a box around it
    TextRule text;
    MarkRule mark;
    AmountRule amount;
    DateRule date;
};

// The layout table of one page and a builder for its rows and its drawing.
class LayoutTable {
public:
    LayoutTable(QString title, QPointF layoutMargin) : title_(std::move(title)), margin_(layoutMargin) {}

    LayoutRow &text(const QString &element, double x, double y, double width, TextRule rule, Align align = Align::Left,
                    double pointSize = 10);
    LayoutRow &digits(const QString &element, double x, double y, double pitch, int boxes, TextRule rule, double pointSize = 10);
    LayoutRow &mark(const QString &element, double x, double y, MarkRule rule);
    // Thousands right-aligned (width 6.35), units centred, cents left-aligned (width 4.2).
    LayoutRow &amount(const QString &element, double xThousands, double xUnits, double xCents, double y, AmountRule rule,
                      double unitsWidth = 8.2);
    LayoutRow &date(const QString &element, double y, std::array<double, 3> x, std::array<double, 3> width, DateRule rule);

    // The form's own drawing.
    void caption(const QRectF &rect, const QString &text, double pointSize = 6, Align align = Align::Left, bool bold = false,
                 const QColor &background = QColor(), const QColor &colour = Qt::black);
    // A title band: white bold text on a coloured fill.
    void band(const QRectF &rect, const QString &text, double pointSize = 7, const QColor &fill = QColor(0, 102, 153));
    void frame(const QRectF &rect, double width = 0.3, const QColor &fill = QColor());
    void rule(double x1, double y1, double x2, double y2, double width = 0.2);

    const QString &title() const { return title_; }
    QPointF layoutMargin() const { return margin_; }
    const std::vector<LayoutRow> &rows() const { return rows_; }
    const LayoutRow *row(const QString &element) const;

    // The form page of this table for a source: the drawing, a box around every outlined data element, and
    // every data element's value at its place.
    FormPage layOut(const PageSource &source) const;

private:
    LayoutRow &add(LayoutRow row);

    QString title_;
    QPointF margin_;
    std::vector<LayoutRow> rows_;
    FormPage drawing_;
};

// Height of a data label of a point size (millimetres).
double LabelHeight(double pointSize);

// Padding rules the page printers share: a taxpayer number in nine boxes is padded on the left with blanks.
QString PadNif(const QString &nif);

} // namespace tav::report
