// Annex H front (quadros 5, 6, 7, 9 and 12) and back (quadros 4, 8, 10, 11 and the date), laid out as the 2001
// form 1777.

#include "AnnexGHJPrinters.h"

#include "AnnexPageHeader.h"
#include "AnnexPrintRules.h"
#include "annex/AnnexHFields.h"
#include "document/DocumentNames.h"
#include "document/IniFile.h"
#include "text/Helpers.h"
#include "text/Rounding.h"

namespace tav::report {

namespace {

const QString H = section::AnnexH;
constexpr double NifPitch = 4.0;

TextRule HolderBoxes(const QString &key)
{
    return [key](const PageSource &s) {
        const QString holder = s.document->readString(H, key).trimmed();
        return holder.isEmpty() ? QString() : HolderNifText(holder);
    };
}

// A holder line: the holder's nine boxes at x and the amount at amountX.
void HolderLine(LayoutTable &t, const QString &tit, const QString &val, double x, double amountX, double y)
{
    t.digits(tit, x, y, NifPitch, 9, HolderBoxes(tit)).source = tit;
    AnnexAmount(t, val, amountX, y, SectionAmount(H, val), false, AnnexAmountStep).source = val;
}

// Benefit rows of two holder lines each, numbered from firstRow: the row's box number, its code, category and
// benefit, then each line's holder and amount ("<row>Tit<l>", "<row>Val<l>").
struct Benefit {
    const char *category;
    const char *text;
};
void BenefitRows(LayoutTable &t, int firstRow, const std::vector<Benefit> &benefits, double top)
{
    for (int row = 0; row < int(benefits.size()); ++row) {
        const QString n = QString::number(firstRow + row);
        for (int line = 1; line <= 2; ++line) {
            const double y = top + (row * 2 + line - 1) * 5.0;
            if (line == 1) {
                DrawBoxNumber(t, 2, y, n, 8);
                t.caption(QRectF(11, y, 5, LabelHeight(10)), QStringLiteral("0%1").arg(row + 1), 6, Align::Center);
                t.caption(QRectF(18, y, 10, LabelHeight(10)), QString::fromLatin1(benefits[size_t(row)].category), 6, Align::Center, true);
                t.caption(QRectF(29, y - 0.2, 50, 2 * LabelHeight(10)), QString::fromUtf8(benefits[size_t(row)].text), 4.5);
            }
            const QString l = QString::number(line);
            HolderLine(t, n + QStringLiteral("Tit") + l, n + QStringLiteral("Val") + l, 80, 150, y);
        }
    }
}

void ControlSumRow(LayoutTable &t, const QString &caption, const QString &box, const QString &key, double x, double y)
{
    t.caption(QRectF(x - 100, y, 86, LabelHeight(10)), caption, 6, Align::Right, true);
    DrawBoxNumber(t, x - 13, y, box, 6);
    AnnexAmount(t, key, x, y, SectionAmount(H, key), false, AnnexAmountStep).source = key;
}

void HolderHeadings(LayoutTable &t, double y, const QString &amountCaption)
{
    t.caption(QRectF(2, y, 14, 3), QStringLiteral("Código"), 5.5, Align::Center, true);
    t.caption(QRectF(18, y, 10, 3), QStringLiteral("Cat."), 5.5, Align::Center, true);
    t.caption(QRectF(80, y, 9 * NifPitch, 3), QStringLiteral("Titular do Rendimento (NFC)"), 5.5, Align::Center, true);
    t.caption(QRectF(150, y, 36, 3), amountCaption, 5.5, Align::Center, true);
}

LayoutTable BuildFront()
{
    LayoutTable t(QStringLiteral("Visualizar impressão: Anexo H - Frente"), AnnexLayoutMargin());
    DrawAnnexHeading(t, QStringLiteral("H"), QStringLiteral("BENEFÍCIOS FISCAIS"), QStringLiteral("1777"), QStringLiteral("Frente"));
    AddStandardAnnexHeader(t, TaxOfficeRule::OfficeDashParish);

    // Quadro 5: the first two holders with a positive value and the sum of the two (box 006).
    DrawQuadro(t, QStringLiteral("5"), QStringLiteral("RENDIMENTOS ISENTOS PARCIALMENTE"), QRectF(0, 39, 196, 25));
    HolderHeadings(t, 43.5, QStringLiteral("Montante Rend. Isento"));
    t.caption(QRectF(22, 48, 56, 8), QStringLiteral("Rendimentos da propriedade literária, artística e científica - Art. 56º do EBF."), 5);
    for (int line = 1; line <= 2; ++line) {
        const double y = 47.5 + (line - 1) * 5.2;
        if (line == 1) {
            DrawBoxNumber(t, 2, y, QStringLiteral("501"), 8);
            t.caption(QRectF(11, y, 5, LabelHeight(10)), QStringLiteral("01"), 6, Align::Center);
            t.caption(QRectF(18, y, 10, LabelHeight(10)), QStringLiteral("B"), 6, Align::Center, true);
        }
        const QString l = QString::number(line);
        t.digits(QStringLiteral("501NIF") + l, 80, y, NifPitch, 9, [line](const PageSource &s) {
            const auto holders = PartlyExemptHolders(*s.document);
            return line <= int(holders.size()) ? holders[size_t(line - 1)].nif : QString();
        }).source = QStringLiteral("501Tit1..501Tit5");
        AnnexAmount(t, QStringLiteral("501Val") + l, 150, y, [line](const PageSource &s) -> std::optional<double> {
            const auto holders = PartlyExemptHolders(*s.document);
            return line <= int(holders.size()) ? holders[size_t(line - 1)].value : 0.0;
        }, false, AnnexAmountStep).source = QStringLiteral("501Val1..501Val5");
    }
    t.caption(QRectF(50, 58, 86, LabelHeight(10)), QStringLiteral("SOMA DE CONTROLO (501)"), 6, Align::Right, true);
    DrawBoxNumber(t, 137, 58, QStringLiteral("006"), 6);
    AnnexAmount(t, QStringLiteral("501Soma"), 150, 58, [](const PageSource &s) -> std::optional<double> {
        double sum = 0;
        for (const PartlyExemptHolder &h : PartlyExemptHolders(*s.document))
            sum += h.value;
        return Round2(sum);
    }, false, AnnexAmountStep).source = QStringLiteral("5_Total");

    // Quadro 6: sportsmen, rows 601 and 602 of two holder lines each, and the control sum (box 007).
    DrawQuadro(t, QStringLiteral("6"), QStringLiteral("RENDIMENTOS DA ACTIVIDADE PROFISSIONAL OU AMADORA DE AGENTES DESPORTIVOS"),
               QRectF(0, 66, 196, 35));
    HolderHeadings(t, 70.5, QStringLiteral("Montante do Rendimento"));
    BenefitRows(t, 601, {{"A", "Tributação Autónoma"}, {"B", "Tributação Autónoma"}}, 74.5);
    ControlSumRow(t, QStringLiteral("SOMA DE CONTROLO (602 + 604)"), QStringLiteral("007"), QStringLiteral("6_Total"), 150, 95);

    // Quadro 7: deductions from the tax, eighteen lines in two columns of nine, and the control sum (box 008).
    DrawQuadro(t, QStringLiteral("7"), QStringLiteral("DEDUÇÕES À COLECTA"), QRectF(0, 103, 196, 62));
    for (int column = 0; column < 2; ++column) {
        const double x = column * 98.0;
        t.caption(QRectF(x + 7, 107.5, 11, 3), QStringLiteral("CÓD"), 5.5, Align::Center, true);
        t.caption(QRectF(x + 20, 107.5, 9 * 3.7, 3), QStringLiteral("NFC"), 5.5, Align::Center, true);
        t.caption(QRectF(x + 54, 107.5, 40, 3), QStringLiteral("Importância aplicada"), 5.5, Align::Center, true);
        for (int i = 0; i < 9; ++i) {
            const int line = column * 9 + i + 1;
            const QString n = QString::number(line);
            const double y = 111.5 + i * 5.2;
            DrawBoxNumber(t, x + 1, y, PadLeft(n, 2, QLatin1Char('0')));
            t.digits(n + QStringLiteral("Cod"), x + 7.5, y, 3.4, 3, SectionText(H, n + QStringLiteral("Cod"))).source = n + QStringLiteral("Cod");
            t.digits(n + QStringLiteral("Tit"), x + 20, y, 3.7, 9, HolderBoxes(n + QStringLiteral("Tit"))).source = n + QStringLiteral("Tit");
            AnnexAmount(t, n + QStringLiteral("Val"), x + 62, y, SectionAmount(H, n + QStringLiteral("Val")), false, AnnexAmountStep).source = n + QStringLiteral("Val");
        }
    }
    ControlSumRow(t, QStringLiteral("SOMA DE CONTROLO (1 + 2 + ... + 18)"), QStringLiteral("008"), QStringLiteral("7_Total"), 160, 159);

    // Quadro 9: the transitional deductions from taxable income, rows 801 to 804 and the control sum (box 010).
    DrawQuadro(t, QStringLiteral("9"), QStringLiteral("DEDUÇÕES AO RENDIMENTO COLECTÁVEL (REGIME DE TRANSIÇÃO)"), QRectF(0, 167, 196, 37));
    t.caption(QRectF(12, 171.5, 40, 3), QStringLiteral("Impostos abolidos"), 5.5, Align::Left, true);
    t.caption(QRectF(50, 171.5, 55, 3), QStringLiteral("Normativo Legal"), 5.5, Align::Center, true);
    t.caption(QRectF(107, 171.5, 24, 3), QStringLiteral("Rend. Líquido Desagravado"), 5, Align::Center, true);
    t.caption(QRectF(134, 171.5, 24, 3), QStringLiteral("Benefício Fiscal"), 5, Align::Center, true);
    t.caption(QRectF(160, 171.5, 34, 3), QStringLiteral("Categorias de IRS"), 5, Align::Center, true);
    const char *taxes[] = {"Contribuição Industrial", "Imposto Ind. Agrícola", "Contribuição Predial", "Imposto de Capitais"};
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(801 + i);
        const double y = 175.5 + i * 5.2;
        DrawBoxNumber(t, 1, y, n, 8);
        t.caption(QRectF(10, y, 40, LabelHeight(10)), QStringLiteral("0%1 ").arg(i + 1) + QString::fromUtf8(taxes[i]), 5.5);
        t.text(n + QStringLiteral("Norm"), 50, y, 55, SectionText(H, n + QStringLiteral("Norm")), Align::Left, 8).source = n + QStringLiteral("Norm");
        AnnexAmount(t, n + QStringLiteral("Rend"), 109, y, SectionAmount(H, n + QStringLiteral("Rend")), false, AnnexAmountStep).source = n + QStringLiteral("Rend");
        AnnexAmount(t, n + QStringLiteral("Benef"), 136, y, SectionAmount(H, n + QStringLiteral("Benef")), false, AnnexAmountStep).source = n + QStringLiteral("Benef");
        t.text(n + QStringLiteral("CatIRS"), 162, y, 30, SectionText(H, n + QStringLiteral("CatIRS")), Align::Center).source = n + QStringLiteral("CatIRS");
    }
    ControlSumRow(t, QStringLiteral("SOMA DE CONTROLO (801 + 802 + 803 + 804)"), QStringLiteral("010"), QStringLiteral("8_Benef_Tot"), 136, 197.5);

    // Quadro 12: signs of wealth.
    DrawQuadro(t, QStringLiteral("12"), QStringLiteral("MANIFESTAÇÕES DE FORTUNA (Artº 89º A DA LEI GERAL TRIBUTÁRIA)"), QRectF(0, 206, 196, 41));
    t.caption(QRectF(2, 211, 165, LabelHeight(10)),
              QStringLiteral("No ano da declaração ou nos 3 anos anteriores algum elemento do agregado familiar adquiriu ou fruiu de algum dos "
                             "seguintes bens ?"),
              5.5);
    t.caption(QRectF(170, 211, 10, LabelHeight(10)), QStringLiteral("Sim"), 6, Align::Right);
    t.mark(QStringLiteral("12_2"), 181, 211, [](const PageSource &s) { return s.document->readBool(H, QStringLiteral("12_2")); }).source =
        QStringLiteral("12_2");
    const char *wealth[] = {"Imóveis com valor de aquisição, no seu conjunto, igual ou superior a 249.398,94 EUR (Valor de Aquisição)",
                            "Automóveis ligeiros de passageiros de valor, no seu conjunto, igual ou superior a 49.879,79 EUR (Valor no ano de matrícula)",
                            "Motociclos de valor, no seu conjunto, igual ou superior a 9.975,96 EUR (Valor no ano de matrícula)",
                            "Barcos de recreio de valor, no seu conjunto, igual ou superior a 24.939,89 EUR (Valor no ano de registo)",
                            "Aeronaves de turismo (Valor no ano de registo)"};
    for (int i = 0; i < 5; ++i) {
        const QString key = QStringLiteral("12_%1").arg(i + 3);
        const double y = 217 + i * 5.6;
        DrawBoxNumber(t, 1, y, QString::number(i + 3));
        t.caption(QRectF(8, y, 140, LabelHeight(10)), QString::fromUtf8(wealth[i]), 5.5);
        AnnexAmount(t, key, 165, y, SectionAmount(H, key), false, AnnexAmountStep).source = key;
    }
    return t;
}

LayoutTable BuildBack()
{
    LayoutTable t(QStringLiteral("Visualizar impressão: Anexo H - Verso"), AnnexLayoutMargin());
    t.caption(QRectF(0, 0, 80, 4), QStringLiteral("ANEXO H - VERSO"), 8, Align::Left, true, QColor(), QColor(0, 102, 153));

    // Quadro 4: exempt income to be included, rows 401 to 408 of two holder lines each, and the control sum (005).
    DrawQuadro(t, QStringLiteral("4"), QStringLiteral("RENDIMENTOS ISENTOS SUJEITOS A ENGLOBAMENTO"), QRectF(0, 6, 196, 98));
    HolderHeadings(t, 10.5, QStringLiteral("Rend. Isento a Englobar"));
    BenefitRows(t, 401,
                {{"A", "Missões diplomáticas e consulares - Art. 42º, nº 1, a) EBF"},
                 {"A", "Organizações estrangeiras ou internacionais - Art. 42º, nº 1, b) EBF"},
                 {"B", "Infra-estruturas comuns NATO - Dec.-Lei nº 41561"},
                 {"A", "Regimes de segurança social - Art. 20º-A, nº 3, EBF"},
                 {"A", "Tripulantes de navios (R.I.N. Madeira) - Art. 41º, nº 8, EBF"},
                 {"A/B", "Acordos de cooperação - Art. 46º EBF"},
                 {"A", "Missões militares de paz ou humanitárias - Art. 42º-A"},
                 {"G", "Saldo positivo de valores mobiliários - nº2 do artº 10º CIRS"}},
                14.5);
    ControlSumRow(t, QStringLiteral("SOMA DE CONTROLO (401 + 402 + ... + 408)"), QStringLiteral("005"), QStringLiteral("4_Total"), 150, 96.5);

    // Quadro 8: abatements and deductions, 741 to 744.
    DrawQuadro(t, QStringLiteral("8"), QStringLiteral("ABATIMENTOS / DEDUÇÕES AO RENDIMENTO E À COLECTA"), QRectF(0, 106, 196, 28));
    const char *abatements[] = {"Rendas de contratos de arrendamento para habitação própria permanente do arrendatário (R.A.U., D.L. nº 321-B/90)",
                                "Importâncias dispendidas na aquisição ou construção de imóveis sem recurso ao crédito",
                                "Donativos concedidos ao Estado, Regiões Autónomas, autarquias, associações de municípios e de freguesias",
                                "Donativos concedidos a outras entidades"};
    for (int i = 0; i < 4; ++i) {
        const QString key = QString::number(741 + i);
        const double y = 111 + i * 5.4;
        t.caption(QRectF(2, y, 148, LabelHeight(10)), QString::fromUtf8(abatements[i]), 5.5);
        DrawBoxNumber(t, 151, y, key, 8);
        AnnexAmount(t, key, 165, y, SectionAmount(H, key), false, AnnexAmountStep).source = key;
    }

    // Quadro 10: the transitional investment credit, 901 to 906 in two activity columns, and the control sum (011).
    DrawQuadro(t, QStringLiteral("10"), QStringLiteral("DEDUÇÕES À COLECTA - CRÉDITO FISCAL AO INVESTIMENTO (REGIME DE TRANSIÇÃO)"),
               QRectF(0, 136, 196, 33));
    t.caption(QRectF(98, 140.5, 40, 3), QStringLiteral("Act. comerc/ind."), 5.5, Align::Center, true);
    t.caption(QRectF(150, 140.5, 40, 3), QStringLiteral("Act. agrícolas"), 5.5, Align::Center, true);
    const char *investments[] = {"Investimentos efectuados referidos no Art. 7º do Dec-Lei nº 215/89, de 1 de Julho.",
                                 "Imobilizações em curso a que se refere o Art. 8º do Dec-Lei nº 215/89, de 1 de Julho.",
                                 "Investimentos relevantes para o PCEDED - Duplo crédito fiscal"};
    for (int i = 0; i < 3; ++i) {
        const double y = 144.5 + i * 5.4;
        t.caption(QRectF(2, y, 92, LabelHeight(10)), QString::fromUtf8(investments[i]), 5);
        for (int activity = 0; activity < 2; ++activity) {
            const int code = i * 2 + activity + 1;
            const QString key = QStringLiteral("%1Val").arg(900 + code);
            const double x = activity == 0 ? 105 : 157;
            DrawBoxNumber(t, x - 7, y, QStringLiteral("0%1").arg(code));
            AnnexAmount(t, key, x, y, SectionAmount(H, key), false, AnnexAmountStep).source = key;
        }
    }
    ControlSumRow(t, QStringLiteral("SOMA DE CONTROLO (01 + 02 + ... + 06)"), QStringLiteral("011"), QStringLiteral("9_Total"), 157, 161.5);

    // Quadro 11: additions, lines 01 to 09 to the income (B twins, 01 to 08) and to the tax, with their sums (012).
    DrawQuadro(t, QStringLiteral("11"), QStringLiteral("ACRÉSCIMOS"), QRectF(0, 171, 196, 60));
    t.caption(QRectF(128, 175.5, 24, 3), QStringLiteral("Ao rendimento"), 5.5, Align::Center, true);
    t.caption(QRectF(163, 175.5, 24, 3), QStringLiteral("À colecta"), 5.5, Align::Center, true);
    const char *additions[] = {"Pagamento por empresas de seguros fora das condições da alínea a) do nº1 do Art. 86º do CIRS",
                               "Atribuição de rendimentos ou reembolso de certificados ou PPR, PPE, PPR/E.",
                               "Levantamento antecipado do valor capitalizado de Planos de poupança em acções",
                               "Incumprimento das condições para subscrição dos planos de poupança em acções",
                               "Utilização de saldos de CPH para fins não previstos ou antes de decorrido o prazo",
                               "Reembolso ou utilização para fins não previstos das importâncias entregues às cooperativas de habitação",
                               "Inobservância das condições previstas no nº4, Art. 17º-Estatuto Fiscal Cooperativo",
                               "Utilização de saldos de CPC para fins não previstos ou antes de decorrido o prazo",
                               "Incumprimento do disposto na alínea b) do artº 4º do D.L.R. nº 5/2000/M de 28/02"};
    for (int i = 0; i < 9; ++i) {
        const QString key = QString::number(751 + i);
        const double y = 179.5 + i * 5.0;
        DrawBoxNumber(t, 1, y, QStringLiteral("0%1").arg(i + 1));
        t.caption(QRectF(8, y, 118, LabelHeight(10)), QString::fromUtf8(additions[i]), 5);
        if (i < 8)
            AnnexAmount(t, key + QLatin1Char('B'), 130, y, SectionAmount(H, key + QLatin1Char('B')), false, AnnexAmountStep).source = key + QLatin1Char('B');
        AnnexAmount(t, key, 165, y, SectionAmount(H, key), false, AnnexAmountStep).source = key;
    }
    t.caption(QRectF(8, 225, 108, LabelHeight(10)), QStringLiteral("SOMA DE CONTROLO (01 + 02 + ... + 09)"), 6, Align::Right, true);
    DrawBoxNumber(t, 118, 225, QStringLiteral("012"), 6);
    AnnexAmount(t, QStringLiteral("7A_TotalB"), 130, 225, SectionAmount(H, QStringLiteral("7A_TotalB")), false, AnnexAmountStep).source = QStringLiteral("7A_TotalB");
    AnnexAmount(t, QStringLiteral("7A_Total"), 165, 225, SectionAmount(H, QStringLiteral("7A_Total")), false, AnnexAmountStep).source = QStringLiteral("7A_Total");

    AddAnnexSignature(t, QStringLiteral("13"), 234);
    return t;
}

} // namespace

std::vector<PartlyExemptHolder> PartlyExemptHolders(const IniFile &document)
{
    std::vector<PartlyExemptHolder> holders;
    for (int i = 1; i <= 5 && holders.size() < 2; ++i) {
        const double value = document.readAmount(H, QStringLiteral("501Val%1").arg(i));
        if (value > 0)
            holders.push_back({HolderNifText(document.readString(H, QStringLiteral("501Tit%1").arg(i)).trimmed()), value});
    }
    return holders;
}

const LayoutTable &AnnexHFrontLayout()
{
    static const LayoutTable table = BuildFront();
    return table;
}

const LayoutTable &AnnexHBackLayout()
{
    static const LayoutTable table = BuildBack();
    return table;
}

} // namespace tav::report
