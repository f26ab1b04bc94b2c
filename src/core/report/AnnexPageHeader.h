#pragma once

// What the annex pages share: the return's identification that every annex repeats (tax office, its code, the
// year, the taxpayer numbers of A and B, the date), the heading block and quadro bands of the form's drawing.
// Each page places the header's elements where its form has them; the standard placement is that of the annexes
// whose first three quadros are the tax office, the year and the taxpayers.

#include "FormLayout.h"

#include <optional>

namespace tav::report {

// How an annex writes its tax office from "ConcRepFin" and "BFiscRepFin" of section "Agregado".
enum class TaxOfficeRule {
    OfficeAndParishWhenGiven, // annexes D, E, F, G: "office - parish" when the parish is given, else the office alone
    OfficeDashParish          // annexes H, J: always "office - parish"
};

// The header's texts, as the boxes take them.
QString AnnexTaxOfficeText(const IniFile &document, TaxOfficeRule rule);
QString AnnexTaxOfficeCodeText(const IniFile &document);                       // padded on the left to 4
QString AnnexYearText(const IniFile &document, const QString &declarationYear); // "Ano", else the year in use; padded to 4
QString AnnexNifAText(const IniFile &document);                                // padded on the left to 9
QString AnnexNifBText(const IniFile &document);                                // empty when "Nome_B" is empty
std::optional<QDate> AnnexDate(const PageSource &source);                      // none with the no dates option

// Element names of the header on every annex page.
namespace header {
inline const QString TaxOffice = QStringLiteral("RepFin");
inline const QString TaxOfficeCode = QStringLiteral("CodRepFin");
inline const QString Year = QStringLiteral("Ano");
inline const QString NifA = QStringLiteral("NFC_A");
inline const QString NifB = QStringLiteral("NFC_B");
inline const QString Date = QStringLiteral("Data");
} // namespace header

// Where a page puts the header's elements. An element without a place is not on that page.
struct DigitsPlace {
    double x = 0;
    double y = 0;
    double pitch = 0;
};
struct TextPlace {
    double x = 0;
    double y = 0;
    double width = 0;
};
struct DatePlace {
    double y = 0;
    std::array<double, 3> x{};     // year, month, day
    std::array<double, 3> width{};
};
struct AnnexHeaderPlaces {
    TaxOfficeRule taxOfficeRule = TaxOfficeRule::OfficeAndParishWhenGiven;
    std::optional<TextPlace> taxOffice;
    std::optional<DigitsPlace> taxOfficeCode;
    std::optional<DigitsPlace> year;
    std::optional<DigitsPlace> nifA;
    std::optional<DigitsPlace> nifB;
    std::optional<DatePlace> date;
};

// Adds the header's data elements to a page's table.
void AddAnnexHeader(LayoutTable &table, const AnnexHeaderPlaces &places);

// The form's drawing shared by the annex pages.
// The heading block at the top left: ministry, "IRS", "ANEXO <letter>", the annex title, the official form's
// number ("Modelo oficial 1782") and the side ("Frente", "Verso"; empty for a one-sided annex).
void DrawAnnexHeading(LayoutTable &table, const QString &letter, const QString &title, const QString &formNumber,
                      const QString &side = QString());
// A quadro: its frame, the number band and the title band.
void DrawQuadro(LayoutTable &table, const QString &number, const QString &title, const QRectF &rect);
// A box number caption in bold beside a box ("05").
void DrawBoxNumber(LayoutTable &table, double x, double y, const QString &number, double width = 5);

// The standard header: quadro 1 (tax office and its code), quadro 2 (year) and quadro 3 (the taxpayer numbers of
// A and B) drawn across the top of the page, with their elements. numbers: the box numbers of the tax office
// code, the year, the NIF of A and the NIF of B on that annex's form. The page's own quadros start at
// StandardHeaderBottom.
struct StandardHeaderNumbers {
    QString taxOfficeCode = QStringLiteral("01");
    QString year = QStringLiteral("02");
    QString nifA = QStringLiteral("03");
    QString nifB = QStringLiteral("04");
};
constexpr double StandardHeaderBottom = 38.0;
AnnexHeaderPlaces StandardHeaderPlaces(TaxOfficeRule rule);
void AddStandardAnnexHeader(LayoutTable &table, TaxOfficeRule rule, const StandardHeaderNumbers &numbers = {});

// The date and signature quadro: its frame at top (height 22 mm), captions, signature line and the date element.
DatePlace SignatureDatePlace(double top);
void AddAnnexSignature(LayoutTable &table, const QString &quadroNumber, double top);

// Amount groups of an annex page: thousands (right-aligned), units (centred) and cents (left-aligned), each group
// step millimetres from the one before.
LayoutRow &AnnexAmount(LayoutTable &table, const QString &element, double x, double y, AmountRule rule, bool fill, double step = 8.5);
// The point size at which a form text keeps inside a width (at most pointSize).
double FittedPointSize(double width, const QString &text, double pointSize, bool bold = false);
// A caption of the form that keeps inside its width: a long text gets a smaller point size.
void FittedCaption(LayoutTable &table, const QRectF &rect, const QString &text, double pointSize = 5.5, Align align = Align::Left,
                   bool bold = false);
// A number with up to two decimals, a decimal comma and no thousands separator ("12,5", "100").
QString UpToTwoDecimals(double value);
// A stored date (a day count) as "YYYYMMDD", one digit a box; empty when the day count is not positive.
QString DateDigits(double dayCount);

// The section a per-subject page reads, from the job.
using SectionRule = std::function<QString(const PageSource &)>;
// An amount of a section, read with the rounding reader.
AmountRule SectionAmount(SectionRule section, QString key);
// One amount line of a quadro: its box number, the form's caption and the key it prints (the box number without
// leading zeros when empty).
struct AmountLine {
    QString number;
    QString caption;
    QString key;
};
// Lays out amount lines top to bottom in a column from x, width wide: the caption, the box number and the amount
// groups at the column's right end. The element of a line is prefix + its number without leading zeros ("B52", "E5"). Returns the y below the
// last line.
double AddAmountLines(LayoutTable &table, const QString &prefix, const SectionRule &section, double x, double width, double y,
                      double step, const std::vector<AmountLine> &lines, bool fill);

// The layout margin of every annex page (left and top, millimetres).
inline QPointF AnnexLayoutMargin() { return QPointF(6.35, 6.35); }

} // namespace tav::report
