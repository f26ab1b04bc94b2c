// Laying out report documents: tables across pages, footers, wrapping, page breaks and clipped texts.

#include "report/HouseholdListReport.h"
#include "report/ReportRenderer.h"

#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tav::report;

namespace {

// A document with a title and one table of n numbered rows, with a footer of the page and the running row count.
Document LongTable(int n)
{
    Document doc;
    doc.name = QStringLiteral("Lista");
    doc.add(TextElement{QStringLiteral("LISTA DE TESTE"), TextStyle{13, true}, Align::Center});
    TableElement table;
    table.caption = QStringLiteral("Linhas");
    table.columns = {{QStringLiteral("Descrição"), 3, Align::Left}, {QStringLiteral("Valor"), 1, Align::Right}};
    for (int i = 1; i <= n; ++i)
        table.rows.push_back({{QStringLiteral("linha %1").arg(i), QStringLiteral("%1,00").arg(i)}});
    doc.add(table);
    doc.footer = [](const PageInfo &page) {
        return std::vector<FooterLine>{{QStringLiteral("rodapé %1").arg(page.rowsThrough.at(1)), QString(),
                                        QStringLiteral("Página %1 de %2").arg(page.page).arg(page.pageCount)}};
    };
    return doc;
}

const PlacedText *Find(const Page &page, const QString &text)
{
    for (const PlacedText &t : page.texts)
        if (t.text == text)
            return &t;
    return nullptr;
}

TEST(ReportLayout, LongTableContinuesUnderItsHeadersWithAFooterOnEveryPage)
{
    const int rows = 200;
    const Document doc = LongTable(rows);
    const Layout layout = LayOut(doc);
    ASSERT_GE(layout.pages.size(), 3u);
    const int pageCount = int(layout.pages.size());
    const double pageHeight = doc.pageSize.size(QPageSize::Millimeter).height();

    int next = 1; // every row once, in order, across the pages
    for (int p = 0; p < pageCount; ++p) {
        SCOPED_TRACE(p + 1);
        const Page &page = layout.pages[size_t(p)];
        EXPECT_EQ(Find(page, QStringLiteral("LISTA DE TESTE")) != nullptr, p == 0);
        EXPECT_EQ(Find(page, QStringLiteral("Linhas")) != nullptr, p == 0);
        const PlacedText *header = Find(page, QStringLiteral("Descrição"));
        ASSERT_NE(header, nullptr);
        ASSERT_NE(Find(page, QStringLiteral("Valor")), nullptr);
        const PlacedText *pageNumber = Find(page, QStringLiteral("Página %1 de %2").arg(p + 1).arg(pageCount));
        ASSERT_NE(pageNumber, nullptr);
        EXPECT_EQ(pageNumber->align, Align::Right);
        EXPECT_LE(pageNumber->rect.bottom(), pageHeight - doc.margin + 1e-6);

        double lastBottom = header->rect.bottom();
        int onPage = 0;
        for (const PlacedText &t : page.texts) {
            if (!t.text.startsWith(QStringLiteral("linha ")))
                continue;
            EXPECT_EQ(t.text, QStringLiteral("linha %1").arg(next));
            EXPECT_GE(t.rect.top(), lastBottom - 1e-6); // below the headers and the previous row
            EXPECT_LT(t.rect.bottom(), pageNumber->rect.top()); // above the footer
            const PlacedText *value = Find(page, QStringLiteral("%1,00").arg(next));
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(value->align, Align::Right);
            EXPECT_DOUBLE_EQ(value->rect.top(), t.rect.top());
            lastBottom = t.rect.bottom();
            ++next;
            ++onPage;
        }
        EXPECT_GT(onPage, 0);
        // The footer's running count is the number of rows placed up to the end of the page.
        EXPECT_NE(Find(page, QStringLiteral("rodapé %1").arg(next - 1)), nullptr);
    }
    EXPECT_EQ(next, rows + 1);
    EXPECT_TRUE(layout.overflowing.empty());
}

TEST(ReportLayout, ShortDocumentFitsOnePage)
{
    const Layout layout = LayOut(LongTable(5));
    ASSERT_EQ(layout.pages.size(), 1u);
    EXPECT_NE(Find(layout.pages[0], QStringLiteral("Página 1 de 1")), nullptr);
}

TEST(ReportLayout, PageBreakAndSpacers)
{
    Document doc;
    doc.add(TextElement{QStringLiteral("primeira")});
    doc.add(PageBreak{});
    doc.add(PageBreak{}); // a break on an empty page adds no page
    doc.add(TextElement{QStringLiteral("segunda")});
    doc.add(Spacer{500});  // a spacer stops at the page end
    doc.add(TextElement{QStringLiteral("terceira")});
    const Layout layout = LayOut(doc);
    ASSERT_EQ(layout.pages.size(), 3u);
    EXPECT_EQ(layout.pages[0].lines(), QStringList{"primeira"});
    EXPECT_EQ(layout.pages[1].lines(), QStringList{"segunda"});
    EXPECT_EQ(layout.pages[2].lines(), QStringList{"terceira"});
}

TEST(ReportLayout, LongTextsWrapAndFiguresThatDoNotFitAreReported)
{
    Document doc;
    const QString words = QStringLiteral("palavra ").repeated(80).trimmed();
    doc.add(TextElement{words});
    TableElement table;
    table.columns = {{QStringLiteral("Texto"), 1, Align::Left}, {QStringLiteral("Número"), 0.05, Align::Right}};
    table.rows.push_back({{words, QStringLiteral("€ 123.456.789,00")}});
    doc.add(table);
    const Layout layout = LayOut(doc);
    ASSERT_EQ(layout.pages.size(), 1u);
    int wrapped = 0;
    for (const PlacedText &t : layout.pages[0].texts)
        if (t.text.startsWith(QStringLiteral("palavra")))
            ++wrapped;
    EXPECT_GT(wrapped, 3); // the paragraph and the cell each take several lines
    // Only the narrow column's texts (a figure is never broken) are reported, not the wrapped ones.
    QStringList overflowing;
    for (const PlacedText &t : layout.overflowing)
        overflowing << t.text;
    EXPECT_EQ(overflowing, (QStringList{"Número", "€ 123.456.789,00"}));
}

TEST(ReportLayout, FieldBlockKeepsItsCaptionWithTheFirstLine)
{
    Document doc;
    doc.add(Spacer{276}); // leaves room for "antes" and one more line only
    FieldBlock block;
    block.caption = QStringLiteral("Agregado");
    block.fields = {{QStringLiteral("Nome :"), QStringLiteral("Maria")}, {QStringLiteral("Nº :"), QStringLiteral("123")}};
    doc.add(TextElement{QStringLiteral("antes")});
    doc.add(block);
    const Layout layout = LayOut(doc);
    ASSERT_EQ(layout.pages.size(), 2u);
    EXPECT_EQ(layout.pages[1].lines().value(0), QStringLiteral("Agregado"));
    EXPECT_EQ(layout.pages[1].lines().value(1), QStringLiteral("Nome : Maria"));
}

TEST(ReportLayout, PdfHasOnePagePerLaidOutPage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lista.pdf"));
    QString error;
    ASSERT_TRUE(WritePdf(LongTable(200), path, &error)) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), qsizetype(LayOut(LongTable(200)).pages.size()));

    EXPECT_FALSE(WritePdf(LongTable(1), dir.filePath(QStringLiteral("missing/dir/x.pdf")), &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace

namespace {

TEST(ReportLayout, TableKeptTogetherStartsOnTheNextPage)
{
    for (bool together : {false, true}) {
        SCOPED_TRACE(together);
        Document doc;
        doc.add(Spacer{230});
        TableElement table;
        table.caption = QStringLiteral("Junta");
        table.keepTogether = together;
        table.columns = {{QStringLiteral("Linha")}};
        for (int i = 1; i <= 20; ++i)
            table.rows.push_back({{QStringLiteral("r%1").arg(i)}});
        doc.add(table);
        const Layout layout = LayOut(doc);
        ASSERT_EQ(layout.pages.size(), 2u);
        EXPECT_EQ(Find(layout.pages[0], QStringLiteral("Junta")) == nullptr, together);
        EXPECT_EQ(Find(layout.pages[1], QStringLiteral("r1")) != nullptr, together);
        EXPECT_NE(Find(layout.pages[1], QStringLiteral("r20")), nullptr);
    }
    // Longer than a page, it breaks where it stands.
    Document doc = LongTable(200);
    std::get<TableElement>(doc.elements[1]).keepTogether = true;
    const Layout layout = LayOut(doc);
    EXPECT_NE(Find(layout.pages[0], QStringLiteral("linha 1")), nullptr);
}

} // namespace

TEST(ReportLayout, HouseholdListTicksFinishedHouseholdsOnEveryPage)
{
    QVector<tav::HouseholdRow> rows;
    for (int i = 0; i < 150; ++i)
        rows.push_back(tav::HouseholdRow{i, QString::number(100000000 + i), QStringLiteral("PESSOA %1").arg(i), i % 3 == 0});
    const Layout layout = LayOut(tav::HouseholdListReport(rows));
    ASSERT_GE(layout.pages.size(), size_t(2));
    std::vector<bool> ticks;
    for (size_t p = 0; p < layout.pages.size(); ++p) {
        const QStringList lines = layout.pages[p].lines();
        EXPECT_EQ(lines.first(), QStringLiteral("Lista de Agregados")) << p;
        EXPECT_TRUE(lines.contains(QString::fromUtf8("Nome NFC Concluído"))) << p;
        EXPECT_EQ(lines.last(), QStringLiteral("%1/%2").arg(p + 1).arg(layout.pages.size()));
        for (const PlacedBox &box : layout.pages[p].boxes)
            ticks.push_back(box.ticked);
    }
    ASSERT_EQ(ticks.size(), size_t(rows.size()));
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(ticks[size_t(i)], rows[i].finished) << i;
    EXPECT_TRUE(layout.overflowing.empty());
}
