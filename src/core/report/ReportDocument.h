#pragma once

// A printed report as a list of elements (texts, blocks of label/value lines, tables, spacers, page breaks),
// built first and then laid out onto pages and painted by ReportRenderer. Sizes are millimetres, fonts points.

#include <QColor>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <variant>
#include <vector>

namespace tav::report {

enum class Align { Left, Center, Right };

struct TextStyle {
    double pointSize = 9;
    bool bold = false;
    bool underline = false;
};

// One paragraph across the page width; long texts wrap at blanks.
struct TextElement {
    QString text;
    TextStyle style;
    Align align = Align::Left;
};

// A caption and label/value lines; the values start at labelWidth from the left margin.
struct FieldBlock {
    struct Field {
        QString label;
        QString value;
    };
    QString caption;
    std::vector<Field> fields;
    double labelWidth = 55;
    TextStyle style;
};

// A table column: its header, its share of the table width (relative to the other columns) and the alignment
// of its cells (or tick boxes). Headers are centred.
struct Column {
    QString header;
    double share = 1;
    Align align = Align::Left;
    bool tickBox = false; // the cells are drawn as boxes, ticked when the cell text is "1"
};

// A header over several adjacent columns, drawn in a line above the column headers.
struct HeaderGroup {
    QString text;
    int firstColumn = 0;
    int span = 1;
};

struct TableRow {
    QStringList cells;
    bool total = false; // bold, with a rule above
    bool ruleBelow = false; // a horizontal rule under the row
};

// A table with its caption, column headers and rows. When the rows run past a page the table continues on
// the next page under its column headers again; the caption stays on the first page.
struct TableElement {
    QString caption;
    std::vector<Column> columns;
    std::vector<HeaderGroup> groups;
    std::vector<TableRow> rows;
    TextStyle style;
    QColor headerFill = QColor(225, 225, 225);
    bool keepTogether = false; // start on a new page rather than break, when the whole table fits on one
};

struct Spacer {
    double height = 3;
};

struct PageBreak {};

using Element = std::variant<TextElement, FieldBlock, TableElement, Spacer, PageBreak>;

// What a page footer may show: the page, the page count and, for every element (by index), how many table
// rows were placed up to the end of this page (running totals of a list are summed from it).
struct PageInfo {
    int page = 1;      // from 1
    int pageCount = 1;
    std::vector<int> rowsThrough;
};

// One footer line: texts at the left, centre and right of the line.
struct FooterLine {
    QString left;
    QString center;
    QString right;
};

struct Document {
    QString name;                        // the document name (PDF title, preview caption)
    QPageSize pageSize = QPageSize(QPageSize::A4);
    bool landscape = false;
    double margin = 6.35;                // all four sides
    double leftMargin = -1;              // the left side when not negative
    std::vector<TextElement> everyPageHeader; // repeated at the top of every page
    std::vector<Element> elements;       // the flow, from the top of the first page
    std::function<std::vector<FooterLine>(const PageInfo &)> footer;
    TextStyle footerStyle{7, false};

    template <typename T> Document &add(T element)
    {
        elements.emplace_back(std::move(element));
        return *this;
    }
};

} // namespace tav::report
