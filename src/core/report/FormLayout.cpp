/*
 * Turns a declaration document into a printable form page in two layers. The builder calls store
 * static drawing (captions, bands, frames and rules) and data rows, each of which holds a rule
 * that reads a PageSource. layOut starts from a copy of that drawing. It then expands every row
 * into Data-layer texts, one per box or group, plus optional grey outlines. Each builder returns
 * the stored row, so the caller can set extra fields such as outline or fill before laying out.
 */
#include "FormLayout.h"

#include "text/Helpers.h"

namespace tav::report {

namespace {

const QString FormFamily = QStringLiteral("Arial");

// The box index records which box or group of the row this text fills, so a data row's texts can
// be told apart. The family is left at FormText's default, unlike captions, which use FormFamily.
FormText DataText(const LayoutRow &row, const QRectF &rect, const QString &text, Align align, int box)
{
    FormText t;
    t.rect = rect;
    t.text = text;
    t.style.pointSize = row.pointSize;
    t.align = align;
    t.layer = FormLayer::Data;
    t.element = row.element;
    t.box = box;
    return t;
}

// A row of a kind at its place; the builders fill in the rest.
LayoutRow Row(const QString &element, ElementKind kind, double x, double y)
{
    LayoutRow r;
    r.element = element;
    r.kind = kind;
    r.at = QPointF(x, y);
    return r;
}

} // namespace

// Converts point size to the height of a row's rectangle; for example, an 8-point row is 3.6 units
// tall.
double LabelHeight(double pointSize) { return pointSize * 0.45; }

// Left-pads the taxpayer number with spaces through PadLeft to width 9, so a shorter number lands
// in the rightmost digit boxes.
QString PadNif(const QString &nif) { return PadLeft(nif, 9, QLatin1Char(' ')); }

// Returns the stored copy, not the argument, so edits after a builder call reach the row that
// layOut reads.
LayoutRow &LayoutTable::add(LayoutRow row)
{
    rows_.push_back(std::move(row));
    return rows_.back();
}

LayoutRow &LayoutTable::text(const QString &element, double x, double y, double width, TextRule rule, Align align, double pointSize)
{
    LayoutRow r = Row(element, ElementKind::Text, x, y);
    r.width = width;
    r.align = align;
    r.pointSize = pointSize;
    // Plain text rows start without an outline; the caller turns one on through the returned row.
    r.outline = false;
    r.text = std::move(rule);
    return add(std::move(r));
}

LayoutRow &LayoutTable::digits(const QString &element, double x, double y, double pitch, int boxes, TextRule rule, double pointSize)
{
    LayoutRow r = Row(element, ElementKind::Digits, x, y);
    r.pitch = pitch;
    r.boxes = boxes;
    // Width is one box, so pointSize and pitch alone size each digit cell.
    r.width = pitch;
    r.align = Align::Center;
    r.pointSize = pointSize;
    r.text = std::move(rule);
    return add(std::move(r));
}

LayoutRow &LayoutTable::mark(const QString &element, double x, double y, MarkRule rule)
{
    LayoutRow r = Row(element, ElementKind::Mark, x, y);
    // Marks are a fixed 4 units wide, whatever the point size.
    r.width = 4;
    r.align = Align::Center;
    r.mark = std::move(rule);
    return add(std::move(r));
}

LayoutRow &LayoutTable::amount(const QString &element, double xThousands, double xUnits, double xCents, double y, AmountRule rule,
                               double unitsWidth)
{
    LayoutRow r = Row(element, ElementKind::Amount, xThousands, y);
    r.groupX = {xThousands, xUnits, xCents};
    // The thousands group is 6.35 wide and the cents group 4.2; only the units width varies per
    // row.
    r.groupWidth = {6.35, unitsWidth, 4.2};
    r.amount = std::move(rule);
    return add(std::move(r));
}

LayoutRow &LayoutTable::date(const QString &element, double y, std::array<double, 3> x, std::array<double, 3> width, DateRule rule)
{
    // The row's anchor is the first group's x, which layOut treats as the year.
    LayoutRow r = Row(element, ElementKind::Date, x[0], y);
    r.groupX.assign(x.begin(), x.end());
    r.groupWidth.assign(width.begin(), width.end());
    r.align = Align::Center;
    r.date = std::move(rule);
    return add(std::move(r));
}

void LayoutTable::caption(const QRectF &rect, const QString &text, double pointSize, Align align, bool bold, const QColor &background,
                          const QColor &colour)
{
    FormText t;
    t.rect = rect;
    t.text = text;
    t.style.family = FormFamily;
    t.style.pointSize = pointSize;
    t.style.bold = bold;
    t.style.colour = colour;
    t.style.background = background;
    t.align = align;
    t.layer = FormLayer::Form;
    drawing_.texts.push_back(std::move(t));
}

void LayoutTable::band(const QRectF &rect, const QString &text, double pointSize, const QColor &fill)
{
    // The leading space keeps left-aligned bold white text off the band's edge.
    caption(rect, QLatin1Char(' ') + text, pointSize, Align::Left, true, fill, Qt::white);
}

void LayoutTable::frame(const QRectF &rect, double width, const QColor &fill)
{
    drawing_.boxes.push_back(FormBox{rect, Qt::black, fill, width});
}

void LayoutTable::rule(double x1, double y1, double x2, double y2, double width)
{
    drawing_.rules.push_back(FormRule{QLineF(x1, y1, x2, y2), Qt::black, width});
}

// Linear search; with duplicate element names the first added row wins, and an unknown name gives
// nullptr.
const LayoutRow *LayoutTable::row(const QString &element) const
{
    for (const LayoutRow &r : rows_)
        if (r.element == element)
            return &r;
    return nullptr;
}

FormPage LayoutTable::layOut(const PageSource &source) const
{
    // Works on a copy of the drawing, so layOut stays const and can be called again for another
    // source.
    FormPage page = drawing_;
    page.title = title_;
    page.layoutMargin = margin_;
    const QColor boxPen(90, 90, 90);
    for (const LayoutRow &row : rows_) {
        const double h = LabelHeight(row.pointSize);
        switch (row.kind) {
        case ElementKind::Text: {
            const QRectF rect(row.at, QSizeF(row.width, h));
            // A row without a rule still yields an empty text at its place, keeping the page's
            // texts aligned with the rows.
            page.texts.push_back(DataText(row, rect, row.text ? row.text(source) : QString(), row.align, 0));
            if (row.outline)
                page.boxes.push_back(FormBox{rect.adjusted(-0.3, 0.05, 0.3, -0.05), boxPen, QColor(Qt::white), 0.15});
            break;
        }
        case ElementKind::Digits: {
            const QString text = row.text ? row.text(source) : QString();
            // Box k holds character k-1; extra characters are dropped and short text leaves
            // trailing boxes blank. With x=10 and pitch 5, box 3 starts at x=20.
            for (int k = 1; k <= row.boxes; ++k) {
                const QRectF box(row.at.x() + (k - 1) * row.pitch, row.at.y(), row.pitch, h);
                page.texts.push_back(DataText(row, box, k <= text.size() ? QString(text[k - 1]) : QString(), Align::Center, k));
                if (row.outline)
                    page.boxes.push_back(FormBox{box.adjusted(0.25, -0.3, -0.25, 0.3), boxPen, QColor(Qt::white), 0.15});
            }
            break;
        }
        case ElementKind::Mark: {
            const QRectF box(row.at, QSizeF(row.width, h));
            page.texts.push_back(DataText(row, box, row.mark && row.mark(source) ? QStringLiteral("X") : QString(), Align::Center, 1));
            if (row.outline)
                page.boxes.push_back(FormBox{box.adjusted(0.2, -0.3, -0.2, 0.3), boxPen, QColor(Qt::white), 0.15});
            break;
        }
        case ElementKind::Amount: {
            const std::optional<double> value = row.amount ? row.amount(source) : std::nullopt;
            // Thousands hug the units from the right, and cents sit against the comma on the left.
            static const Align aligns[3] = {Align::Right, Align::Center, Align::Left};
            for (int part = 1; part <= 3; ++part) {
                const QRectF group(row.groupX[size_t(part - 1)], row.at.y(), row.groupWidth[size_t(part - 1)], h);
                // Without a value all three groups are blank; otherwise each part is formatted
                // separately, using the row's fill and the job's noZeros flag.
                const QString text = value ? AmountPart(part, row.fill, source.job.noZeros, *value) : QString();
                page.texts.push_back(DataText(row, group, text, aligns[part - 1], part));
            }
            if (row.outline) {
                // The outline runs from 1.5 before thousands to 0.5 past cents: with groupX
                // {20,27,40} it spans 18.5 to 44.7.
                const double left = row.groupX[0] - 1.5;
                const double right = row.groupX[2] + row.groupWidth[2] + 0.5;
                page.boxes.push_back(FormBox{QRectF(left, row.at.y() + 0.05, right - left, h - 0.1), boxPen, QColor(Qt::white), 0.15});
                // The comma between units and cents, as on the form.
                FormText comma;
                // The comma takes the 1.2 units just left of the cents group, on the Form layer,
                // so it prints even when no value is present.
                comma.rect = QRectF(row.groupX[2] - 1.2, row.at.y(), 1.2, h);
                comma.text = QStringLiteral(",");
                comma.style.family = FormFamily;
                comma.style.pointSize = 7;
                comma.align = Align::Center;
                comma.layer = FormLayer::Form;
                page.texts.push_back(comma);
            }
            break;
        }
        case ElementKind::Date: {
            const std::optional<QDate> date = row.date ? row.date(source) : std::nullopt;
            // Year, month and day follow the order of groupX given to date().
            const QString parts[3] = {date ? YearText(*date) : QString(), date ? MonthText(*date) : QString(),
                                      date ? DayText(*date) : QString()};
            for (int part = 1; part <= 3; ++part) {
                const QRectF group(row.groupX[size_t(part - 1)], row.at.y(), row.groupWidth[size_t(part - 1)], h);
                page.texts.push_back(DataText(row, group, parts[part - 1], Align::Center, part));
                if (row.outline)
                    page.boxes.push_back(FormBox{group.adjusted(0, -0.3, 0, 0.3), boxPen, QColor(Qt::white), 0.15});
            }
            break;
        }
        }
    }
    return page;
}

} // namespace tav::report
