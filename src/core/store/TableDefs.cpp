#include "TableDefs.h"

namespace tav {
namespace TableDefs {
namespace {

FieldDef text(const char *name, int size, bool required = false) { return {QString::fromLatin1(name), FieldType::Text, size, required}; }
FieldDef integer(const char *name, bool required = false) { return {QString::fromLatin1(name), FieldType::Integer, 0, required}; }
FieldDef real(const char *name, bool required = false) { return {QString::fromLatin1(name), FieldType::Float, 0, required}; }
FieldDef boolean(const char *name) { return {QString::fromLatin1(name), FieldType::Boolean, 0, false}; }

IndexDef primary(const QStringList &fields) { return {QString(), fields, true, true, false, false}; }
IndexDef index(const char *name, const QStringList &fields, bool unique = false, bool caseInsensitive = false)
{
    return {QString::fromLatin1(name), fields, false, unique, caseInsensitive, false};
}

TableDef table(const QString &name, int major, int minor, const QString &title)
{
    TableDef d;
    d.name = name;
    d.major = major;
    d.minor = minor;
    d.title = title;
    return d;
}

TableDef codeTable(const char *name, const QString &title, int codeSize)
{
    TableDef d = table(QString::fromLatin1(name), 1, 0, title);
    d.fields = {text("Codigo", codeSize), text("Descricao", 60)};
    d.indexes = {primary({"Codigo"}), index("idxDescricao", {"Descricao"}, false, true)};
    d.orderIndex = QStringLiteral("idxDescricao");
    return d;
}

} // namespace

TableDef Households()
{
    TableDef d = table(QStringLiteral("tavessa"), 2, 1, QStringLiteral("Lista de Agregados"));
    d.fields = {text("Num_Cont", 12, true), text("Nome", 90, true), boolean("Concluido")};
    d.indexes = {primary({"Num_Cont"}), index("idxNome", {"Nome"}), index("porConcluido", {"Concluido", "Num_Cont"})};
    return d;
}

TableDef Representatives()
{
    TableDef d = table(QStringLiteral("irscontr"), 2, 0, QStringLiteral("Lista de NFC de Representantes"));
    d.fields = {text("Num_Cont", 12, true), text("Nome", 45, true), text("Morada", 60)};
    d.indexes = {primary({"Num_Cont"}), index("idxNome", {"Nome"})};
    return d;
}

TableDef Coefficients()
{
    TableDef d = table(QStringLiteral("irscoef3"), 3, 0, QStringLiteral("Lista de Coeficientes de desvalorização da moeda"));
    d.fields = {integer("Exercicio", true), integer("Ano", true), real("Coeficiente", true)};
    d.indexes = {primary({"Exercicio", "Ano"})};
    return d;
}

QStringList MarginFields()
{
    return {"M3FE", "M3FT", "M3VE", "M3VT", "EFE", "EFT", "FFE", "FFT", "FVE", "FVT", "GFE", "GFT", "GVE", "GVT",
            "G1FE", "G1FT", "HFE", "HFT", "HVE", "HVT", "BFE", "BFT", "BVE", "BVT", "B1FE", "B1FT", "B1VE", "B1VT",
            "CFE", "CFT", "CVE", "CVT", "DFE", "DFT", "DVE", "DVT", "JFE", "JFT", "JVE", "JVT"};
}

TableDef PrinterMargins()
{
    TableDef d = table(QStringLiteral("defprn"), 2, 1, QStringLiteral("Tabela de Definições de margens de impressora"));
    d.fields = {{QStringLiteral("Num"), FieldType::AutoInc, 0, false}, text("Printer", 50)};
    for (const QString &f : MarginFields())
        d.fields.push_back({f, FieldType::Float, 0, false});
    d.indexes = {primary({"Num"}), index("idxPRN", {"Printer"}, true, true)};
    return d;
}

TableDef TaxOffices()
{
    TableDef d = table(QStringLiteral("RepFin"), 1, 0, QStringLiteral("Repartições de Finanças"));
    d.fields = {text("Codigo", 4), text("Descricao", 30), text("Descricao2", 5), text("Distrito", 20)};
    d.indexes = {primary({"Codigo"}), index("idxDistCod", {"Distrito", "Codigo"}), index("idxDescricao", {"Descricao"}, false, true)};
    d.orderIndex = QStringLiteral("idxDescricao");
    return d;
}

TableDef IncomeCodes() { return codeTable("CCIRS", QStringLiteral("Códigos CIRS"), 4); }

TableDef ActivityCodes() { return codeTable("CCAE", QStringLiteral("Códigos CAE"), 5); }

TableDef DepreciationRates()
{
    TableDef d = table(QStringLiteral("Amortiza"), 1, 0, QStringLiteral("Tabela de Taxas de Amortização"));
    d.fields = {text("Codigo", 4), text("CodTabela", 2), text("CodDivisao", 4), text("CodGrupo", 2), text("Descricao", 30),
                real("TaxaAmort"), real("Taxa89")};
    d.indexes = {primary({"Codigo"})};
    return d;
}

TableDef AnnexFProperties(const QString &documentName)
{
    TableDef d = table(documentName + QStringLiteral("-AnxF"), 1, 0, QStringLiteral("IRS - Anexo F (Prediais)"));
    d.fields = {text("RepFin", 4), text("Freguesia", 25), text("Artigo", 6), text("Fraccao", 6), text("Tipo", 1),
                real("Contit"), real("Renda"), text("Sujeito", 1)};
    d.indexes = {index("porTipo", {"Tipo"})};
    return d;
}

TableDef CapitalGainsMap(const QString &documentName)
{
    TableDef d = table(documentName + QStringLiteral("-MV.DAT"), 1, 0, QStringLiteral("IRS - Mapa das Mais/Menos Valias"));
    d.fields = {text("Sujeito", 1), text("Organizada", 1), text("Tipo", 1), text("Codigo", 4), text("Descricao", 30),
                real("ValorRe"), integer("AnoAq"), real("ValorAq"), real("ValAqReav"), real("RAPratic"), text("SinalMVCnt", 1),
                real("ValorMVCnt"), real("MVNaoTrib"), real("RAFiscais"), real("CoefDesv"), real("ValLiqActu"),
                text("SinalMVFisc", 1), real("ValorMVFisc")};
    d.indexes = {index("porSujeito+Tipo", {"Organizada", "Sujeito", "Tipo", "Codigo"})};
    return d;
}

TableDef DepreciationMap(const QString &documentName)
{
    TableDef d = table(documentName + QStringLiteral("-RA.DAT"), 1, 0, QStringLiteral("IRS - Mapa das Reintegrações e Amortizações"));
    d.fields = {text("Sujeito", 1), text("Organizada", 1), text("Tipo", 1), boolean("Usado"), text("Codigo", 4),
                text("Descricao", 30), integer("AnoAq"), integer("MesUt"), integer("AnoUt"), real("ValAq"), integer("UtEsp"),
                real("RAAnt"), real("TxRAEx"), real("ValoresEx"), real("Acumulado"), real("TxPerdAcu"), integer("AnoMVNT"),
                real("ValorMVNT"), real("RANaoActs")};
    d.indexes = {index("porSujeito+Tipo", {"Organizada", "Sujeito", "Tipo", "Usado", "Codigo"})};
    return d;
}

} // namespace TableDefs
} // namespace tav
