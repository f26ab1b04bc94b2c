#include "MapReport.h"

#include "app/Version.h"
#include "document/IniFile.h"
#include "maps/MapRules.h"
#include "text/Money.h"

#include <cmath>
#include <functional>
#include <map>

namespace tav {

using namespace report;

QString UsedAssetsHeading() { return QStringLiteral("BENS AQUIRIDOS EM ESTADO DE USO"); }

std::vector<MapLine> MapReportLines(MapKind kind, const QVector<QVariantMap> &rows)
{
    std::vector<MapLine> lines;
    bool headed = false;
    for (const QVariantMap &row : rows) {
        if (kind == MapKind::Depreciation && !headed && row.value(QStringLiteral("Usado")).toBool()) {
            lines.push_back({MapLine::Kind::UsedHeading, {}});
            headed = true;
        }
        lines.push_back({MapLine::Kind::Row, row});
    }
    const size_t perPage = size_t(MapDefOf(kind).pageRows);
    while (lines.size() % perPage != 0)
        lines.push_back({MapLine::Kind::Blank, {}});
    return lines;
}

namespace {

QString u(const char *text) { return QString::fromUtf8(text); }

bool empty(const QVariant &v) { return !v.isValid() || v.isNull() || v.toString().isEmpty(); }
QString amount(const QVariant &v) { return empty(v) ? QString() : GroupedNumber(v.toDouble(), 2); }
QString plain(const QVariant &v) { return empty(v) ? QString() : v.toString(); }
QString decimals2(const QVariant &v)
{
    return empty(v) ? QString() : QString::number(v.toDouble(), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}
QString month(const QVariant &v) { return empty(v) || v.toInt() == 0 ? QString() : QString::number(v.toInt()).rightJustified(2, QLatin1Char('0')); }
QString year4(const QVariant &v) { return empty(v) ? QString() : QString::number(v.toInt()).rightJustified(4, QLatin1Char('0')); }
QString sign(const QVariant &v) { return empty(v) ? QString() : PrintedGainSign(v.toDouble()); }
QString absolute(const QVariant &v) { return empty(v) ? QString() : GroupedNumber(std::fabs(v.toDouble()), 2); }

// A column of the report: heading, width share, alignment and the cell of a row.
struct ReportColumn {
    const char *header;
    double share;
    Align align;
    std::function<QString(const QVariantMap &)> cell;
    const char *totalField = nullptr; // summed into the page totals
};

std::function<QString(const QVariantMap &)> field(const char *name, QString (*format)(const QVariant &))
{
    const QString key = QString::fromLatin1(name);
    return [key, format](const QVariantMap &row) { return format(row.value(key)); };
}

std::vector<ReportColumn> DepreciationColumns()
{
    return {{"Código de acordo com as tabelas", 1.2, Align::Left, field("Codigo", plain)},
            {"Descrição do activo imobilizado", 4.0, Align::Left, field("Descricao", plain)},
            {"Aqui sição Ano", 1.1, Align::Center, field("AnoAq", plain)},
            {"Início de Utilização Mês", 1.3, Align::Center, field("MesUt", month)},
            {"Início de Utilização Ano", 1.3, Align::Center, field("AnoUt", plain)},
            {"Activo imobilizado (valores de aquisição ou outro valor contabilístico na falta daqueles)", 2.1, Align::Right,
             field("ValAq", amount), "ValAq"},
            {"Nº anos utilid espe rada", 0.8, Align::Center, field("UtEsp", plain)},
            {"De exercícios anteriores", 1.9, Align::Right, field("RAAnt", amount), "RAAnt"},
            {"Do exercício Taxas", 1.3, Align::Right, field("TxRAEx", decimals2)},
            {"Do exercício Valores", 1.9, Align::Right, field("ValoresEx", amount), "ValoresEx"},
            {"Acumuladas", 1.9, Align::Right, field("Acumulado", amount), "Acumulado"},
            {"Taxas perdidas acumu ladas", 1.3, Align::Right, field("TxPerdAcu", decimals2)},
            {"Ano", 1.0, Align::Center, field("AnoMVNT", plain)},
            {"Montante", 2.2, Align::Right, field("ValorMVNT", amount)},
            {"Reintegrações e Amortizações não aceites", 1.9, Align::Right, field("RANaoActs", amount), "RANaoActs"}};
}

std::vector<ReportColumn> CapitalGainsColumns()
{
    return {{"Descrição dos elementos do activo imobilizado", 3.6, Align::Left, field("Descricao", plain)},
            {"Valor de realização", 1.8, Align::Right, field("ValorRe", amount), "ValorRe"},
            {"Ano de Aquisição", 1.4, Align::Center, field("AnoAq", year4)},
            {"Valor de aquisição", 1.8, Align::Right, field("ValorAq", amount)},
            {"Valor de aquisição reavaliado", 1.8, Align::Right, field("ValAqReav", amount)},
            {"Reintegrações e amortizações praticadas", 2.1, Align::Right, field("RAPratic", amount)},
            {"Sinal", 0.9, Align::Center, field("ValorMVCnt", sign)},
            {"Valor", 3.1, Align::Right, field("ValorMVCnt", absolute), "ValorMVCnt"},
            {"Mais-valias não tributadas", 1.8, Align::Right, field("MVNaoTrib", amount)},
            {"Reint. e amort. para efeitos fiscais", 1.8, Align::Right, field("RAFiscais", amount)},
            {"Coef. desv. moeda", 1.3, Align::Right, [](const QVariantMap &r) {
                 return empty(r.value(QStringLiteral("CoefDesv"))) ? QString() : MapDisplayText(MapFormat::Coefficient, r.value(QStringLiteral("CoefDesv")));
             }},
            {"Valor líquido actualizado", 2.1, Align::Right, field("ValLiqActu", amount)},
            {"Sinal", 0.9, Align::Center, field("ValorMVFisc", sign)},
            {"Valor", 3.1, Align::Right, field("ValorMVFisc", absolute), "ValorMVFisc"}};
}

TextElement title(const QString &text, double points = 10)
{
    return TextElement{text, TextStyle{points, true}, Align::Center};
}

void AddDepreciationHeader(Document &doc, const MapReportInput &in)
{
    const MapDef &def = DepreciationMapDef();
    doc.add(TextElement{u("IRC    MOD. 32.1    EURO  €"), TextStyle{8, true}, Align::Right});
    doc.add(title(u("MAPA DE REINTEGRAÇÕES E AMORTIZAÇÕES")));
    doc.add(title(u("ELEMENTOS DO ACTIVO NÃO REAVALIADOS"), 8));
    doc.add(title(u("( incluindo os adquiridos em estado de uso )"), 7));
    doc.add(TextElement{u("(a) ") + def.typeName(in.type), TextStyle{8, true}, Align::Left});
    const QString y = QString::number(in.year);
    FieldBlock block;
    block.style = TextStyle{7, false};
    block.labelWidth = 45;
    block.fields = {{u("Firma"), in.name},
                    {u("Número de Identificação Fiscal"), in.nif},
                    {u("Exercício de "), y},
                    {u("Período de Tributação"), u("De ") + y + u("/01/01 a ") + y + u("/12/31")},
                    {u("Actividade principal"), in.activity},
                    {u("Código CAE"), in.cae}};
    doc.add(block);
}

void AddCapitalGainsHeader(Document &doc, const MapReportInput &in)
{
    doc.add(TextElement{u("31    EURO  €"), TextStyle{8, true}, Align::Right});
    doc.add(title(u("MAPA DAS MAIS-VALIAS E MENOS-VALIAS FISCAIS")));
    auto box = [&](const char *type, const char *name) { return u(name) + (in.type == QLatin1String(type) ? u(" [X]") : u(" [  ]")); };
    FieldBlock block;
    block.style = TextStyle{7, false};
    block.labelWidth = 45;
    block.fields = {{u("FIRMA"), in.name},
                    {u("Nº IDENTIFICAÇÃO FISCAL"), in.nif},
                    {u("Exercício de"), QString::number(in.year)},
                    {u("NATUREZA DOS BENS"), box("C", "IMOBILIZADO CORPÓREO") + u("     ") + box("I", "IMOBILIZADO INCORPÓREO") + u("     ")
                                                 + box("F", "IMOBILIZADO FINANCEIRO")}};
    doc.add(block);
}

QString signedTotal(double total) { return total < 0 ? u("-") : u("+"); }

} // namespace

report::Document BuildMapReport(const MapReportInput &in)
{
    const MapDef &def = MapDefOf(in.kind);
    const bool depreciation = in.kind == MapKind::Depreciation;
    const std::vector<ReportColumn> columns = depreciation ? DepreciationColumns() : CapitalGainsColumns();
    const std::vector<MapLine> lines = MapReportLines(in.kind, in.rows);

    Document doc;
    doc.name = def.previewCaption;
    doc.landscape = true;
    doc.leftMargin = in.leftMargin;
    const QString product = InternalName() + QLatin1Char(' ') + FileVersion();
    doc.footer = [product](const PageInfo &page) {
        return std::vector<FooterLine>{{product, QString(), QStringLiteral("%1 / %2").arg(page.page).arg(page.pageCount)}};
    };

    TableElement pattern;
    pattern.style = TextStyle{6.0, false};
    for (const ReportColumn &c : columns)
        pattern.columns.push_back(Column{u(c.header), c.share, c.align});
    if (depreciation)
        pattern.groups = {{u("Data"), 2, 3}, {u("Reintegrações e Amortizações"), 7, 4}, {u("Mais-valias não tributadas"), 12, 2}};
    else
        pattern.groups = {{u("Mais / menos-valia contabilística"), 6, 2}, {u("Mais / menos-valia fiscal"), 12, 2}};

    std::map<QString, double> totals;
    const size_t perPage = size_t(def.pageRows);
    for (size_t first = 0; first < lines.size(); first += perPage) {
        if (first > 0)
            doc.add(PageBreak{});
        if (depreciation)
            AddDepreciationHeader(doc, in);
        else
            AddCapitalGainsHeader(doc, in);
        TableElement table = pattern;
        for (size_t i = first; i < first + perPage && i < lines.size(); ++i) {
            const MapLine &line = lines[i];
            TableRow row;
            for (size_t c = 0; c < columns.size(); ++c) {
                if (line.kind == MapLine::Kind::Row) {
                    row.cells << columns[c].cell(line.row);
                    if (columns[c].totalField)
                        totals[QString::fromLatin1(columns[c].totalField)] += line.row.value(QString::fromLatin1(columns[c].totalField)).toDouble();
                } else {
                    row.cells << (line.kind == MapLine::Kind::UsedHeading && c == 1 ? UsedAssetsHeading() : QString());
                }
            }
            row.ruleBelow = in.rules || i + 1 == first + perPage;
            table.rows.push_back(row);
        }
        TableRow total;
        total.total = true;
        for (size_t c = 0; c < columns.size(); ++c)
            total.cells << QString();
        if (depreciation) {
            total.cells[1] = u("Total geral ou a transportar ..........");
            for (size_t c = 0; c < columns.size(); ++c)
                if (columns[c].totalField)
                    total.cells[int(c)] = GroupedNumber(totals[QString::fromLatin1(columns[c].totalField)], 2);
        } else {
            const double cnt = totals[QStringLiteral("ValorMVCnt")], fisc = totals[QStringLiteral("ValorMVFisc")];
            total.cells[0] = u("TOTAL");
            total.cells[1] = GroupedNumber(totals[QStringLiteral("ValorRe")], 2);
            total.cells[5] = u("SINAL / SALDO");
            total.cells[6] = signedTotal(cnt);
            total.cells[7] = GroupedNumber(std::fabs(cnt), 2);
            total.cells[11] = u("SINAL / SALDO");
            total.cells[12] = signedTotal(fisc);
            total.cells[13] = GroupedNumber(std::fabs(fisc), 2);
        }
        table.rows.push_back(total);
        doc.add(table);
    }
    return doc;
}

QString MapSubjectName(const IniFile &document, QChar subject)
{
    return document.readString(QStringLiteral("Agregado"), subject == QLatin1Char('A') ? QStringLiteral("Nome_SujA") : QStringLiteral("Nome_") + subject);
}

QString MapSubjectNif(const IniFile &document, QChar subject)
{
    return document.readString(QStringLiteral("Agregado"), QStringLiteral("NFC_") + subject);
}

} // namespace tav
