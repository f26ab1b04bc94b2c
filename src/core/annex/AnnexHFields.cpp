/*
 * Builds the Annex H quadro tables and the quadro 7 line table, and keeps the document's holder
 * and benefit keys consistent. A holder is shown as "<subject letter>-<number>", built from the
 * household's NFC_ keys. HolderChoices supplies the holder boxes and the quadro 7 holder column,
 * and both store the holder as that text. Quadro 7 lines can be read with ReadBenefitLines,
 * checked with FindIncompleteBenefitLine, merged with ConsolidateBenefitLines and stored with
 * WriteBenefitLines. WriteBenefitLines ends by rebuilding the AnnexHBenefits section of per-code,
 * per-subject totals from what it wrote, and CompactPartlyExemptIncome separately packs the quadro
 * 5 holder lines into their first two slots.
 */
#include "AnnexHFields.h"

#include "document/DocumentNames.h"
#include "document/IniFile.h"
#include "text/Rounding.h"

#include <algorithm>

namespace tav {

namespace {

// The subject letters in column order. A position in this string is also the position in the
// bySubject list built in AnnexHDeductionsTable(doc).
const QString Subjects = QStringLiteral("ABCDE");

QuadroRow HolderBox(const QString &box, const QString &caption, const QString &key, const QStringList &holders)
{
    QuadroRow row = ChoiceBox(box, caption, key, holders);
    // ChoiceText keeps the holder text itself. A position in HolderChoices would depend on which
    // subjects currently have a number.
    row.type = EntryType::ChoiceText;
    return row;
}

// A benefit of two lines, each a holder with its amount: "<row>Tit<l>" and "<row>Val<l>".
void AddHolderRows(Quadro &q, int row, const QString &caption, const QStringList &holders)
{
    const QString n = QString::number(row);
    for (int line = 1; line <= 2; ++line) {
        const QString l = QString::number(line);
        q.rows.push_back(HolderBox(line == 1 ? n : QString(), line == 1 ? caption : QString(), n + QStringLiteral("Tit") + l, holders));
        q.rows.push_back(Beside(AmountBox(QString(), QString(), n + QStringLiteral("Val") + l, true)));
    }
}

// The heading over holder lines: what the two boxes of each line hold.
QuadroRow HolderLinesHeading(const QString &amountCaption)
{
    return Heading(QStringLiteral("Titular do Rendimento (NFC)  e  ") + amountCaption);
}

QuadroControlSum ControlSum(const QString &box, const QString &caption, const QString &key)
{
    // Only box, caption and key are set; the other QuadroControlSum fields keep their defaults.
    QuadroControlSum sum;
    sum.box = box;
    sum.caption = caption;
    sum.key = key;
    return sum;
}

} // namespace

QString SubjectHolder(const IniFile &doc, QChar subject)
{
    // Reads NFC_<letter> from the household section, trimmed. Subject B with " 123 " gives
    // "B-123", while a blank number gives an empty string, so that subject is left out of the
    // choices.
    const QString nif = doc.readString(section::Household, QStringLiteral("NFC_") + subject).trimmed();
    return nif.isEmpty() ? QString() : QString(subject) + QLatin1Char('-') + nif;
}

QStringList HolderChoices(const IniFile &doc)
{
    QStringList holders;
    // Holders come in subject order A to E, skipping subjects without a number. The list may
    // therefore hold fewer than five entries, and a position in it is not a subject index.
    for (const QChar s : Subjects) {
        const QString holder = SubjectHolder(doc, s);
        if (!holder.isEmpty())
            holders << holder;
    }
    return holders;
}

Quadro AnnexHExemptQuadro(const QStringList &holders)
{
    const struct {
        const char *category;
        const char *text;
    } benefits[] = {
        {"A", "Remunerações do pessoal das missões diplomáticas e consulares - Art. 42º, nº 1, alínea a), do EBF."},
        {"A", "Remunerações do pessoal ao serviço de organizações estrangeiras ou internacionais - Art. 42º, nº 1, alínea b), do EBF."},
        {"B", "Lucros derivados de obras ou trabalhos das infra-estruturas comuns NATO, a realizar em território português nos termos "
              "do Dec.-Lei nº 41561, por empreiteiros ou arrematantes nacionais ou estrangeiros"},
        {"A", "Importâncias dispendidas pelas entidades patronais para regimes de segurança social - Art. 20º-A, nº 3, do EBF."},
        {"A", "Remunerações auferidas na qualidade de tripulante de navios registados no Registo Internacional de Navios (Zona Franca "
              "da Madeira)- Art. 41º, nº 8, do EBF."},
        {"A/B", "Remunerações auferidas ao abrigo de acordos de cooperação  Art. 46º do EBF."},
        {"A", "Remunerações auferidas no desempenho de funções em missões de carácter militar efectuadas no estrangeiro com objectivos "
              "de paz ou humanitários, ao serviço das N.U. ou outras org. internac. - Art. 42º-A."},
        {"G", "Saldo positivo apurado relativamente a valores mobiliários, a que se refere o nº2 do artº 10º do CIRS"},
    };
    Quadro q;
    q.number = QStringLiteral("4");
    q.title = QStringLiteral("Rendimentos Isentos Sujeitos a Englobamento");
    q.section = section::AnnexH;
    q.rows.push_back(HolderLinesHeading(QStringLiteral("Rend. Isento a Englobar")));
    int row = 401;
    for (const auto &b : benefits) {
        // Rows run 401 to 408, with the row less 400 padded to two digits, so the first benefit
        // reads "01 - <text> (Cat. A)". The first arg fills %1, and the two-argument arg then
        // fills %2 and %3 together.
        const QString caption = QStringLiteral("%1 - %2 (Cat. %3)").arg(row - 400, 2, 10, QLatin1Char('0')).arg(QString::fromUtf8(b.text),
                                                                                                             QString::fromLatin1(b.category));
        AddHolderRows(q, row++, caption, holders);
    }
    q.controlSum = ControlSum(QStringLiteral("005"), QStringLiteral("SOMA DE CONTROLO (401 + 402 + ... + 408)"), QStringLiteral("4_Total"));
    return q;
}

Quadro AnnexHPartlyExemptQuadro(const QStringList &holders)
{
    Quadro q;
    q.number = QStringLiteral("5");
    q.title = QStringLiteral("Rendimentos Isentos Parcialmente");
    q.section = section::AnnexH;
    q.rows.push_back(HolderLinesHeading(QStringLiteral("Montante Rend. Isento")));
    AddHolderRows(q, 501, QStringLiteral("01 - Rendimentos da propriedade literária, artística e científica - Art. 56º do EBF. (Cat. B)"), holders);
    q.controlSum = ControlSum(QStringLiteral("006"), QStringLiteral("SOMA DE CONTROLO (501)"), QStringLiteral("5_Total"));
    return q;
}

Quadro AnnexHSportsQuadro(const QStringList &holders)
{
    Quadro q;
    q.number = QStringLiteral("6");
    q.title = QStringLiteral("Rendimentos da Actividade Profissional ou Amadora de Agentes Desportivos");
    q.section = section::AnnexH;
    q.rows.push_back(HolderLinesHeading(QStringLiteral("Montante do Rendimento")));
    AddHolderRows(q, 601, QStringLiteral("01 - Tributação Autónoma (Cat. A)"), holders);
    AddHolderRows(q, 602, QStringLiteral("02 - Tributação Autónoma (Cat. B)"), holders);
    q.controlSum = ControlSum(QStringLiteral("007"), QStringLiteral("SOMA DE CONTROLO (602 + 604)"), QStringLiteral("6_Total"));
    return q;
}

Quadro AnnexHAbatementsQuadro()
{
    Quadro q;
    q.number = QStringLiteral("8");
    q.title = QStringLiteral("Abatimentos / Deduções ao rendimento e à colecta");
    q.section = section::AnnexH;
    q.rows = {AmountBox("741", QString::fromUtf8(" Importâncias recebidas, a título de renda, por contratos de arrendamento para habitação própria "
                                                 "permanente do arrendatário, celebrados ao abrigo do R.A.U., aprovado pelo D.L. nº 321-B/90 "
                                                 "de 15 de Outubro"),
                        "741"),
              AmountBox("742", QString::fromUtf8(" Importâncias dispendidas na aquisição ou construção de imóveis sem recurso ao crédito"), "742"),
              AmountBox("743", QString::fromUtf8(" Donativos concedidos ao Estado, Regiões Autónomas, autarquias, associações de municípios e de "
                                                 "freguesias"),
                        "743"),
              AmountBox("744", QString::fromUtf8(" Donativos concedidos a outras entidades"), "744")};
    return q;
}

Quadro AnnexHTransitionQuadro()
{
    const char *taxes[] = {"Contribuição Industrial", "Imposto Ind. Agrícola", "Contribuição Predial", "Imposto de Capitais"};
    Quadro q;
    q.number = QStringLiteral("9");
    q.title = QStringLiteral("Deduções ao Rendimento Colectável (Regime de Transição)");
    q.section = section::AnnexH;
    for (int i = 0; i < 4; ++i) {
        // Each of the four taxes i uses key 801 + i with the suffixes Norm, Rend, Benef and
        // CatIRS, so Contribuição Predial is keyed 803Norm, 803Rend and so on. Its heading numbers
        // it 03.
        const QString n = QString::number(801 + i);
        q.rows.push_back(Heading(QStringLiteral("%1 - %2").arg(i + 1, 2, 10, QLatin1Char('0')).arg(QString::fromUtf8(taxes[i]))));
        q.rows.push_back(TextBox(n, QStringLiteral("Normativo Legal"), n + "Norm", 25));
        q.rows.push_back(AmountBox(QString(), QStringLiteral("Rend. Líquido Desagravado"), n + "Rend"));
        q.rows.push_back(AmountBox(QString(), QStringLiteral("Benefício Fiscal"), n + "Benef", true));
        q.rows.push_back(TextBox(QString(), QStringLiteral("Categorias de IRS"), n + "CatIRS", 10));
    }
    q.controlSum = ControlSum(QStringLiteral("010"), QStringLiteral("SOMA DE CONTROLO (801 + 802 + 803 + 804)"), QStringLiteral("8_Benef_Tot"));
    return q;
}

Quadro AnnexHInvestmentCreditQuadro()
{
    const char *investments[] = {"Investimentos efectuados referidos no Art. 7º do Dec-Lei \r\nnº 215/89, de 1 de Julho.",
                                 "Imobilizações em curso a que se refere o Art. 8º do Dec-Lei \r\nnº 215/89, de 1 de Julho.",
                                 "Investimentos relevantes para o PCEDED - Duplo crédito fiscal"};
    Quadro q;
    q.number = QStringLiteral("10");
    q.title = QStringLiteral("Deduções à Colecta - Crédito Fiscal ao Investimento (Regime de Transição)");
    q.section = section::AnnexH;
    int code = 1;
    for (const char *investment : investments) {
        // The source texts carry " \r\n" breaks, which are replaced by a single space for the
        // heading.
        q.rows.push_back(Heading(QString::fromUtf8(investment).replace(QLatin1String(" \r\n"), QLatin1String(" "))));
        for (const char *activity : {"Act. comerc/ind.", "Act. agrícolas"}) {
            // code keeps counting across the three investments, two activities each. The second
            // investment's agricultural line is code 4, box "04", key "904Val", and the last line
            // is 06 and 906Val.
            const QString box = QStringLiteral("%1").arg(code, 2, 10, QLatin1Char('0'));
            q.rows.push_back(AmountBox(box, QString::fromUtf8(activity), QStringLiteral("%1Val").arg(900 + code), true));
            ++code;
        }
    }
    q.controlSum = ControlSum(QStringLiteral("011"), QStringLiteral("SOMA DE CONTROLO (01 + 02 + ... + 06)"), QStringLiteral("9_Total"));
    return q;
}

Quadro AnnexHSurchargesQuadro()
{
    const char *lines[] = {
        "Pelo pagamento por empresas de seguros de quaisquer importâncias fora das condições\r\nprevistas na alínea a) do nº1 do Art. 86º do CIRS",
        "Por atribuição de rendimentos ou reembolso de certificados ou PPR, PPE, PPR/E.",
        "Pelo levantamento antecipado do valor capitalizado de Planos de poupança em acções",
        "Por incumprimento das condições  para subscrição dos planos de poupança em acções",
        "Por utilização de saldos de CPH para fins não previstos ou antes de decorrido o prazo",
        "Pelo reembolso ou utilização para fins não previstos das importâncias entregues às coopertativas de habitação e construção",
        "Pela inobservância das condições previstas no nº4, Art. 17º-Estatuto Fiscal Cooperativo",
        "Por utilização de saldos de CPC para fins não previstos ou antes de decorrido o prazo",
        "Pelo incumprimento do disposto na alínea b) do artº 4º do D.L.R. nº 5/2000/M de 28/02",
    };
    Quadro q;
    q.number = QStringLiteral("11");
    q.title = QStringLiteral("Acréscimos");
    q.section = section::AnnexH;
    q.rows.push_back(Heading(QStringLiteral("Em cada linha:  À colecta  e  Ao rendimento")));
    for (int i = 0; i < 9; ++i) {
        const QString key = QString::number(751 + i);
        // Nine lines keyed 751 to 759 with boxes 01 to 09. The \r\n in the first text is replaced
        // afterwards, on the caption of the row just pushed.
        q.rows.push_back(AmountBox(QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')), QString::fromUtf8(lines[i]), key, true));
        q.rows.back().caption.replace(QLatin1String("\r\n"), QLatin1String(" "));
        if (i < 8)
            q.rows.push_back(Beside(AmountBox(QString(), QString(), key + QLatin1Char('B'))));
    }
    q.controlSum = ControlSum(QStringLiteral("012"), QStringLiteral("SOMA DE CONTROLO (01 + 02 + ... + 09) - À colecta"), QStringLiteral("7A_Total"));
    return q;
}

// The amount keys of quadro 12, matching its AmountBox rows; the tick box 12_2 is not among them.
QStringList WealthAmountKeys() { return {"12_3", "12_4", "12_5", "12_6", "12_7"}; }

Quadro AnnexHWealthQuadro()
{
    Quadro q;
    q.number = QStringLiteral("12");
    q.title = QStringLiteral("Manifestações de fortuna (Artº 89º A da Lei Geral Tributária)");
    q.section = section::AnnexH;
    q.rows = {TickBox(QString(), QString::fromUtf8("No ano da declaração ou nos 3 anos anteriores algum elemento do agregado familiar "
                                                   "adquiriu ou fruiu de algum dos seguintes bens ? Sim"),
                      "12_2"),
              AmountBox("3", QString::fromUtf8(" Imóveis com valor de aquisição, no seu conjunto, igual ou superior a 249.398,94 EUR "
                                               "(Valor de Aquisição)"),
                        "12_3"),
              AmountBox("4", QString::fromUtf8(" Automóveis ligeiros de passageiros de valor, no seu conjunto, igual ou superior a "
                                               "49.879,79 EUR (Valor no ano de matrícula)"),
                        "12_4"),
              AmountBox("5", QString::fromUtf8(" Motociclos de valor, no seu conjunto, igual ou superior a 9.975,96 EUR (Valor no ano de "
                                               "matrícula)"),
                        "12_5"),
              AmountBox("6", QString::fromUtf8(" Barcos de recreio de valor, no seu conjunto, igual ou superior a 24.939,89 EUR (Valor "
                                               "no ano de registo)"),
                        "12_6"),
              AmountBox("7", QString::fromUtf8(" Aeronaves de turismo (Valor no ano de registo)"), "12_7")};
    return q;
}

bool CompactPartlyExemptIncome(IniFile &doc)
{
    const QString h = section::AnnexH;
    struct Entry {
        QString holder;
        double value;
    };
    std::vector<Entry> kept;
    // First pass, before anything is written: keep the first two of slots 1 to 5 whose value is
    // above 0, with their holders. Zero or negative values are dropped even when a holder is set,
    // and positive values after the second are not kept.
    for (int n = 1; n <= 5; ++n) {
        const double value = doc.readFloat(h, QStringLiteral("501Val%1").arg(n), 0);
        if (value > 0 && kept.size() < 2)
            kept.push_back({doc.readString(h, QStringLiteral("501Tit%1").arg(n)), value});
    }
    bool changed = false;
    // Second pass: slots 1 and 2 are rewritten from the kept entries (or empty and 0), and slots 3
    // to 5 are deleted. Collecting first matters, since writing slot 1 from slot 4 in a single
    // pass could overwrite values not yet read. Example: Val1 0, Val2 50 and Val4 30 give slot 1
    // slot 2's holder with 50 and slot 2 slot 4's holder with 30.
    for (int n = 1; n <= 5; ++n) {
        const QString tit = QStringLiteral("501Tit%1").arg(n), val = QStringLiteral("501Val%1").arg(n);
        const QString holder = n <= int(kept.size()) ? kept[n - 1].holder : QString();
        const double value = n <= int(kept.size()) ? kept[n - 1].value : 0;
        // Each slot is compared with its new content before it is written, using an exact float
        // compare. A slot from 3 to 5 counts as changed when it held any holder text or a non-zero
        // value, since its new content is empty and 0.
        if (doc.readString(h, tit) != holder || doc.readFloat(h, val, 0) != value)
            changed = true;
        if (n <= 2) {
            doc.writeString(h, tit, holder);
            doc.writeFloat(h, val, value);
        } else {
            doc.deleteKey(h, tit);
            doc.deleteKey(h, val);
        }
    }
    return changed;
}

const std::vector<BenefitCode> &BenefitCodes()
{
    // Built on the first call as a function-local static and returned by reference. The twelve
    // codes 701 to 712 are in ascending order, and some texts keep "\n\r" line breaks.
    static const std::vector<BenefitCode> codes = [] {
        const char *rows[][2] = {
            {"701", "Planos individuais de poupança-reforma (PPR)"},
            {"702", "Contas de depósito de poupança-habitação"},
            {"703", "Aquisições de acções no âmbito de operações de privatizações"},
            {"704", "Aquisições de acções pelos próprios trabalhadores das empresas objecto de privatização em ofertas públicas de "
                    "venda\n\rrealizadas pelo Estado"},
            {"705", "Planos de poupança em acções (PPA)"},
            {"706", "Despesas com a educação e reabilitação do sujeito passivo ou dependentes deficientes"},
            {"707", "Prémios de seguro em que figurem como primeiros beneficiários sujeitos passivos ou dependentes deficientes"},
            {"708", "Aquisição de computadores e outros equipamentos informáticos"},
            {"709", "Entregas feitas a cooperativas de habitação e construção em resultado de contratos para aquisição, construção, "
                    "recuperação\n\rou beneficiação de imóveis para habitação própria permanente"},
            {"710", "Entregas feitas pelos cooperadores para a realização do capital social das cooperativas, na parte que exceda o "
                    "capital legal\n\rou estatutariamente obrigatório, e para subscrição de títulos de investimento por elas emitidos"},
            {"711", "Planos de poupança-educação e planos de poupança-reforma/educação (PPE e PPR/E)"},
            {"712", "Lucros reinvestidos nos termos do art. 2º do D.L.R. nº5/2000 de 28/02"},
        };
        std::vector<BenefitCode> out;
        for (const auto &r : rows)
            out.push_back({QString::fromLatin1(r[0]), QString::fromUtf8(r[1])});
        return out;
    }();
    return codes;
}

bool IsBenefitCode(const QString &code)
{
    const auto &codes = BenefitCodes();
    // Exact, case-sensitive match with no trimming, so " 701" is not a code.
    return std::any_of(codes.begin(), codes.end(), [&](const BenefitCode &c) { return c.code == code; });
}

bool CodeForTaxpayersOnly(const QString &code)
{
    static const QStringList codes = {"701", "703", "704", "705", "711"};
    return codes.contains(code);
}

std::vector<BenefitLine> ReadBenefitLines(const IniFile &doc)
{
    std::vector<BenefitLine> lines;
    // Always returns BenefitLineCount lines, empty ones included, so a line's position plus 1 is
    // its key number (<n>Cod, <n>Tit, <n>Val). Code and holder are trimmed, and the value is read
    // as an amount.
    for (int n = 1; n <= BenefitLineCount; ++n) {
        const QString p = QString::number(n);
        lines.push_back({doc.readString(section::AnnexH, p + "Cod").trimmed(), doc.readString(section::AnnexH, p + "Tit").trimmed(),
                         doc.readAmount(section::AnnexH, p + "Val")});
    }
    return lines;
}

LineTable AnnexHDeductionsTable()
{
    LineTable t;
    t.number = QStringLiteral("7");
    t.title = QStringLiteral("Deduções à Colecta");
    t.section = section::AnnexH;
    t.lines = NumberedLines(1, BenefitLineCount, 2);
    t.boxedLabels = false;
    t.blocks = 2;
    LineColumn code = CodeColumn(QStringLiteral("CÓD"), QStringLiteral("%nCod"), QStringLiteral("C%nCod"), 3);
    code.pickControl = QStringLiteral("btnCod%n");
    t.columns = {code, HolderColumn(QStringLiteral("NFC"), QStringLiteral("%nTit"), QStringLiteral("C%nTit"), QStringList()),
                 AmountColumn(QStringLiteral("Importância aplicada"), QStringLiteral("%nVal"), QStringLiteral("C%nVal"),
                              QStringLiteral("7_Total"), QStringLiteral("Soma7"))};
    t.totalCaption = QStringLiteral("SOMA DE CONTROLO (1 + 2 + ... + 18)");
    t.totalBox = QStringLiteral("008");
    const QString value = QStringLiteral("%nVal"), code_ = QStringLiteral("%nCod"), holder = QStringLiteral("%nTit");
    // Each rule names the value column, the columns checked against it and the message to report.
    // The three rules cover a missing holder, a missing code, and both together.
    t.rules = {{value, {holder}, QStringLiteral("Foi encontrada uma linha sem Nº Contribuinte.")},
               {value, {code_}, QStringLiteral("Foi encontrada uma linha sem Código de Benefício.")},
               {value, {code_, holder}, QStringLiteral("Foi encontrada uma linha com Valor, mas sem Código de Benefício nem Nº Contribuinte.")}};
    return t;
}

LineTable AnnexHDeductionsTable(const IniFile &doc)
{
    LineTable t = AnnexHDeductionsTable();
    const QStringList holders = HolderChoices(doc);
    QStringList bySubject;
    for (const QChar s : Subjects)
        bySubject << SubjectHolder(doc, s);
    // columns[1] is the holder column, by the order set in AnnexHDeductionsTable(). Its choices
    // are the holders the document has now.
    LineColumn &holder = t.columns[1];
    holder.choices = holders;
    // A stored holder can outlive a change of number. A stored "B-111" that is not among the
    // choices is shown as subject B's current holder, such as "B-222", when B still has a number.
    // Text whose first character is not A to E, and subjects now without a number, show as stored.
    // The lambda holds its own copies of both lists.
    holder.map.toShown = [holders, bySubject](const QVariant &storedValue) {
        const QString stored = storedValue.toString().trimmed();
        const int subject = stored.isEmpty() ? -1 : int(Subjects.indexOf(stored.at(0)));
        if (!holders.contains(stored) && subject >= 0 && holders.contains(bySubject[subject]))
            return QVariant(bySubject[subject]);
        return QVariant(stored);
    };
    return t;
}

BenefitLineProblem FindIncompleteBenefitLine(const std::vector<BenefitLine> &lines)
{
    LineTable t = AnnexHDeductionsTable();
    // The line count is set to the number of lines given, not BenefitLineCount. The accessor uses
    // the line value directly as a 0-based position in lines, and maps columns 0, 1 and 2 to code,
    // holder and value.
    t.lines = NumberedLines(1, int(lines.size()));
    const LineProblem problem = FindIncompleteLine(t, [&lines](int line, int column) {
        const BenefitLine &l = lines[size_t(line)];
        return column == 0 ? QVariant(l.code) : column == 1 ? QVariant(l.holder) : QVariant(l.value);
    });
    return {problem.line, problem.message};
}

std::vector<BenefitLine> ConsolidateBenefitLines(const std::vector<BenefitLine> &lines,
                                                 const std::function<DuplicateLine(int line, int earlier)> &decide)
{
    std::vector<BenefitLine> kept;
    std::vector<int> origin; // the line each kept one came from
    for (int i = 0; i < int(lines.size()); ++i) {
        const BenefitLine &l = lines[i];
        // A line without a code or a holder is dropped here, together with its value.
        if (l.code.isEmpty() || l.holder.isEmpty())
            continue;
        int earlier = -1;
        // The search stops at the first kept line with the same code and holder (exact,
        // case-sensitive). Under Keep, every later duplicate is therefore compared with that first
        // one.
        for (int k = 0; k < int(kept.size()) && earlier < 0; ++k) {
            if (kept[k].code == l.code && kept[k].holder == l.holder)
                earlier = k;
        }
        if (earlier >= 0) {
            // decide gets input positions: the duplicate's own and, through origin, that of the
            // line it matches. With no decide, a duplicate is kept.
            const DuplicateLine choice = decide ? decide(i, origin[earlier]) : DuplicateLine::Keep;
            if (choice == DuplicateLine::Add) {
                // Example: 701/A-1/10, 702/B-2/5 and 701/A-1/20 with Add give 701/A-1 at 30 and
                // 702/B-2 at 5.
                kept[earlier].value = Round2(kept[earlier].value + l.value);
                continue;
            }
            if (choice == DuplicateLine::Drop)
                continue;
        }
        kept.push_back(l);
        origin.push_back(i);
    }
    // Lines are ordered by code, then by holder, case-insensitive; stable_sort keeps any kept
    // duplicates in their input order.
    std::stable_sort(kept.begin(), kept.end(), [](const BenefitLine &a, const BenefitLine &b) {
        const int byCode = a.code.compare(b.code, Qt::CaseInsensitive);
        if (byCode != 0)
            return byCode < 0;
        return a.holder.compare(b.holder, Qt::CaseInsensitive) < 0;
    });
    return kept;
}

void WriteBenefitLines(IniFile &doc, const std::vector<BenefitLine> &lines)
{
    const QString h = section::AnnexH;
    double total = 0;
    for (int n = 1; n <= BenefitLineCount; ++n) {
        const QString p = QString::number(n);
        // Every slot up to BenefitLineCount is written, and slots past the given lines get a
        // default-constructed BenefitLine. Lines left over from a longer earlier list are thus
        // overwritten, while lines past BenefitLineCount are neither written nor counted in the
        // total.
        const BenefitLine l = n <= int(lines.size()) ? lines[n - 1] : BenefitLine();
        doc.writeString(h, p + "Cod", l.code);
        doc.writeString(h, p + "Tit", l.holder);
        doc.writeAmount(h, p + "Val", l.value);
        total += l.value;
    }
    // The total goes through Round2 once, at the end. The section rebuild reads back the lines
    // just written, so it must stay after the writes.
    doc.writeAmount(h, QStringLiteral("7_Total"), Round2(total));
    RebuildBenefitSection(doc);
}

void RebuildBenefitSection(IniFile &doc)
{
    // Erasing first stops the sums below from adding onto an earlier rebuild's totals.
    doc.eraseSection(section::AnnexHBenefits);
    for (const BenefitLine &l : ReadBenefitLines(doc)) {
        if (l.code.isEmpty() || l.holder.isEmpty())
            continue;
        const QString key = l.code + l.holder.left(1);
        doc.writeAmount(section::AnnexHBenefits, key, doc.readAmount(section::AnnexHBenefits, key) + l.value);
    }
}

} // namespace tav
