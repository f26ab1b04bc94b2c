// Annex G front (quadros 4 to 7) and back (quadros 8 to 11 and the date), laid out as the 2001 form 1784.

#include "AnnexGHJPrinters.h"

#include "AnnexPageHeader.h"
#include "AnnexPrintRules.h"
#include "document/DocumentNames.h"
#include "document/IniFile.h"
#include "text/Helpers.h"

namespace tav::report {

namespace {

const QString G = section::AnnexG;

// The columns of the rows of quadros 4, 6 and 8: row number, identification, realisation date and value,
// acquisition date and value, expenses.
struct AssetColumns {
    double number = 0, id = 7, idWidth = 56, realisationDate = 65, realisationValue = 94, acquisitionDate = 117,
           acquisitionValue = 146, expenses = 170;
};
constexpr AssetColumns Columns;
constexpr double RowPitch = 5.2;

void DrawAssetHeadings(LayoutTable &t, double y, bool expenses = true)
{
    t.caption(QRectF(Columns.id, y, Columns.idWidth, 6), QStringLiteral("Identificação do Bem"), 6, Align::Center, true);
    t.caption(QRectF(Columns.realisationDate, y, 48, 3), QStringLiteral("REALIZAÇÃO"), 6, Align::Center, true);
    t.caption(QRectF(Columns.acquisitionDate, y, 48, 3), QStringLiteral("AQUISIÇÃO"), 6, Align::Center, true);
    for (double x : {Columns.realisationDate, Columns.acquisitionDate}) {
        t.caption(QRectF(x, y + 3, AnnexDateWidth, 3), QStringLiteral("Ano        Mês   Dia"), 5, Align::Center);
        t.caption(QRectF(x + AnnexDateWidth + 2, y + 3, AnnexAmountWidth, 3), QStringLiteral("Valor"), 5.5, Align::Center);
    }
    if (expenses)
        t.caption(QRectF(Columns.expenses, y, AnnexAmountWidth + 4, 6), QStringLiteral("Despesas e Encargos"), 5.5, Align::Center, true);
    t.rule(0, y + 6.3, 196, y + 6.3, 0.15);
}

// One row of assets sold: identification, realisation and acquisition dates and values, and expenses, each
// with its keys (an empty key: the column is not on this quadro).
struct AssetKeys {
    QString element; // the suffix of the elements' names: the box number
    QString id, realisationDate, realisationValue, acquisitionDate, acquisitionValue, expenses;
};

void AssetRow(LayoutTable &t, const QString &boxNumber, double y, const AssetKeys &k)
{
    DrawBoxNumber(t, Columns.number, y, boxNumber);
    t.text(QStringLiteral("ID") + k.element, Columns.id, y, Columns.idWidth, SectionText(G, k.id)).source = k.id;
    if (!k.realisationDate.isEmpty())
        AnnexDateBoxes(t, QStringLiteral("DR"), k.element, Columns.realisationDate, y, SectionDayCount(G, k.realisationDate), k.realisationDate);
    AnnexAmount(t, QStringLiteral("VR") + k.element, Columns.realisationValue, y, SectionAmount(G, k.realisationValue), false, AnnexAmountStep).source =
        k.realisationValue;
    if (!k.acquisitionDate.isEmpty())
        AnnexDateBoxes(t, QStringLiteral("DA"), k.element, Columns.acquisitionDate, y, SectionDayCount(G, k.acquisitionDate), k.acquisitionDate);
    AnnexAmount(t, QStringLiteral("VA") + k.element, Columns.acquisitionValue, y, SectionAmount(G, k.acquisitionValue), false, AnnexAmountStep).source =
        k.acquisitionValue;
    if (!k.expenses.isEmpty())
        AnnexAmount(t, QStringLiteral("DE") + k.element, Columns.expenses, y, SectionAmount(G, k.expenses), false, AnnexAmountStep).source = k.expenses;
}

// The totals row of a quadro: its box number and the sums of its columns.
void TotalsRow(LayoutTable &t, const QString &boxNumber, double y, const QString &realisation, const QString &acquisition,
               const QString &expenses, const std::array<double, 3> &x = {Columns.realisationValue, Columns.acquisitionValue, Columns.expenses})
{
    t.caption(QRectF(Columns.id, y, Columns.idWidth, LabelHeight(10)), QStringLiteral("TOTAIS"), 6.5, Align::Right, true);
    DrawBoxNumber(t, Columns.id + Columns.idWidth + 1, y, boxNumber);
    AnnexAmount(t, realisation, x[0], y, SectionAmount(G, realisation), false, AnnexAmountStep).source = realisation;
    AnnexAmount(t, acquisition, x[1], y, SectionAmount(G, acquisition), false, AnnexAmountStep).source = acquisition;
    if (!expenses.isEmpty())
        AnnexAmount(t, expenses, x[2], y, SectionAmount(G, expenses), false, AnnexAmountStep).source = expenses;
}

// Quadros 4 and 6: rows of real estate or intellectual property, their dates by box number.
void PropertyRows(LayoutTable &t, int first, int last, double y)
{
    for (int n = first; n <= last; ++n, y += RowPitch) {
        const QString b = QString::number(n);
        AssetRow(t, PadLeft(b, 2, QLatin1Char('0')), y,
                 {b, QStringLiteral("ID") + b, QStringLiteral("DR") + b, QStringLiteral("VR") + b, QStringLiteral("DA") + b,
                  QStringLiteral("VA") + b, QStringLiteral("DE") + b});
    }
}

LayoutTable BuildFront()
{
    LayoutTable t(QStringLiteral("Visualizar impressão: Anexo G - Frente"), AnnexLayoutMargin());
    DrawAnnexHeading(t, QStringLiteral("G"), QStringLiteral("MAIS-VALIAS E OUTROS INCREMENTOS PATRIMONIAIS"), QStringLiteral("1784"),
                     QStringLiteral("Frente"));
    AddStandardAnnexHeader(t, TaxOfficeRule::OfficeAndParishWhenGiven);

    // Quadro 4: real estate rights, rows 05 to 12 and the totals (13).
    DrawQuadro(t, QStringLiteral("4"),
               QStringLiteral("ALIENAÇÃO ONEROSA DE DIREITOS REAIS SOBRE BENS IMÓVEIS E AFECTAÇÃO DE QUAISQUER BENS A ACTIVIDADE "
                              "EMPRESARIAL E PROFISSIONAL - Art.10º, nº1 a)"),
               QRectF(0, 39, 196, 60));
    DrawAssetHeadings(t, 43.2);
    PropertyRows(t, 5, 12, 50.5);
    TotalsRow(t, QStringLiteral("13"), 92.5, QStringLiteral("VRTQ4"), QStringLiteral("VATQ4"), QStringLiteral("DETQ4"));

    // Quadro 5: two reinvestment blocks, the second's boxes the first's plus 8.
    DrawQuadro(t, QStringLiteral("5"), QStringLiteral("REINVESTIMENTO DO VALOR DE REALIZAÇÃO DE IMÓVEL DESTINADO A HABITAÇÃO PRÓPRIA E PERMANENTE"),
               QRectF(0, 101, 196, 44));
    t.rule(98, 105, 98, 145, 0.15);
    const char *reinvested[] = {"Valor de realização que pretende reinvestir", "Valor reinvestido nos 12 meses anteriores",
                                "Valor reinvestido no ano da alienação", "Valor reinvestido no primeiro ano seguinte",
                                "Valor reinvestido no segundo ano seguinte"};
    for (int block = 0; block < 2; ++block) {
        const double x = block * 98.0;
        const int base = 14 + 8 * block;
        const double y = 106.5;
        t.caption(QRectF(x + 1, y, 22, LabelHeight(10)), QStringLiteral("Ano da alienação"), 5.5, Align::Right);
        DrawBoxNumber(t, x + 23.5, y, QString::number(base));
        t.digits(QString::number(base), x + 29, y, 3.4, 4, [key = QString::number(base)](const PageSource &s) {
            const int year = s.document->readInteger(G, key);
            return year == 0 ? QString() : PadLeft(QString::number(year), 4, QLatin1Char(' '));
        }).source = QString::number(base);
        t.caption(QRectF(x + 44, y, 16, LabelHeight(10)), QStringLiteral("Campos Q4"), 5.5, Align::Right);
        for (int i = 0; i < 2; ++i) {
            const QString key = QString::number(base + 1 + i);
            DrawBoxNumber(t, x + 61 + i * 17, y, key);
            t.digits(key, x + 67 + i * 17, y, 3.4, 2, SectionText(G, key)).source = key;
        }
        for (int i = 0; i < 5; ++i) {
            const QString key = QString::number(base + 3 + i);
            const double rowY = y + 7 + i * 6.2;
            t.caption(QRectF(x + 1, rowY, 64, LabelHeight(10)), QString::fromUtf8(reinvested[i]), 5.5);
            DrawBoxNumber(t, x + 66, rowY, key);
            AnnexAmount(t, key, x + 73, rowY, SectionAmount(G, key), true, AnnexAmountStep).source = key;
        }
    }

    // Quadro 6: intellectual property, rows 30 to 32 and the totals (33).
    DrawQuadro(t, QStringLiteral("6"), QStringLiteral("ALIENAÇÃO ONEROSA DE PROPRIEDADE INTELECTUAL - Art.10º, nº1 c)"), QRectF(0, 147, 196, 34));
    DrawAssetHeadings(t, 151.2);
    PropertyRows(t, 30, 32, 158.5);
    TotalsRow(t, QStringLiteral("33"), 175.0, QStringLiteral("VRTQ6"), QStringLiteral("VATQ6"), QStringLiteral("DETQ6"));

    // Quadro 7: contractual positions, rows 34 to 37 and the totals (38).
    DrawQuadro(t, QStringLiteral("7"),
               QStringLiteral("CESSÃO ONEROSA DE POSIÇÕES CONTRATUAIS OU OUTROS DIREITOS RELATIVOS A BENS IMÓVEIS - Art.10º, nº1 d)"),
               QRectF(0, 183, 196, 40));
    t.caption(QRectF(Columns.id, 187.2, 90, 6), QStringLiteral("Identificação do contrato"), 6, Align::Center, true);
    t.caption(QRectF(Columns.acquisitionDate, 187.2, 42, 6), QStringLiteral("Valor de realização do direito"), 5.5, Align::Center, true);
    t.caption(QRectF(Columns.acquisitionValue + 8, 187.2, 42, 6), QStringLiteral("Valor de aquisição do direito"), 5.5, Align::Center, true);
    t.rule(0, 193.5, 196, 193.5, 0.15);
    const double contractValues[] = {Columns.acquisitionDate + 11, Columns.acquisitionValue + 19};
    double y = 195;
    for (int n = 34; n <= 37; ++n, y += RowPitch) {
        const QString b = QString::number(n);
        DrawBoxNumber(t, Columns.number, y, b);
        t.text(QStringLiteral("ID") + b, Columns.id, y, 100, SectionText(G, QStringLiteral("ID") + b)).source = QStringLiteral("ID") + b;
        AnnexAmount(t, QStringLiteral("VR") + b, contractValues[0], y, SectionAmount(G, QStringLiteral("VR") + b), false, AnnexAmountStep).source =
            QStringLiteral("VR") + b;
        AnnexAmount(t, QStringLiteral("VA") + b, contractValues[1], y, SectionAmount(G, QStringLiteral("VA") + b), false, AnnexAmountStep).source =
            QStringLiteral("VA") + b;
    }
    TotalsRow(t, QStringLiteral("38"), 216.5, QStringLiteral("VRTQ7"), QStringLiteral("VATQ7"), QString(),
              {contractValues[0], contractValues[1], 0});
    return t;
}

LayoutTable BuildBack()
{
    LayoutTable t(QStringLiteral("Visualizar impressão: Anexo G - Verso"), AnnexLayoutMargin());
    t.caption(QRectF(0, 0, 80, 4), QStringLiteral("ANEXO G - VERSO"), 8, Align::Left, true, QColor(), QColor(0, 102, 153));

    // Quadro 8: shares and other securities, rows 39 to 56 (form rows 1 to 18) and the totals (57).
    DrawQuadro(t, QStringLiteral("8"), QStringLiteral("ALIENAÇÃO ONEROSA DE PARTES SOCIAIS E OUTROS VALORES MOBILIÁRIOS - Art.10º, nº1 b)"),
               QRectF(0, 6, 196, 128));
    DrawAssetHeadings(t, 10.2);
    double y = 17.5;
    for (int n = 39; n <= 56; ++n, y += 5.0) {
        const QString b = QString::number(n);
        AssetRow(t, b, y,
                 {b, QStringLiteral("IDBem") + b, QStringLiteral("RealData") + b, QStringLiteral("RealValor") + b, QStringLiteral("AqData") + b,
                  QStringLiteral("AqValor") + b, QStringLiteral("DepEnc") + b});
    }
    TotalsRow(t, QStringLiteral("57"), 108.5, QStringLiteral("RealValorTotal"), QStringLiteral("AqValorTotal"), QStringLiteral("DepEncTotal"));
    const struct {
        QString question, yes, no, key;
        double y;
    } questions[] = {
        {QStringLiteral("Opção pelo Englobamento nos termos do nº4 do art.21º do CIRS ?"), QStringLiteral("S1"), QStringLiteral("N2"),
         QStringLiteral("Englob"), 116.5},
        {QStringLiteral("Houve alienação onerosa de acções detidas durante mais de 12 meses ? (Se sim, preencha o Anexo G1)"),
         QStringLiteral("S3"), QStringLiteral("N4"), QStringLiteral("Accoes"), 124.5},
    };
    for (const auto &q : questions) {
        t.caption(QRectF(2, q.y, 135, LabelHeight(10)), q.question, 6);
        t.caption(QRectF(140, q.y, 12, LabelHeight(10)), QStringLiteral("Sim ") + q.yes.right(1), 6, Align::Right);
        t.caption(QRectF(166, q.y, 12, LabelHeight(10)), QStringLiteral("Não ") + q.no.right(1), 6, Align::Right);
        t.mark(q.yes, 153, q.y, [key = q.key](const PageSource &s) { return s.document->readBool(G, key); }).source = q.key;
        t.mark(q.no, 179, q.y, [key = q.key](const PageSource &s) { return !s.document->readBool(G, key); }).source = q.key;
    }

    // Quadro 9: derivatives (58 to 62, two with a description) and the totals (63).
    DrawQuadro(t, QStringLiteral("9"), QStringLiteral("OPERAÇÕES RELATIVAS A INSTRUMENTOS FINANCEIROS DERIVADOS - Art. 10º, nº 1 e)"),
               QRectF(0, 136, 196, 40));
    const char *derivatives[] = {"Contratos de futuros e opções celebrados em Bolsa de Valores - Art. 62º, nº 1, do EBF",
                                 "Contratos de futuros e opções celebrados em Bolsa de Valores - Art. 62º, nº 2, do EBF",
                                 "Outros contratos de futuros e opções", "", ""};
    y = 141.5;
    for (int i = 0; i < 6; ++i, y += 5.4) {
        const QString key = QString::number(58 + i);
        if (i < 5 && *derivatives[i])
            t.caption(QRectF(2, y, 150, LabelHeight(10)), QString::fromUtf8(derivatives[i]), 6);
        else if (i < 5)
            t.text(key + QStringLiteral("_Desc"), 2, y, 150, SectionText(G, key + QStringLiteral("_Desc"))).source = key + QStringLiteral("_Desc");
        else
            t.caption(QRectF(2, y, 150, LabelHeight(10)), QStringLiteral("TOTAIS"), 6.5, Align::Right, true);
        DrawBoxNumber(t, 158, y, key);
        AnnexAmount(t, key, 165, y, SectionAmount(G, key), false, AnnexAmountStep).source = key;
    }

    // Quadros 10 (other increases, 64 to 66 and the totals 67) and 11 (investor clubs, 68 to 70).
    DrawQuadro(t, QStringLiteral("10"), QStringLiteral("OUTROS INCREMENTOS PATRIMONIAIS"), QRectF(0, 178, 196, 27));
    const char *increases[] = {"Indemnizações que visem a reparação de danos emergentes não comprovados e de lucros cessantes",
                               "Importâncias auferidas em virtude da assunção de obrigações de não concorrência",
                               "Acréscimos patrimoniais não justificados - Art. 87º, 88º ou 89º-A da Lei Geral Tributária", "TOTAIS"};
    y = 183;
    for (int i = 0; i < 4; ++i, y += 5.4) {
        const QString key = QString::number(64 + i);
        t.caption(QRectF(2, y, 150, LabelHeight(10)), QString::fromUtf8(increases[i]), i == 3 ? 6.5 : 6, i == 3 ? Align::Right : Align::Left,
                  i == 3);
        DrawBoxNumber(t, 158, y, key);
        AnnexAmount(t, key, 165, y, SectionAmount(G, key), false, AnnexAmountStep).source = key;
    }
    DrawQuadro(t, QStringLiteral("11"), QStringLiteral("PARTICIPAÇÃO EM CLUBES DE INVESTIDORES - Art.32º do EBF"), QRectF(0, 207, 196, 20));
    t.caption(QRectF(10, 211.5, 110, 3), QStringLiteral("ENGLOBAMENTO"), 6, Align::Center, true);
    t.caption(QRectF(130, 211.5, 60, 3), QStringLiteral("IRS IMPUTÁVEL"), 6, Align::Center, true);
    const struct {
        int key;
        QString caption;
        double x;
    } clubs[] = {{68, QStringLiteral("Mais-Valias"), 10}, {70, QStringLiteral("Menos-Valias"), 65}, {69, QString(), 140}};
    for (const auto &c : clubs) {
        const QString key = QString::number(c.key);
        if (!c.caption.isEmpty())
            t.caption(QRectF(c.x, 219, 18, LabelHeight(10)), c.caption, 5.5, Align::Right);
        DrawBoxNumber(t, c.x + 19, 219, key);
        AnnexAmount(t, key, c.x + 26, 219, SectionAmount(G, key), false, AnnexAmountStep).source = key;
    }

    AddAnnexSignature(t, QStringLiteral("12"), 230);
    return t;
}

} // namespace

const LayoutTable &AnnexGFrontLayout()
{
    static const LayoutTable table = BuildFront();
    return table;
}

const LayoutTable &AnnexGBackLayout()
{
    static const LayoutTable table = BuildBack();
    return table;
}

} // namespace tav::report
