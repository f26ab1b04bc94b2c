// Annex J front (the subject and the income abroad summed by box code) and back (the rows 20 to 51), laid out as
// the 2001 form 1778. Both read section "J" + the job's subject letter.

#include "AnnexGHJPrinters.h"

#include "AnnexPageHeader.h"
#include "AnnexPrintRules.h"
#include "annex/AnnexJFields.h"
#include "document/DocumentNames.h"
#include "document/IniFile.h"
#include "text/Helpers.h"
#include "text/Rounding.h"

namespace tav::report {

namespace {

constexpr int FirstRow = 20;
constexpr int LastRow = 51;

QString Section(const PageSource &s) { return AnnexJSection(s.job.subject.isNull() ? QLatin1Char('A') : s.job.subject); }

TextRule RowText(const QString &key)
{
    return [key](const PageSource &s) { return s.document->readString(Section(s), key); };
}

AmountRule RowAmount(const QString &key)
{
    return [key](const PageSource &s) -> std::optional<double> { return s.document->readAmount(Section(s), key); };
}

// The income codes of the front, 04 to 19, as the natures list names them.
QString CodeCaption(int code)
{
    const QStringList natures = AnnexJNatures();
    const int position = code - 4;
    return position >= 0 && position < natures.size() ? natures[position] : QString();
}

LayoutTable BuildFront()
{
    LayoutTable t(QStringLiteral("Visualizar impressão: Anexo J - Frente"), AnnexLayoutMargin());
    DrawAnnexHeading(t, QStringLiteral("J"), QStringLiteral("RENDIMENTOS OBTIDOS NO ESTRANGEIRO"), QStringLiteral("1778"), QStringLiteral("Frente"));
    AddStandardAnnexHeader(t, TaxOfficeRule::OfficeDashParish);

    DrawQuadro(t, QStringLiteral("4"), QStringLiteral("IDENTIFICAÇÃO DO TITULAR DOS RENDIMENTOS"), QRectF(0, 39, 196, 13));
    t.caption(QRectF(2, 44, 12, LabelHeight(10)), QStringLiteral("Nome"), 6);
    t.text(QStringLiteral("Nome"), 14, 44, 118, [](const PageSource &s) {
        const QChar l = s.job.subject.isNull() ? QLatin1Char('A') : s.job.subject;
        return s.document->readString(section::Household, l == QLatin1Char('A') ? QStringLiteral("Nome_SujA") : QStringLiteral("Nome_") + l);
    }).source = QStringLiteral("Agregado/Nome_SujA, Nome_x");
    t.caption(QRectF(134, 44, 14, LabelHeight(10)), QStringLiteral("NIF"), 6, Align::Right);
    t.digits(QStringLiteral("NFC"), 150, 44, 5.0, 9, [](const PageSource &s) {
        const QChar l = s.job.subject.isNull() ? QLatin1Char('A') : s.job.subject;
        return PadNif(s.document->readString(section::Household, QStringLiteral("NFC_") + l));
    }).source = QStringLiteral("Agregado/NFC_x");

    DrawQuadro(t, QStringLiteral("5"), QStringLiteral("RESUMO DOS RENDIMENTOS OBTIDOS NO ESTRANGEIRO"), QRectF(0, 54, 196, 116));
    t.caption(QRectF(10, 58.5, 100, 3), QStringLiteral("Natureza dos rendimentos"), 5.5, Align::Left, true);
    t.caption(QRectF(118, 58.5, 30, 3), QStringLiteral("Rendimentos"), 5.5, Align::Center, true);
    t.caption(QRectF(158, 58.5, 34, 3), QStringLiteral("Imposto Pago no Estrangeiro"), 5.5, Align::Center, true);
    for (int code = 4; code <= 19; ++code) {
        const double y = 62.5 + (code - 4) * 6.0;
        const QString c = PadLeft(QString::number(code), 2, QLatin1Char('0'));
        DrawBoxNumber(t, 1, y, c);
        t.caption(QRectF(8, y, 105, LabelHeight(10)), CodeCaption(code).mid(5), 6);
        AnnexAmount(t, QStringLiteral("J%1Valor").arg(c), 122, y, [code](const PageSource &s) -> std::optional<double> {
            return ForeignIncomeOfCode(*s.document, s.job.subject.isNull() ? QLatin1Char('A') : s.job.subject, code).value;
        }, false, AnnexAmountStep).source = QStringLiteral("n_Valor, n_Nat");
        AnnexAmount(t, QStringLiteral("J%1Imp").arg(c), 162, y, [code](const PageSource &s) -> std::optional<double> {
            return ForeignIncomeOfCode(*s.document, s.job.subject.isNull() ? QLatin1Char('A') : s.job.subject, code).tax;
        }, false, AnnexAmountStep).source = QStringLiteral("n_Imp, n_Nat");
    }
    t.caption(QRectF(8, 160.5, 100, LabelHeight(10)), QStringLiteral("TOTAL"), 6.5, Align::Right, true);
    DrawBoxNumber(t, 110, 160.5, QStringLiteral("20"));
    AnnexAmount(t, QStringLiteral("Tot_Valor"), 122, 160.5, RowAmount(QStringLiteral("Tot_Valor")), false, AnnexAmountStep).source = QStringLiteral("Tot_Valor");
    AnnexAmount(t, QStringLiteral("Tot_Imp"), 162, 160.5, RowAmount(QStringLiteral("Tot_Imp")), false, AnnexAmountStep).source = QStringLiteral("Tot_Imp");

    AddAnnexSignature(t, QStringLiteral("6"), 174);
    return t;
}

LayoutTable BuildBack()
{
    LayoutTable t(QStringLiteral("Visualizar impressão: Anexo J - Verso"), AnnexLayoutMargin());
    t.caption(QRectF(0, 0, 80, 4), QStringLiteral("ANEXO J - VERSO"), 8, Align::Left, true, QColor(), QColor(0, 102, 153));
    DrawQuadro(t, QStringLiteral("5"), QStringLiteral("DISCRIMINAÇÃO DOS RENDIMENTOS OBTIDOS NO ESTRANGEIRO"), QRectF(0, 6, 196, 241));
    t.caption(QRectF(8, 10.5, 84, 6), QStringLiteral("Entidade Devedora / Sede"), 6, Align::Center, true);
    t.caption(QRectF(100, 10.5, 14, 6), QStringLiteral("País"), 6, Align::Center, true);
    t.caption(QRectF(116, 10.5, 40, 3), QStringLiteral("Rendimentos"), 6, Align::Center, true);
    t.caption(QRectF(116, 13.5, 12, 3), QStringLiteral("Natureza"), 5, Align::Center);
    t.caption(QRectF(130, 13.5, 22, 3), QStringLiteral("Valor"), 5, Align::Center);
    t.caption(QRectF(160, 10.5, 32, 6), QStringLiteral("Imposto Pago no Estrangeiro"), 5.5, Align::Center, true);
    t.rule(0, 17, 196, 17, 0.15);
    for (int n = FirstRow; n <= LastRow; ++n) {
        const double y = 18.5 + (n - FirstRow) * 7.0;
        const QString r = QString::number(n);
        DrawBoxNumber(t, 1, y, r);
        t.text(r + QStringLiteral("_Ent"), 8, y, 90, RowText(r + QStringLiteral("_Ent"))).source = r + QStringLiteral("_Ent");
        t.digits(r + QStringLiteral("_País"), 100, y, 4.4, 3, [key = r + QStringLiteral("_País")](const PageSource &s) {
            const QString country = s.document->readString(Section(s), key);
            return country.isEmpty() ? QString() : PadLeft(country, 3, QLatin1Char(' '));
        }).source = r + QStringLiteral("_País");
        // No nature chosen prints nothing (its stored value plus 8 would read as code 03).
        t.digits(r + QStringLiteral("_Nat"), 117, y, 4.4, 2, [key = AnnexJNatureKey(n)](const PageSource &s) {
            const int stored = s.document->readInteger(Section(s), key, NoNature);
            return NaturePosition(stored) < 0 ? QString() : PadLeft(QString::number(stored + 8), 2, QLatin1Char('0'));
        }).source = AnnexJNatureKey(n);
        AnnexAmount(t, r + QStringLiteral("_Valor"), 131, y, RowAmount(r + QStringLiteral("_Valor")), false, AnnexAmountStep).source = r + QStringLiteral("_Valor");
        AnnexAmount(t, r + QStringLiteral("_Imp"), 167, y, RowAmount(r + QStringLiteral("_Imp")), false, AnnexAmountStep).source = r + QStringLiteral("_Imp");
    }
    return t;
}

} // namespace

ForeignIncomeBox ForeignIncomeOfCode(const IniFile &document, QChar subject, int code)
{
    const QString section = AnnexJSection(subject);
    ForeignIncomeBox box;
    for (int n = FirstRow; n <= LastRow; ++n) {
        const int stored = document.readInteger(section, AnnexJNatureKey(n), NoNature);
        if (stored == NoNature || stored + 8 != code)
            continue;
        box.value += document.readAmount(section, QStringLiteral("%1_Valor").arg(n));
        box.tax += document.readAmount(section, QStringLiteral("%1_Imp").arg(n));
    }
    box.value = Round2(box.value);
    box.tax = Round2(box.tax);
    return box;
}

const LayoutTable &AnnexJFrontLayout()
{
    static const LayoutTable table = BuildFront();
    return table;
}

const LayoutTable &AnnexJBackLayout()
{
    static const LayoutTable table = BuildBack();
    return table;
}

} // namespace tav::report
