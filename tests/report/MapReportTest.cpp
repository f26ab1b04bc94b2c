// The map reports: lines per page, blank lines to the page's end, the used-assets heading and running totals.
#include "report/MapReport.h"
#include "report/ReportRenderer.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace tav;

namespace {

QVector<QVariantMap> Rows(int count, int usedFrom = -1)
{
    QVector<QVariantMap> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({{"Codigo", "0001"}, {"Descricao", QString("Bem %1 com uma descricao longa").arg(i).left(30)}, {"AnoAq", 1999},
                        {"ValAq", 1000.0}, {"RAAnt", 100.0}, {"ValoresEx", 125.0}, {"Acumulado", 225.0}, {"TxRAEx", 12.5},
                        {"Usado", usedFrom >= 0 && i >= usedFrom}, {"ValorRe", 500.0}, {"ValorMVCnt", -10.0}, {"ValorMVFisc", 20.0},
                        {"MesUt", 12}, {"AnoUt", 1999}, {"UtEsp", 99}, {"TxPerdAcu", 100.0}, {"AnoMVNT", 2001}, {"ValorMVNT", 9999999.99},
                        {"RANaoActs", 9999999.99}, {"ValorAq", 9999999.99}, {"ValAqReav", 9999999.99}, {"RAPratic", 9999999.99},
                        {"MVNaoTrib", 9999999.99}, {"RAFiscais", 9999999.99}, {"CoefDesv", 3416.83}, {"ValLiqActu", 99999999.99}});
    return rows;
}

int Count(const std::vector<MapLine> &lines, MapLine::Kind kind)
{
    int n = 0;
    for (const MapLine &l : lines)
        n += l.kind == kind;
    return n;
}

TEST(MapReportTest, LinesFillWholePagesAndTheLayoutKeepsThemThere)
{
    struct Case {
        MapKind kind;
        int rows, usedFrom;
        int headings, blanks, pages;
    };
    const Case cases[] = {
        {MapKind::Depreciation, 25, -1, 0, 0, 1},
        {MapKind::Depreciation, 25, 24, 1, 24, 2}, // 26 lines with the heading, then 24 blank
        {MapKind::Depreciation, 3, 0, 1, 21, 1},
        {MapKind::Depreciation, 30, 10, 1, 19, 2},
        {MapKind::CapitalGains, 29, -1, 0, 0, 1},  // a full page and no blank page
        {MapKind::CapitalGains, 30, 0, 0, 28, 2},  // capital gains have no heading
        {MapKind::CapitalGains, 1, -1, 0, 28, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("kind %1 rows %2 used from %3").arg(int(c.kind)).arg(c.rows).arg(c.usedFrom).toStdString());
        const auto lines = MapReportLines(c.kind, Rows(c.rows, c.usedFrom));
        EXPECT_EQ(Count(lines, MapLine::Kind::Row), c.rows);
        EXPECT_EQ(Count(lines, MapLine::Kind::UsedHeading), c.headings);
        EXPECT_EQ(Count(lines, MapLine::Kind::Blank), c.blanks);
        MapReportInput in;
        in.kind = c.kind;
        in.type = "C";
        in.rows = Rows(c.rows, c.usedFrom);
        const report::Layout layout = report::LayOut(BuildMapReport(in));
        EXPECT_EQ(int(layout.pages.size()), c.pages);
        QStringList cut;
        for (const auto &t : layout.overflowing)
            cut << t.text;
        EXPECT_TRUE(cut.isEmpty()) << cut.join(" | ").toStdString();
        const QString last = layout.pages.back().lines().join('\n');
        EXPECT_TRUE(last.contains(QString("%1 / %1").arg(c.pages))) << last.toStdString();
    }
}

TEST(MapReportTest, HeadingComesBeforeTheFirstUsedAssetAndTotalsRunOn)
{
    MapReportInput in;
    in.kind = MapKind::Depreciation;
    in.type = "I";
    in.rows = Rows(30, 2);
    in.name = "Empresa Teste";
    in.year = 2001;
    const report::Layout layout = report::LayOut(BuildMapReport(in));
    ASSERT_EQ(layout.pages.size(), 2u);
    const QStringList first = layout.pages[0].lines();
    const QString page1 = first.join('\n');
    EXPECT_TRUE(page1.contains(QString::fromUtf8("(a) Imobilizado incorpóreo")));
    EXPECT_TRUE(page1.contains("2001/01/01 a 2001/12/31"));
    const int heading = first.indexOf(QRegularExpression(".*BENS AQUIRIDOS EM ESTADO DE USO.*"));
    const int bem1 = first.indexOf(QRegularExpression(".*Bem 1 .*"));
    const int bem2 = first.indexOf(QRegularExpression(".*Bem 2 .*"));
    ASSERT_GE(heading, 0);
    EXPECT_GT(heading, bem1);
    EXPECT_LT(heading, bem2);
    // 24 rows on the first page (the heading takes one line), 6 on the second: the totals carry over.
    EXPECT_TRUE(page1.contains("24.000,00")) << page1.toStdString();
    EXPECT_TRUE(layout.pages[1].lines().join('\n').contains("30.000,00"));
}

TEST(MapReportTest, CapitalGainsPrintSignsApartFromValues)
{
    MapReportInput in;
    in.kind = MapKind::CapitalGains;
    in.type = "F";
    in.rows = Rows(2);
    const QString page = report::LayOut(BuildMapReport(in)).pages[0].lines().join('\n');
    EXPECT_TRUE(page.contains(QString::fromUtf8("IMOBILIZADO FINANCEIRO [X]")));
    EXPECT_TRUE(page.contains(QString::fromUtf8("IMOBILIZADO CORPÓREO [  ]")));
    // Each row: "-" and 10,00 for the accounting loss, "+" and 20,00 for the fiscal gain; totals -20 and +40.
    EXPECT_TRUE(page.contains("- 10,00")) << page.toStdString();
    EXPECT_TRUE(page.contains("+ 20,00"));
    EXPECT_TRUE(page.contains("- 20,00"));
    EXPECT_TRUE(page.contains("+ 40,00"));
}

} // namespace
