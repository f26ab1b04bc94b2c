#include "MapDefs.h"

#include "text/Money.h"
#include "text/Rounding.h"

#include <cmath>

namespace tav {

const MapColumn *MapDef::column(const QString &field) const
{
    for (const MapColumn &c : columns)
        if (c.field == field)
            return &c;
    return nullptr;
}

QString MapDef::typeName(const QString &code) const
{
    for (const MapType &t : types)
        if (t.code == code)
            return t.name;
    return QString();
}

namespace {
QString u(const char *text) { return QString::fromUtf8(text); }

QString noteFor(const char *map)
{
    return u("NOTA: Esta opção é apenas um auxílio à introdução e impressão dos dados do ") + u(map)
           + u(",\r\n            não tendo como objectivo o seu processamento.");
}
} // namespace

const MapDef &DepreciationMapDef()
{
    static const MapDef def = [] {
        MapDef d{MapKind::Depreciation};
        d.tableSuffix = QStringLiteral("RA");
        d.listCaption = u("Mapa de Reintegrações e Amortizações");
        d.typeCaption = u("Reintegrações e Amortizações referentes a :");
        d.types = {{"C", u("Imobilizado corpóreo")}, {"I", u("Imobilizado incorpóreo")}, {"A", u("Elementos abatidos no exercício")}};
        d.columns = {
            {"Codigo", "1", u("Código de acordo com as tabelas"), MapFormat::Text},
            {"Descricao", "2", u("Descrição do activo imobilizado"), MapFormat::Text},
            {"AnoAq", "3", u("Ano de Aquisição"), MapFormat::Year},
            {"MesUt", "4", u("Mês de início de utilização"), MapFormat::Month},
            {"AnoUt", "5", u("Ano de início de utilização"), MapFormat::Year},
            {"ValAq", "6", u("Valor de aquisição do activo imobilizado"), MapFormat::Amount},
            {"UtEsp", "7", u("Número de anos de utilidade esperada"), MapFormat::Count},
            {"RAAnt", "8", QString(), MapFormat::Amount},
            {"TxRAEx", "9", u("Taxas de Reintegrações e amortizações do exercício"), MapFormat::Percent},
            {"ValoresEx", "10", u("Valores de Reintegrações e amortizações do exercício"), MapFormat::Amount},
            {"TxPerdAcu", "12", u("Taxas perdidas acumuladas"), MapFormat::Percent},
            {"AnoMVNT", "13", u("Ano das Mais-Valias não tributadas"), MapFormat::Year},
            {"ValorMVNT", "14", u("Montante das Mais-Valias não tributadas"), MapFormat::Amount},
            {"RANaoActs", "15", u("Reintegrações e amortizações não aceites"), MapFormat::Amount},
            {"Acumulado", QString(), u("Reintegrações e amortizações acumuladas"), MapFormat::Amount},
        };
        d.footers = {{u("Total das Reintegrações e Amortizações do exercício :"), "ValoresEx"}};
        d.footerFormat = u("€ ,0.00");
        d.note = noteFor("Mapa de Reintegrações e Amortizações");
        d.insertCaption = u("Inserir linha do mapa de Reintegrações e Amortizações");
        d.editCaption = u("Editar linha do mapa de Reintegrações e Amortizações");
        d.printCaption = u("Mapa de Reintegrações e Amortizações");
        d.previewCaption = u("Mapa de Reintegrações e Amortizações");
        d.marginSetting = u("Mapa RA-Esq");
        d.pageRows = 25;
        return d;
    }();
    return def;
}

const MapDef &CapitalGainsMapDef()
{
    static const MapDef def = [] {
        MapDef d{MapKind::CapitalGains};
        d.tableSuffix = QStringLiteral("MV");
        d.listCaption = u("Mapa de Mais-Valias e Menos-Valias Fiscais");
        d.typeCaption = u("Mais / Menos-Valias Fiscais referentes a :");
        d.types = {{"C", u("Imobilizado corpóreo")}, {"I", u("Imobilizado incorpóreo")}, {"F", u("Imobilizado financeiro")}};
        d.columns = {
            {"Descricao", "1", u("Descrição dos elementos do activo imobilizado"), MapFormat::Text},
            {"ValorRe", "2", u("Valor de Realização"), MapFormat::Amount},
            {"AnoAq", "3", u("Ano de Aquisição"), MapFormat::Year},
            {"ValorAq", "4", u("Valor de Aquisição"), MapFormat::Amount},
            {"ValAqReav", "5", u("Valor de Aquisição reavaliado"), MapFormat::Amount},
            {"RAPratic", "6", u("Reintegrações e amortizações praticadas"), MapFormat::Amount},
            {"ValorMVCnt", "8", u("Valor da Mais ou menos-valia contabilística"), MapFormat::Gain},
            {"MVNaoTrib", "9", u("Mais-Valias não tributadas"), MapFormat::Amount},
            {"RAFiscais", "10", u("Reintegrações e amortizações para efeitos fiscais"), MapFormat::Amount},
            {"CoefDesv", "11", u("Coef. desvalorização da moeda"), MapFormat::Coefficient},
            {"ValLiqActu", "12", u("Valor líquido actualizado"), MapFormat::Amount},
            {"ValorMVFisc", "14", u("Valor da Mais ou menos-valia fiscal"), MapFormat::Gain},
            {"Codigo", QString(), u("Código de acordo com as tabelas"), MapFormat::Text},
        };
        d.footers = {{u("Saldo da +/- valia contabilística :"), "ValorMVCnt"}, {u("Saldo da +/- valia fiscal :"), "ValorMVFisc"}};
        d.footerFormat = u("+ € ,0.00;- € ,0.00;+ € 0");
        d.note = noteFor("Mapa das Mais-Valias e Menos-Valias Fiscais");
        d.insertCaption = u("Inserir linha do mapa de Mais/Menos-Valias Fiscais");
        d.editCaption = u("Editar linha do mapa de Mais/Menos-Valias Fiscais");
        d.printCaption = u("Mapa de Mais e Menos-Valias Fiscais");
        d.previewCaption = u("Mapa de Mais e Menos-Valias fiscais");
        d.marginSetting = u("Mapa MV-Esq");
        d.pageRows = 29;
        return d;
    }();
    return def;
}

const MapDef &MapDefOf(MapKind kind) { return kind == MapKind::Depreciation ? DepreciationMapDef() : CapitalGainsMapDef(); }

QVariantMap NewMapRow(MapKind kind, QChar subject, bool organised, const QString &type)
{
    QVariantMap row{{"Sujeito", QString(subject)}, {"Organizada", organised ? "S" : "N"}, {"Tipo", type}, {"AnoAq", 1901}};
    if (kind == MapKind::Depreciation)
        row.insert(QStringLiteral("Usado"), false);
    return row;
}

QString MapDisplayText(MapFormat format, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (format) {
    case MapFormat::Text:
        return value.toString();
    case MapFormat::Year:
    case MapFormat::Month:
    case MapFormat::Count:
        return QString::number(value.toInt());
    case MapFormat::Amount:
    case MapFormat::Gain:
        return EuroText(value.toDouble());
    case MapFormat::Percent:
        return GroupedNumber(value.toDouble(), 2) + QLatin1Char('%');
    case MapFormat::Coefficient: {
        // "0.##": at most two decimals, trailing zeros dropped, decimal comma
        QString t = QString::number(RoundDecimals(value.toDouble(), 2), 'f', 2);
        while (t.contains(QLatin1Char('.')) && (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char('.'))))
            t.chop(1);
        return t.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    }
    return value.toString();
}

QString MapFooterText(const MapDef &def, double sum)
{
    if (def.kind == MapKind::Depreciation)
        return EuroText(sum);
    const double r = Round2(sum);
    if (r == 0)
        return QStringLiteral("+ € 0");
    return (r > 0 ? QStringLiteral("+ ") : QStringLiteral("- ")) + EuroText(std::fabs(r));
}

double MapMarginFromSetting(const QString &text)
{
    bool ok = false;
    const double v = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    return ok ? v : 6;
}

} // namespace tav
