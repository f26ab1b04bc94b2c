#include "AnnexFFields.h"

#include "document/DocumentNames.h"
#include "document/IniFile.h"
#include "document/MemTable.h"
#include "text/Rounding.h"

#include <QHash>
#include <cmath>

namespace tav {

namespace {

// A box of quadros 5 to 7: its caption, and its control named after the key.
QuadroRow Box(QuadroRow row)
{
    row.caption = AnnexFCaption(row.key);
    row.control = QStringLiteral("F") + row.key;
    return row;
}

Quadro PropertyQuadro(const char *number, const char *title, std::vector<QuadroRow> rows)
{
    Quadro q;
    q.number = QString::fromLatin1(number);
    q.title = QString::fromUtf8(title);
    q.section = section::PropertyIncome;
    q.rows = std::move(rows);
    return q;
}

} // namespace

Quadro AnnexFExpensesQuadro()
{
    const QStringList typed = {QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10")};
    std::vector<QuadroRow> rows;
    for (const QString &key : typed)
        rows.push_back(Box(AmountBox(QString(), QString(), key)));
    rows.push_back(Box(DerivedBox(QString(), QString(), QStringLiteral("11"), SumOf(typed))));
    return PropertyQuadro("5", "Despesas Documentadas", std::move(rows));
}

Quadro AnnexFSubleaseQuadro()
{
    QuadroRow sublease = Box(AmountBox(QString(), QString(), QStringLiteral("12")));
    sublease.readOnly = true;
    return PropertyQuadro("6", "SubLocação / Cessão", {sublease});
}

Quadro AnnexFDeductionsQuadro()
{
    return PropertyQuadro("7", "Deduções à Colecta", {Box(AmountBox(QString(), QString(), QStringLiteral("13")))});
}

FieldSpec AnnexFLossesField() { return FieldSpec(QStringLiteral("FPrejuizos"), section::PropertyIncome, QStringLiteral("Prejuizos")); }

QStringList AnnexFDataControls()
{
    QStringList controls;
    for (int box = 6; box <= 13; ++box)
        controls << QStringLiteral("F%1").arg(box);
    return controls;
}

QString AnnexFCaption(const QString &key)
{
    static const QHash<QString, QString> captions = {
        {QStringLiteral("6"), QStringLiteral("Manutenção (1)")},
        {QStringLiteral("7"), QStringLiteral("Conservação (2)")},
        {QStringLiteral("8"), QStringLiteral("Prédios rústicos (3)")},
        {QStringLiteral("9"), QStringLiteral("Cont. Autárq. (4)")},
        {QStringLiteral("10"), QStringLiteral("Desp. Cond. (5)")},
        {QStringLiteral("11"), QStringLiteral("TOTAL (1+2+...+5)")},
        {QStringLiteral("12"), QStringLiteral("Importâncias derivadas de sublocação, incluidas no total de RENDAS RECEBIDAS")},
        {QStringLiteral("13"), QStringLiteral("Ret. na Fonte")},
        {QStringLiteral("Prejuizos"), QStringLiteral("Prejuízo de anos anteriores :")},
    };
    return captions.value(key);
}

const std::vector<PropertyType> &PropertyTypes()
{
    static const std::vector<PropertyType> types = {{QStringLiteral("R"), QStringLiteral("Rústico")},
                                                    {QStringLiteral("U"), QStringLiteral("Urbano")},
                                                    {QStringLiteral("S"), QStringLiteral("Subloc./Cessão")}};
    return types;
}

RentTotals ComputeRentTotals(const MemTable &properties)
{
    RentTotals t;
    const int type = properties.fieldIndex(QStringLiteral("Tipo"));
    const int rent = properties.fieldIndex(QStringLiteral("Renda"));
    for (const auto &row : properties.rows) {
        const double amount = Round2(row.value(rent).toDouble());
        const QString kind = row.value(type).toString();
        if (kind == QLatin1String("R"))
            t.rustic += amount;
        else if (kind == QLatin1String("U"))
            t.urban += amount;
        else if (kind == QLatin1String("S"))
            t.sublease += amount;
    }
    return t;
}

void WriteRentTotals(IniFile &doc, const RentTotals &totals)
{
    const QString s = section::PropertyIncome;
    doc.writeAmount(s, QStringLiteral("TotalUrbanos"), totals.urban);
    doc.writeAmount(s, QStringLiteral("TotalRusticos"), totals.rustic);
    doc.writeAmount(s, QStringLiteral("TotalCessao"), totals.sublease);
    doc.writeAmount(s, keys::property::RentTotal, totals.total());
}

QString RentTotalText(double value)
{
    const double cents = Round2(value);
    QString whole = QString::number(std::floor(std::fabs(cents)), 'f', 0);
    for (int i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char('.'));
    QString decimals = QString::number(std::fabs(cents) - std::floor(std::fabs(cents)), 'f', 2).mid(2);
    while (decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    QString text = cents < 0 ? QStringLiteral("-") + whole : whole;
    if (!decimals.isEmpty())
        text += QLatin1Char(',') + decimals;
    return text;
}

bool KeepsNewProperty(const QString &repFin, const QString &artigo, int contit)
{
    return !repFin.trimmed().isEmpty() && !artigo.trimmed().isEmpty() && contit > 0;
}

bool AnnexFHoldsData(int propertyRows, const std::vector<double> &boxes)
{
    if (propertyRows > 0)
        return true;
    for (const double v : boxes)
        if (v != 0.0)
            return true;
    return false;
}

} // namespace tav
