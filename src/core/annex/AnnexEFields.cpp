#include "AnnexEFields.h"

#include "document/DocumentNames.h"
#include "text/Rounding.h"

namespace tav {

namespace {

QuadroRow EBox(int box, const char *caption, bool inTotal)
{
    const QString key = QString::number(box);
    QuadroRow row = AmountBox(QStringLiteral("%1").arg(box, 2, 10, QLatin1Char('0')), QString::fromUtf8(caption), key, inTotal);
    row.control = QStringLiteral("E") + key;
    return row;
}

} // namespace

Quadro AnnexEIncomeQuadro()
{
    static const char *const captions[] = {
        "Juros decorrentes de contratos de mútuo, abertura de crédito, de reporte e outros",
        "Juros derivados de depósito à ordem ou a prazo em instituições financeiras e de certificados de depósito",
        "Juros, prémios de amort. ou reemb. de títulos de dívida púb. e demais instrumentos de aplic. financeira",
        "Juros de suprimentos, abonos ou adiantamento de capitais feitos pelos sócios à sociedade",
        "Juros resultantes de não levantamento dos lucros ou remunerações colocadas à disposição dos sócios",
        "Saldo dos juros apurados em contrato de conta corrente",
        "Juros resultantes da dilação do vencimento ou de mora no pagamento de uma prestação",
        "Lucros e adiantamentos por conta de lucros (excepto rendimentos de accções)",
        "Valor atribuído aos associados em resultado de partilha",
        "Valor atribuído aos associados na amortização de partes sociais sem redução de capital",
        "Rendimentos das unidades de participação em fundos de investimento",
        "Rendimentos derivados da associação em participação e contratos de associação à quota",
        "Rendimentos de contratos de cessão ou utilização temporária de direitos da propried. intelectual",
        "Rend. de prestação de infs. relativas à experiência adquirida no sector indust., comerc. ou científ.",
        "Rend. decorrentes do uso ou da concessão do uso de equip. agrícola e industrial, comercial ou científico",
        "Rendimentos provenientes da cedência de equipamento e redes informáticas",
        "Outros juros lançados em conta corrente",
        "Ganhos de operações de swaps cambiais, swaps de taxas de juro e divisas e operações cambiais a prazo",
        "Diferença positiva referente a seguros e operações do ramo vida a que se refere o nº 3 do art. 5º do CIRS",
        "Imputação de rendimentos nos termos da parte final do nº 4 do art. 20º do CIRS",
        "Diferença positiva a que se refere o nº 3 do art. 24º do EBF",
        "Diferença positiva a que se refere o nº 7 do art.24º  do EBF",
        "Resgate de certificados de Fundos de Poupança-Reforma - Art. 21º do EBF",
        "Outros rendimentos derivados da aplicação de capitais",
    };
    Quadro q;
    q.number = QStringLiteral("4");
    q.title = QStringLiteral("Rendimentos Englobados");
    q.section = section::CapitalIncome;
    int box = 5;
    for (const char *caption : captions)
        q.rows.push_back(EBox(box++, caption, true));
    q.controlSum.box = QStringLiteral("29");
    q.controlSum.caption = QStringLiteral("TOTAL (05 + 06 + ... + 28)");
    q.controlSum.key = keys::capital::IncomeTotal;
    q.controlSum.control = QStringLiteral("E29");
    return q;
}

Quadro AnnexEDeductionsQuadro()
{
    Quadro q;
    q.number = QStringLiteral("6");
    q.title = QStringLiteral("Deduções à Colecta");
    q.section = section::CapitalIncome;
    q.rows = {EBox(38, "Retenções na Fonte", true), EBox(39, "Crédito de Imposto", true)};
    q.controlSum.box = QStringLiteral("40");
    q.controlSum.caption = QStringLiteral("Total");
    q.controlSum.key = keys::capital::DeductionsTotal;
    q.controlSum.control = QStringLiteral("E40");
    return q;
}

LineTable AnnexESharesTable()
{
    LineTable t;
    t.number = QStringLiteral("5");
    t.title = QStringLiteral("Rendimentos de Acções");
    t.intro = QStringLiteral("Se auferiu rendimentos de acções, indique, por titular, o seu montante :");
    t.section = section::CapitalIncome;
    t.lines = NumberedLines(30, 4);
    t.labelColumn = 1;
    LineColumn holder = ChoiceColumn(QString(), QStringLiteral("Q5Suj%i"), QStringLiteral("cbQ5Suj%i"), AnnexEHolders());
    holder.defaultValue = -1;
    holder.dataRule = DataRule::Ignore;
    t.columns = {holder, AmountColumn(QString(), QStringLiteral("%n"), QStringLiteral("E%n"))};
    return t;
}

std::vector<FieldSpec> AnnexEOptionFields()
{
    const QString s = section::CapitalIncome;
    return {FieldSpec(QStringLiteral("chkEngloba"), s, QStringLiteral("Engloba"), EntryType::Bool, QChar(), 0, DataRule::Ignore),
            FieldSpec(QStringLiteral("chkDocs"), s, QStringLiteral("Docs"), EntryType::Bool, QChar(), 0, DataRule::Ignore)};
}

QStringList AnnexEHolders()
{
    return {QStringLiteral("Sujeito A"), QStringLiteral("Sujeito B"), QStringLiteral("Dependente 1"), QStringLiteral("Dependente 2"),
            QStringLiteral("Dependente 3")};
}

FlagSpec AnnexEFlag()
{
    return FlagSpec(section::CapitalIncome, QStringLiteral("Dados"), {}, [](const std::map<QString, QVariant> &values) {
        for (const auto &[control, value] : values) {
            if (!control.startsWith(QLatin1Char('E')))
                continue;
            bool number = false;
            const int box = control.mid(1).toInt(&number);
            if (number && ((box >= 5 && box <= 33) || (box >= 38 && box <= 40)) && Round2(value.toDouble()) != 0.0)
                return true;
        }
        return false;
    });
}

AnnexEOptions AnnexEOptionsLoaded(bool aggregate, bool documents)
{
    AnnexEOptions o;
    o.aggregate = o.documents = o.documentsEnabled = aggregate && documents;
    return o;
}

} // namespace tav
