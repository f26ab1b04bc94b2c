#include "AnnexPageHeader.h"

#include "document/DocumentNames.h"
#include "document/IniFile.h"
#include "text/Helpers.h"
#include "text/Rounding.h"

#include <algorithm>
#include <cmath>

namespace tav::report {

namespace {

const QColor FormBlue(0, 102, 153);
const QColor FormTint(214, 232, 240);

QString HouseholdKey(const IniFile &document, const QString &key) { return document.readString(section::Household, key); }

} // namespace

QString AnnexTaxOfficeText(const IniFile &document, TaxOfficeRule rule)
{
    const QString office = HouseholdKey(document, QStringLiteral("ConcRepFin"));
    const QString parish = HouseholdKey(document, QStringLiteral("BFiscRepFin"));
    if (rule == TaxOfficeRule::OfficeAndParishWhenGiven && parish.isEmpty())
        return office;
    return office + QStringLiteral(" - ") + parish;
}

QString AnnexTaxOfficeCodeText(const IniFile &document)
{
    return PadLeft(HouseholdKey(document, QStringLiteral("CodRepFin")), 4, QLatin1Char(' '));
}

QString AnnexYearText(const IniFile &document, const QString &declarationYear)
{
    const QString year = HouseholdKey(document, QStringLiteral("Ano"));
    return PadLeft(year.isEmpty() ? declarationYear : year, 4, QLatin1Char(' '));
}

QString AnnexNifAText(const IniFile &document) { return PadNif(HouseholdKey(document, NifKey(QLatin1Char('A')))); }

QString AnnexNifBText(const IniFile &document)
{
    if (HouseholdKey(document, NameKey(QLatin1Char('B'))).isEmpty())
        return QString();
    return PadNif(HouseholdKey(document, NifKey(QLatin1Char('B'))));
}

std::optional<QDate> AnnexDate(const PageSource &source)
{
    if (source.job.noDates)
        return std::nullopt;
    return source.today;
}

void AddAnnexHeader(LayoutTable &table, const AnnexHeaderPlaces &places)
{
    if (places.taxOffice) {
        const TaxOfficeRule rule = places.taxOfficeRule;
        table.text(header::TaxOffice, places.taxOffice->x, places.taxOffice->y, places.taxOffice->width,
                   [rule](const PageSource &s) { return AnnexTaxOfficeText(*s.document, rule); })
            .source = QStringLiteral("Agregado/ConcRepFin, BFiscRepFin");
    }
    auto digits = [&table](const QString &element, const std::optional<DigitsPlace> &place, int boxes, TextRule rule,
                           const QString &source) {
        if (place)
            table.digits(element, place->x, place->y, place->pitch, boxes, std::move(rule)).source = source;
    };
    digits(header::TaxOfficeCode, places.taxOfficeCode, 4, [](const PageSource &s) { return AnnexTaxOfficeCodeText(*s.document); },
           QStringLiteral("Agregado/CodRepFin"));
    digits(header::Year, places.year, 4, [](const PageSource &s) { return AnnexYearText(*s.document, s.declarationYear); },
           QStringLiteral("Agregado/Ano"));
    digits(header::NifA, places.nifA, 9, [](const PageSource &s) { return AnnexNifAText(*s.document); },
           QStringLiteral("Agregado/NFC_A"));
    digits(header::NifB, places.nifB, 9, [](const PageSource &s) { return AnnexNifBText(*s.document); },
           QStringLiteral("Agregado/NFC_B, Nome_B"));
    if (places.date)
        table.date(header::Date, places.date->y, places.date->x, places.date->width, AnnexDate).source = QStringLiteral("system date");
}

void DrawAnnexHeading(LayoutTable &table, const QString &letter, const QString &title, const QString &formNumber, const QString &side)
{
    table.caption(QRectF(0, 0, 58, 3.5), QStringLiteral("MINISTÉRIO DAS FINANÇAS"), 6.5, Align::Left, true);
    table.caption(QRectF(0, 3.2, 58, 3), QStringLiteral("DIRECÇÃO-GERAL DOS IMPOSTOS"), 5.5);
    table.caption(QRectF(0, 6.5, 16, 7), QStringLiteral("IRS"), 16, Align::Left, true, QColor(), FormBlue);
    table.caption(QRectF(16, 6.3, 42, 4.2), QStringLiteral("ANEXO ") + letter, 9, Align::Left, true, QColor(), FormBlue);
    QString model = QStringLiteral("Modelo oficial ") + formNumber;
    if (!side.isEmpty())
        model += QStringLiteral(" - ") + side;
    table.caption(QRectF(16, 10.6, 42, 3), model, 5);
    table.caption(QRectF(0, 14, 58, 3), title, 5.5, Align::Left, true);
}

void DrawQuadro(LayoutTable &table, const QString &number, const QString &title, const QRectF &rect)
{
    table.frame(rect, 0.35);
    const double bandWidth = number.size() > 1 ? 6 : 5;
    table.band(QRectF(rect.left(), rect.top(), bandWidth, 3.6), number, 7);
    const double titleWidth = rect.width() - bandWidth - 1;
    table.caption(QRectF(rect.left() + bandWidth + 0.5, rect.top(), titleWidth, 3.6), title, FittedPointSize(titleWidth - 1, title, 6.5, true),
                  Align::Left, true, FormTint);
}

void DrawBoxNumber(LayoutTable &table, double x, double y, const QString &number, double width)
{
    table.caption(QRectF(x, y, width, LabelHeight(10)), number, 6, Align::Center, true, FormTint);
}

AnnexHeaderPlaces StandardHeaderPlaces(TaxOfficeRule rule)
{
    AnnexHeaderPlaces p;
    p.taxOfficeRule = rule;
    p.taxOffice = TextPlace{62, 5.0, 92};
    p.taxOfficeCode = DigitsPlace{133, 11.0, 4.8};
    p.year = DigitsPlace{168, 9.0, 5.33};
    p.nifA = DigitsPlace{36.5, 27.0, 5.13};
    p.nifB = DigitsPlace{138, 27.0, 5.13};
    return p;
}

void AddStandardAnnexHeader(LayoutTable &table, TaxOfficeRule rule, const StandardHeaderNumbers &numbers)
{
    const AnnexHeaderPlaces p = StandardHeaderPlaces(rule);
    DrawQuadro(table, QStringLiteral("1"), QStringLiteral("SERVIÇO DE FINANÇAS DA ÁREA DO DOMICÍLIO FISCAL"), QRectF(60, 0, 97, 17));
    table.caption(QRectF(104, p.taxOfficeCode->y, 20, LabelHeight(10)), QStringLiteral("CÓDIGO"), 6, Align::Right);
    DrawBoxNumber(table, p.taxOfficeCode->x - 7, p.taxOfficeCode->y, numbers.taxOfficeCode);
    DrawQuadro(table, QStringLiteral("2"), QStringLiteral("ANO DOS RENDIMENTOS"), QRectF(159, 0, 37, 17));
    DrawBoxNumber(table, p.year->x - 7, p.year->y, numbers.year);
    DrawQuadro(table, QStringLiteral("3"), QStringLiteral("IDENTIFICAÇÃO DO(S) SUJEITO(S) PASSIVO(S)"), QRectF(0, 19, 196, 17));
    table.caption(QRectF(2, 23.3, 80, 3), QStringLiteral("NÚMERO FISCAL DE CONTRIBUINTE DO SUJEITO PASSIVO A"), 5.5);
    DrawBoxNumber(table, p.nifA->x - 7, p.nifA->y, numbers.nifA);
    table.caption(QRectF(103.5, 23.3, 80, 3), QStringLiteral("NÚMERO FISCAL DE CONTRIBUINTE DO SUJEITO PASSIVO B"), 5.5);
    DrawBoxNumber(table, p.nifB->x - 7, p.nifB->y, numbers.nifB);
    table.rule(101.5, 22.6, 101.5, 36, 0.15);
    AddAnnexHeader(table, p);
}

DatePlace SignatureDatePlace(double top) { return DatePlace{top + 9.5, {3, 15.5, 24.5}, {10, 6, 6}}; }

void AddAnnexSignature(LayoutTable &table, const QString &quadroNumber, double top)
{
    DrawQuadro(table, quadroNumber, QStringLiteral("DATA E ASSINATURA"), QRectF(0, top, 196, 22));
    const DatePlace date = SignatureDatePlace(top);
    table.caption(QRectF(date.x[0], top + 5.5, date.width[0], 3), QStringLiteral("Ano"), 5, Align::Center);
    table.caption(QRectF(date.x[1], top + 5.5, date.width[1], 3), QStringLiteral("Mês"), 5, Align::Center);
    table.caption(QRectF(date.x[2], top + 5.5, date.width[2], 3), QStringLiteral("Dia"), 5, Align::Center);
    table.caption(QRectF(40, top + 5.5, 100, 3), QStringLiteral("Assinatura do(s) sujeito(s) passivo(s) ou do representante legal"), 5.5);
    table.rule(40, top + 17, 192, top + 17, 0.15);
    AnnexHeaderPlaces places;
    places.date = date;
    AddAnnexHeader(table, places);
}

LayoutRow &AnnexAmount(LayoutTable &table, const QString &element, double x, double y, AmountRule rule, bool fill, double step)
{
    LayoutRow &row = table.amount(element, x, x + step, x + 2 * step, y, std::move(rule));
    row.groupWidth = {step - 0.5, step - 0.5, 5};
    row.fill = fill;
    return row;
}

double FittedPointSize(double width, const QString &text, double pointSize, bool bold)
{
    // An Arial character is about half a point size wide on average (a little more in bold capitals).
    const double perPoint = (bold ? 0.62 : 0.53) * 25.4 / 72;
    const double fits = text.isEmpty() ? pointSize : width / (text.size() * perPoint);
    return std::max(3.5, std::min(pointSize, fits));
}

void FittedCaption(LayoutTable &table, const QRectF &rect, const QString &text, double pointSize, Align align, bool bold)
{
    table.caption(rect, text, FittedPointSize(rect.width(), text, pointSize, bold), align, bold);
}

QString UpToTwoDecimals(double value)
{
    QString text = QString::number(Round2(value), 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString DateDigits(double dayCount)
{
    if (!(dayCount > 0))
        return QString();
    return DayCountToDate(dayCount).toString(QStringLiteral("yyyyMMdd"));
}

AmountRule SectionAmount(SectionRule section, QString key)
{
    return [section = std::move(section), key = std::move(key)](const PageSource &s) -> std::optional<double> {
        return s.document->readAmount(section(s), key);
    };
}

double AddAmountLines(LayoutTable &table, const QString &prefix, const SectionRule &section, double x, double width, double y,
                      double step, const std::vector<AmountLine> &lines, bool fill)
{
    const double amountX = x + width - 27;
    for (const AmountLine &line : lines) {
        FittedCaption(table, QRectF(x + 1.5, y, amountX - x - 11, LabelHeight(10)), line.caption);
        DrawBoxNumber(table, amountX - 8.5, y, line.number);
        QString number = line.number;
        while (number.size() > 1 && number.startsWith(QLatin1Char('0')))
            number.remove(0, 1);
        const QString key = line.key.isEmpty() ? number : line.key;
        AnnexAmount(table, prefix + number, amountX, y, SectionAmount(section, key), fill).source = key;
        y += step;
    }
    return y;
}

} // namespace tav::report
