// Annex G1: the list of shares held for more than 12 months, 31 sales a sheet, laid out as the 2001 form 1785.
// Each sheet is a layout table whose rows hold that sheet's records; its form texts show only on plain paper and
// in the preview.

#include "AnnexGHJPrinters.h"

#include "AnnexPageHeader.h"
#include "AnnexPrintRules.h"
#include "document/DocumentNames.h"
#include "document/IniFile.h"
#include "text/Helpers.h"
#include "text/Rounding.h"

namespace tav::report {

namespace {

const QString Shares = section::Shares;
const QString Household = section::Household;

// Where the list's columns sit (millimetres from the layout origin, which is 10 mm in from the sheet's corner).
struct G1Columns {
    double number = 0, id = 7, idWidth = 52, realisationDate = 61, realisationValue = 89, acquisitionDate = 121, acquisitionValue = 149;
    double valueWidth = 30;
    double firstRowY = 47, rowPitch = 6.6, sumY = 47 + 31 * 6.6 + 2;
};
constexpr G1Columns Columns;
constexpr double NifPitch = 4.2;

QString NineOrNothing(const QString &nif) { return nif.size() < 9 ? Repeat(9, QLatin1Char(' ')) : nif.left(9); }

// The form's drawing of a sheet.
void DrawSheet(LayoutTable &t)
{
    DrawAnnexHeading(t, QStringLiteral("G1"), QStringLiteral("MAIS-VALIAS - ACÇÕES DETIDAS HÁ MAIS DE 12 MESES"), QStringLiteral("1785"));
    DrawQuadro(t, QStringLiteral("1"), QStringLiteral("ANO DOS RENDIMENTOS"), QRectF(62, 0, 40, 17));
    DrawQuadro(t, QStringLiteral("2"), QStringLiteral("FOLHA N.º"), QRectF(104, 0, 30, 17));
    DrawQuadro(t, QStringLiteral("3"), QStringLiteral("IDENTIFICAÇÃO DO(S) SUJEITO(S) PASSIVO(S) E DO REPRESENTANTE LEGAL"), QRectF(0, 19, 190, 17));
    const struct {
        const char *caption;
        double x;
    } nifs[] = {{"SUJEITO PASSIVO A", 2}, {"SUJEITO PASSIVO B", 65}, {"REPRESENTANTE LEGAL", 128}};
    for (const auto &n : nifs)
        t.caption(QRectF(n.x, 23.5, 58, 3), QString::fromUtf8(n.caption), 5.5, Align::Left, true);
    DrawQuadro(t, QStringLiteral("4"),
               QStringLiteral("ALIENAÇÃO ONEROSA DE ACÇÕES DETIDAS DURANTE MAIS DE 12 MESES - Art.10º, nº11"),
               QRectF(0, 38, 190, Columns.sumY + 8 - 38));
    t.caption(QRectF(Columns.id, 42.5, Columns.idWidth, 3), QStringLiteral("Identificação do Bem"), 6, Align::Center, true);
    t.caption(QRectF(Columns.realisationDate, 42.5, 58, 3), QStringLiteral("REALIZAÇÃO  (Data / Valor)"), 6, Align::Center, true);
    t.caption(QRectF(Columns.acquisitionDate, 42.5, 58, 3), QStringLiteral("AQUISIÇÃO  (Data / Valor)"), 6, Align::Center, true);
    t.rule(0, 46, 190, 46, 0.15);
    for (int line = 1; line <= G1RowsPerSheet; ++line)
        DrawBoxNumber(t, Columns.number, Columns.firstRowY + (line - 1) * Columns.rowPitch, PadLeft(QString::number(line), 2, QLatin1Char('0')));
    t.caption(QRectF(Columns.id, Columns.sumY, Columns.realisationValue - Columns.id - 2, LabelHeight(10)),
              QStringLiteral("SOMA DOS VALORES DE REALIZAÇÃO (a transportar)"), 6, Align::Right, true);
}

// One sheet: records [first, first + 31) of the list and the running sum through its last record.
LayoutTable SheetTable(const std::vector<ShareSale> &sales, int sheet)
{
    LayoutTable t(QStringLiteral("Ver Anexo: Anexo G1"), QPointF(10, 10));
    DrawSheet(t);
    const struct {
        QString element;
        QString key;
        double x;
    } nifs[] = {{QStringLiteral("NFC_A"), QStringLiteral("NFC_A"), 2}, {QStringLiteral("NFC_B"), QStringLiteral("NFC_B"), 65},
                {QStringLiteral("NFC_Rep"), QStringLiteral("NFC_Rep"), 128}};
    for (const auto &n : nifs)
        t.digits(n.element, n.x, 28, NifPitch, 9, [key = n.key](const PageSource &s) {
            if (key == QLatin1String("NFC_B") && s.document->readString(Household, QStringLiteral("Nome_B")).isEmpty())
                return Repeat(9, QLatin1Char(' '));
            return NineOrNothing(s.document->readString(Household, key));
        }).source = QStringLiteral("Agregado/") + n.key;
    t.digits(QStringLiteral("Ano"), 75, 8, 5.0, 4, [](const PageSource &s) {
        const QString year = s.document->readString(Household, QStringLiteral("Ano"));
        return year.size() < 4 ? QString() : year.left(4);
    }).source = QStringLiteral("Agregado/Ano");
    t.digits(QStringLiteral("Folha"), 114, 8, 5.0, 2, [sheet](const PageSource &) {
        return PadLeft(QString::number(sheet + 1), 2, QLatin1Char('0'));
    });

    const int first = sheet * G1RowsPerSheet;
    const int last = std::min(int(sales.size()), first + G1RowsPerSheet);
    double runningSum = 0;
    for (int i = 0; i < last; ++i)
        runningSum += Round2(sales[size_t(i)].realisationValue);
    // Every line of the sheet has its boxes; the lines past the last record stay empty.
    for (int i = first; i < first + G1RowsPerSheet; ++i) {
        const ShareSale sale = i < last ? sales[size_t(i)] : ShareSale();
        const bool recorded = i < last;
        const double y = Columns.firstRowY + (i - first) * Columns.rowPitch;
        const QString line = QString::number(i - first + 1);
        auto fixed = [](const QString &text) { return [text](const PageSource &) { return text; }; };
        t.text(QStringLiteral("IDBem") + line, Columns.id, y, Columns.idWidth, fixed(sale.id)).source = QStringLiteral("IDBem");
        AnnexDateBoxes(t, QStringLiteral("RealData"), line, Columns.realisationDate, y, [d = sale.realisationDate](const PageSource &) { return d; },
                       QStringLiteral("RealData"));
        AnnexDateBoxes(t, QStringLiteral("AqData"), line, Columns.acquisitionDate, y, [d = sale.acquisitionDate](const PageSource &) { return d; },
                       QStringLiteral("AqData"));
        t.text(QStringLiteral("RealValor") + line, Columns.realisationValue, y, Columns.valueWidth,
               fixed(recorded ? G1AmountText(sale.realisationValue) : QString()), Align::Right)
            .source = QStringLiteral("RealValor");
        t.text(QStringLiteral("AqValor") + line, Columns.acquisitionValue, y, Columns.valueWidth,
               fixed(recorded ? G1AmountText(sale.acquisitionValue) : QString()), Align::Right)
            .source = QStringLiteral("AqValor");
    }
    LayoutRow &sum = t.text(QStringLiteral("SomaRealValor"), Columns.realisationValue, Columns.sumY, Columns.valueWidth,
                            [text = G1AmountText(Round2(runningSum))](const PageSource &) { return text; }, Align::Right);
    sum.outline = true;
    sum.source = QStringLiteral("RealValor");
    return t;
}

// A number of the list's record: empty text reads as 0; any other text must be a number.
double RecordNumber(const IniFile &document, int record, const QString &field)
{
    const QString key = QStringLiteral("%1.%2").arg(record).arg(field);
    const QString text = document.readString(Shares, key).trimmed();
    if (!document.valueExists(Shares, key))
        throw BrokenPageData(QStringLiteral("falta o campo %1 do registo %2 da lista de acções").arg(field).arg(record).toStdString());
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const double value = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok)
        throw BrokenPageData(QStringLiteral("o campo %1 do registo %2 da lista de acções não é um número (%3)")
                                 .arg(field)
                                 .arg(record)
                                 .arg(text)
                                 .toStdString());
    return value;
}

} // namespace

std::vector<ShareSale> ReadShareSales(const IniFile &document)
{
    std::vector<ShareSale> sales;
    const int records = document.readInteger(Shares, QStringLiteral("Registos"));
    if (records <= 0 || document.readInteger(Shares, QStringLiteral("Campos")) <= 0)
        return sales;
    for (int r = 1; r <= records; ++r) {
        ShareSale sale;
        sale.id = document.readString(Shares, QStringLiteral("%1.IDBem").arg(r));
        sale.realisationDate = RecordNumber(document, r, QStringLiteral("RealData"));
        sale.realisationValue = RecordNumber(document, r, QStringLiteral("RealValor"));
        sale.acquisitionDate = RecordNumber(document, r, QStringLiteral("AqData"));
        sale.acquisitionValue = RecordNumber(document, r, QStringLiteral("AqValor"));
        sales.push_back(sale);
    }
    return sales;
}

QString G1AmountText(double value)
{
    // Zeros print (no blank when zero), without zero filling; a group longer than its width is not cut, so
    // a value of a million or more keeps all its digits.
    return AmountPart(1, false, false, value) + QStringLiteral("  ") + AmountPart(2, false, false, value) + QStringLiteral("  ")
           + AmountPart(3, false, false, value);
}

std::vector<FormPage> RenderAnnexG1(const PageSource &source)
{
    const std::vector<ShareSale> sales = ReadShareSales(*source.document);
    std::vector<FormPage> pages;
    const int sheets = (int(sales.size()) + G1RowsPerSheet - 1) / G1RowsPerSheet;
    for (int sheet = 0; sheet < sheets; ++sheet)
        pages.push_back(SheetTable(sales, sheet).layOut(source));
    return pages;
}

} // namespace tav::report
