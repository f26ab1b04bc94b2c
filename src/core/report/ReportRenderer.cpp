#include "ReportRenderer.h"

#include "document/SafeFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <algorithm>
#include <map>

namespace tav::report {

namespace {

constexpr double MeasureDpi = 1200;
constexpr double MmPerInch = 25.4;
constexpr double CellPadding = 1.0;   // left and right inside a table cell
constexpr double RowPadding = 0.6;    // above and below a table row
constexpr double RuleWidth = 0.2;

QFont FontOf(const TextStyle &style)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(style.pointSize);
    font.setBold(style.bold);
    font.setUnderline(style.underline);
    return font;
}

// Text is measured on an image of the PDF's resolution, so the layout matches what is painted.
const QImage &MeasureDevice()
{
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = qRound(MeasureDpi / MmPerInch * 1000);
        i.setDotsPerMeterX(dotsPerMeter);
        i.setDotsPerMeterY(dotsPerMeter);
        return i;
    }();
    return image;
}

QFontMetricsF MetricsOf(const TextStyle &style) { return QFontMetricsF(FontOf(style), &MeasureDevice()); }

// Breaks a text into lines no wider than width, at blanks and line ends; a word wider than the line stays whole.
QStringList Wrap(const QString &text, double width, const TextStyle &style)
{
    QStringList lines;
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString &paragraph : normalized.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString &word : paragraph.split(QLatin1Char(' '))) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (!line.isEmpty() && TextWidth(candidate, style) > width) {
                lines << line;
                line = word;
            } else {
                line = candidate;
            }
        }
        lines << line;
    }
    return lines;
}

class Layouter {
public:
    explicit Layouter(const Document &document) : doc_(document)
    {
        const QSizeF size = document.landscape ? document.pageSize.size(QPageSize::Millimeter).transposed()
                                               : document.pageSize.size(QPageSize::Millimeter);
        pageHeight_ = size.height();
        left_ = document.leftMargin >= 0 ? document.leftMargin : document.margin;
        right_ = size.width() - document.margin;
        rowsPlaced_.assign(document.elements.size(), 0);
        if (document.footer) {
            const size_t lines = document.footer(PageInfo{1, 1, rowsPlaced_}).size();
            footerHeight_ = lines ? double(lines) * LineHeight(document.footerStyle) + 1.5 : 0;
        }
        bottom_ = pageHeight_ - document.margin - footerHeight_;
    }

    Layout run()
    {
        newPage();
        for (size_t i = 0; i < doc_.elements.size(); ++i) {
            const Element &e = doc_.elements[i];
            if (const auto *text = std::get_if<TextElement>(&e))
                placeText(*text);
            else if (const auto *block = std::get_if<FieldBlock>(&e))
                placeBlock(*block);
            else if (const auto *table = std::get_if<TableElement>(&e))
                placeTable(*table, i);
            else if (const auto *spacer = std::get_if<Spacer>(&e)) {
                y_ = std::min(y_ + spacer->height, bottom_);
                pageHasFlow_ = true;
            }
            else if (std::holds_alternative<PageBreak>(e) && pageHasFlow_)
                newPage();
        }
        rowsThrough_.push_back(rowsPlaced_);
        placeFooters();
        return std::move(out_);
    }

private:
    double width() const { return right_ - left_; }
    // Where the flow starts on a page: below the headers repeated on every page.
    double topOfFlow() const
    {
        double y = doc_.margin;
        for (const TextElement &header : doc_.everyPageHeader)
            y += double(Wrap(header.text, width(), header.style).size()) * LineHeight(header.style);
        return y;
    }
    Page &page() { return out_.pages.back(); }

    void newPage()
    {
        if (!out_.pages.empty())
            rowsThrough_.push_back(rowsPlaced_);
        out_.pages.emplace_back();
        y_ = doc_.margin;
        for (const TextElement &header : doc_.everyPageHeader)
            placeLines(header);
        pageHasFlow_ = false;
    }

    // Starts a new page when h more millimetres do not fit and the page already holds something.
    void ensureRoom(double h)
    {
        if (y_ + h > bottom_ + 1e-6 && pageHasFlow_)
            newPage();
        pageHasFlow_ = true;
    }

    void put(const QRectF &rect, const QString &text, const TextStyle &style, Align align)
    {
        if (text.isEmpty())
            return;
        PlacedText placed{rect, text, style, align, TextWidth(text, style)};
        if (placed.width > rect.width() + 1e-6)
            out_.overflowing.push_back(placed);
        page().texts.push_back(std::move(placed));
    }

    void rule(double y, double x1, double x2) { page().rules.emplace_back(x1, y, x2, y); }

    void placeLines(const TextElement &text)
    {
        const double lh = LineHeight(text.style);
        for (const QString &line : Wrap(text.text, width(), text.style)) {
            put(QRectF(left_, y_, width(), lh), line, text.style, text.align);
            y_ += lh;
        }
    }

    void placeText(const TextElement &text)
    {
        const double lh = LineHeight(text.style);
        for (const QString &line : Wrap(text.text, width(), text.style)) {
            ensureRoom(lh);
            put(QRectF(left_, y_, width(), lh), line, text.style, text.align);
            y_ += lh;
        }
    }

    void placeBlock(const FieldBlock &block)
    {
        const double lh = LineHeight(block.style);
        TextStyle captionStyle = block.style;
        captionStyle.bold = true;
        const double captionHeight = block.caption.isEmpty() ? 0 : LineHeight(captionStyle) + 0.5;
        const double valueWidth = width() - block.labelWidth;
        bool first = true;
        if (block.fields.empty() && captionHeight > 0) {
            ensureRoom(captionHeight);
            put(QRectF(left_, y_, width(), LineHeight(captionStyle)), block.caption, captionStyle, Align::Left);
            y_ += captionHeight;
        }
        for (const FieldBlock::Field &field : block.fields) {
            const QStringList labels = Wrap(field.label, block.labelWidth - 1, block.style);
            const QStringList values = Wrap(field.value, valueWidth, block.style);
            const double h = double(std::max(labels.size(), values.size())) * lh;
            if (first && captionHeight > 0) {
                ensureRoom(captionHeight + h);
                put(QRectF(left_, y_, width(), LineHeight(captionStyle)), block.caption, captionStyle, Align::Left);
                y_ += captionHeight;
            } else {
                ensureRoom(h);
            }
            first = false;
            for (int i = 0; i < labels.size(); ++i)
                put(QRectF(left_, y_ + i * lh, block.labelWidth - 1, lh), labels[i], block.style, Align::Left);
            for (int i = 0; i < values.size(); ++i)
                put(QRectF(left_ + block.labelWidth, y_ + i * lh, valueWidth, lh), values[i], block.style, Align::Left);
            y_ += h;
        }
        y_ += 1.5;
    }

    struct TableGeometry {
        std::vector<double> x;     // left edge of each column, and the right edge of the table at the end
        double groupHeight = 0;
        double headerHeight = 0;
        std::vector<QStringList> headers;
    };

    TableGeometry geometryOf(const TableElement &table) const
    {
        TableGeometry g;
        double shares = 0;
        for (const Column &c : table.columns)
            shares += c.share;
        double x = left_;
        for (const Column &c : table.columns) {
            g.x.push_back(x);
            x += shares > 0 ? width() * c.share / shares : 0;
        }
        g.x.push_back(right_);
        TextStyle headerStyle = table.style;
        headerStyle.bold = true;
        const double lh = LineHeight(headerStyle);
        int lines = 1;
        for (size_t i = 0; i < table.columns.size(); ++i) {
            g.headers.push_back(Wrap(table.columns[i].header, g.x[i + 1] - g.x[i] - 2 * CellPadding, headerStyle));
            lines = std::max(lines, int(g.headers.back().size()));
        }
        g.groupHeight = table.groups.empty() ? 0 : lh + RowPadding;
        g.headerHeight = g.groupHeight + lines * lh + 2 * RowPadding;
        return g;
    }

    void placeHeader(const TableElement &table, const TableGeometry &g)
    {
        TextStyle headerStyle = table.style;
        headerStyle.bold = true;
        const double lh = LineHeight(headerStyle);
        page().fills.push_back(PlacedFill{QRectF(left_, y_, width(), g.headerHeight), table.headerFill});
        rule(y_, left_, right_);
        for (const HeaderGroup &group : table.groups) {
            const int last = std::min(group.firstColumn + group.span, int(table.columns.size()));
            if (group.firstColumn < 0 || group.firstColumn >= last)
                continue;
            const double x1 = g.x[size_t(group.firstColumn)], x2 = g.x[size_t(last)];
            put(QRectF(x1 + CellPadding, y_ + RowPadding / 2, x2 - x1 - 2 * CellPadding, lh), group.text, headerStyle, Align::Center);
            rule(y_ + g.groupHeight, x1 + CellPadding, x2 - CellPadding);
        }
        const double top = y_ + g.groupHeight + RowPadding;
        for (size_t i = 0; i < table.columns.size(); ++i) {
            const QStringList &lines = g.headers[i];
            for (int l = 0; l < lines.size(); ++l)
                put(QRectF(g.x[i] + CellPadding, top + l * lh, g.x[i + 1] - g.x[i] - 2 * CellPadding, lh), lines[l], headerStyle,
                    Align::Center);
        }
        y_ += g.headerHeight;
        rule(y_, left_, right_);
    }

    std::vector<QStringList> cellLines(const TableElement &table, const TableGeometry &g, const TableRow &row) const
    {
        TextStyle style = table.style;
        style.bold = row.total;
        std::vector<QStringList> cells;
        for (size_t i = 0; i < table.columns.size(); ++i) {
            const QString text = i < size_t(row.cells.size()) ? row.cells[int(i)] : QString();
            // Figures stay on one line; only left-aligned texts wrap.
            if (table.columns[i].align == Align::Left)
                cells.push_back(Wrap(text, g.x[i + 1] - g.x[i] - 2 * CellPadding, style));
            else
                cells.push_back(QStringList{text});
        }
        return cells;
    }

    void placeTable(const TableElement &table, size_t index)
    {
        const TableGeometry g = geometryOf(table);
        const double lh = LineHeight(table.style);
        TextStyle captionStyle = table.style;
        captionStyle.bold = true;
        captionStyle.pointSize += 1;
        const double captionHeight = table.caption.isEmpty() ? 0 : LineHeight(captionStyle) + 0.8;
        auto heightOf = [&](const std::vector<QStringList> &cells) {
            int lines = 1;
            for (const QStringList &c : cells)
                lines = std::max(lines, int(c.size()));
            return lines * lh + 2 * RowPadding;
        };
        const double head = captionHeight + g.headerHeight;
        double needed = head + (table.rows.empty() ? 0 : heightOf(cellLines(table, g, table.rows.front())));
        if (table.keepTogether) {
            double whole = head;
            for (const TableRow &row : table.rows)
                whole += heightOf(cellLines(table, g, row));
            if (whole <= bottom_ - topOfFlow()) // a table longer than a page breaks anyway
                needed = whole;
        }
        ensureRoom(needed);
        if (captionHeight > 0) {
            put(QRectF(left_, y_, width(), LineHeight(captionStyle)), table.caption, captionStyle, Align::Left);
            y_ += captionHeight;
        }
        placeHeader(table, g);
        for (const TableRow &row : table.rows) {
            const std::vector<QStringList> cells = cellLines(table, g, row);
            const double h = heightOf(cells);
            if (y_ + h > bottom_ + 1e-6) {
                rule(y_, left_, right_);
                newPage();
                pageHasFlow_ = true;
                placeHeader(table, g);
            }
            if (row.total)
                rule(y_, left_, right_);
            TextStyle style = table.style;
            style.bold = row.total;
            for (size_t i = 0; i < cells.size(); ++i) {
                if (table.columns[i].tickBox) {
                    const double side = std::min(lh * 0.8, g.x[i + 1] - g.x[i]);
                    const double cx = (g.x[i] + g.x[i + 1]) / 2;
                    page().boxes.push_back(PlacedBox{QRectF(cx - side / 2, y_ + (h - side) / 2, side, side),
                                                     cells[i].value(0) == QLatin1String("1")});
                    continue;
                }
                for (int l = 0; l < cells[i].size(); ++l)
                    put(QRectF(g.x[i] + CellPadding, y_ + RowPadding + l * lh, g.x[i + 1] - g.x[i] - 2 * CellPadding, lh), cells[i][l],
                        style, table.columns[i].align);
            }
            y_ += h;
            if (row.ruleBelow)
                rule(y_, left_, right_);
            ++rowsPlaced_[index];
        }
        rule(y_, left_, right_);
        y_ += 3;
    }

    void placeFooters()
    {
        if (!doc_.footer)
            return;
        const double lh = LineHeight(doc_.footerStyle);
        const int count = int(out_.pages.size());
        for (int i = 0; i < count; ++i) {
            const std::vector<FooterLine> lines = doc_.footer(PageInfo{i + 1, count, rowsThrough_[size_t(i)]});
            Page &p = out_.pages[size_t(i)];
            double y = pageHeight_ - doc_.margin - double(lines.size()) * lh;
            p.rules.emplace_back(left_, y - 0.8, right_, y - 0.8);
            for (const FooterLine &line : lines) {
                const QRectF rect(left_, y, width(), lh);
                struct Part {
                    const QString &text;
                    Align align;
                } parts[] = {{line.left, Align::Left}, {line.center, Align::Center}, {line.right, Align::Right}};
                for (const Part &part : parts) {
                    if (part.text.isEmpty())
                        continue;
                    PlacedText placed{rect, part.text, doc_.footerStyle, part.align, TextWidth(part.text, doc_.footerStyle)};
                    if (placed.width > rect.width())
                        out_.overflowing.push_back(placed);
                    p.texts.push_back(std::move(placed));
                }
                y += lh;
            }
        }
    }

    const Document &doc_;
    Layout out_;
    double pageHeight_ = 0, left_ = 0, right_ = 0, bottom_ = 0, footerHeight_ = 0;
    double y_ = 0;
    bool pageHasFlow_ = false;
    std::vector<int> rowsPlaced_;
    std::vector<std::vector<int>> rowsThrough_;
};

} // namespace

Qt::Alignment AlignmentFlag(Align align)
{
    switch (align) {
    case Align::Center:
        return Qt::AlignHCenter;
    case Align::Right:
        return Qt::AlignRight;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft;
}

double LineHeight(const TextStyle &style) { return MetricsOf(style).lineSpacing() * MmPerInch / MeasureDpi; }

double TextWidth(const QString &text, const TextStyle &style)
{
    return MetricsOf(style).horizontalAdvance(text) * MmPerInch / MeasureDpi;
}

QStringList Page::lines() const
{
    std::vector<const PlacedText *> sorted;
    for (const PlacedText &t : texts)
        sorted.push_back(&t);
    std::stable_sort(sorted.begin(), sorted.end(), [](const PlacedText *a, const PlacedText *b) {
        if (std::abs(a->rect.top() - b->rect.top()) > 0.05)
            return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    QStringList result;
    double top = -1;
    for (const PlacedText *t : sorted) {
        if (result.isEmpty() || std::abs(t->rect.top() - top) > 0.05) {
            result << t->text;
            top = t->rect.top();
        } else {
            result.last() += QLatin1Char(' ') + t->text;
        }
    }
    return result;
}

Layout LayOut(const Document &document) { return Layouter(document).run(); }

bool Paint(const Document &document, const Layout &layout, QPagedPaintDevice &device)
{
    device.setPageSize(document.pageSize);
    device.setPageOrientation(document.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const double dpi = device.logicalDpiX();
    const double scale = dpi / MmPerInch;
    // The painter's origin is the corner of the printable area; the layout measures from the paper's corner.
    const QPointF origin = device.pageLayout().paintRectPixels(int(dpi)).topLeft();
    auto toDevice = [&](const QRectF &mm) {
        return QRectF(mm.left() * scale - origin.x(), mm.top() * scale - origin.y(), mm.width() * scale, mm.height() * scale);
    };
    QPen pen(Qt::black);
    pen.setWidthF(RuleWidth * scale);
    for (size_t i = 0; i < layout.pages.size(); ++i) {
        if (i > 0)
            device.newPage();
        const Page &page = layout.pages[i];
        for (const PlacedFill &fill : page.fills)
            painter.fillRect(toDevice(fill.rect), fill.colour);
        painter.setPen(pen);
        for (const QLineF &line : page.rules)
            painter.drawLine(QLineF(line.x1() * scale - origin.x(), line.y1() * scale - origin.y(), line.x2() * scale - origin.x(),
                                    line.y2() * scale - origin.y()));
        for (const PlacedBox &box : page.boxes) {
            const QRectF r = toDevice(box.rect);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r);
            if (box.ticked) {
                QPainterPath tick;
                tick.moveTo(r.left() + r.width() * 0.2, r.top() + r.height() * 0.55);
                tick.lineTo(r.left() + r.width() * 0.42, r.top() + r.height() * 0.8);
                tick.lineTo(r.left() + r.width() * 0.82, r.top() + r.height() * 0.2);
                QPen tickPen = pen;
                tickPen.setWidthF(pen.widthF() * 2);
                tickPen.setCapStyle(Qt::RoundCap);
                tickPen.setJoinStyle(Qt::RoundJoin);
                painter.setPen(tickPen);
                painter.drawPath(tick);
                painter.setPen(pen);
            }
        }
        for (const PlacedText &text : page.texts) {
            painter.setFont(FontOf(text.style));
            painter.drawText(toDevice(text.rect), int(AlignmentFlag(text.align) | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip),
                             text.text);
        }
    }
    return painter.end();
}

bool SavePdf(const QString &path, int dpi, const QString &title, const std::function<bool(QPdfWriter &)> &paint, QString *error)
{
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setResolution(dpi);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Tavessa"));
        if (!paint(writer)) {
            if (error)
                *error = QStringLiteral("cannot paint on %1").arg(path);
            return false;
        }
    }
    pdf.close();
    QString why;
    if (WriteFileSafely(path, pdf.data(), &why))
        return true;
    if (error)
        *error = why;
    return false;
}

bool WritePdf(const Document &document, const QString &path, QString *error)
{
    return SavePdf(path, int(MeasureDpi), document.name, [&document](QPdfWriter &writer) {
        return Paint(document, LayOut(document), writer);
    }, error);
}

} // namespace tav::report
