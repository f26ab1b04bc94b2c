/*
 * Builds the field and quadro layouts of the business annexes B, C and D, whose sections are named
 * from annex, activity and subject by BusinessSection. Small helpers shape the rows: Box keys an
 * amount by its box number, Total sums a run of box keys, RegimesLine lays three regime boxes side
 * by side, and LossesQuadro lays out the succession losses of a deceased. Quadro 4 of Annex C keys
 * its form lines as 100 plus the line number. Two functions work on values rather than layout:
 * CarryExpensesToIncome copies the Annex B quadro 9 total into quadro 4 and recomputes its charges
 * and net income, and AnnexCExpenseCosts splits four expense kinds into fiscal cost and correction
 * under a cap of a quarter of the proceeds.
 */
#include "BusinessAnnexFields.h"

#include "document/IniFile.h"
#include "text/Rounding.h"

#include <algorithm>

namespace tav {

namespace {

// The three regime names are joined into the single heading over every three-regime layout.
const QString General = QStringLiteral("Regime Geral");
const QString Transition = QStringLiteral("Regime de Transição");
const QString Exempt = QStringLiteral("Reg. de não sujeição / isenção total");

Quadro MakeQuadro(const char *number, const QString &title, const QString &section, std::vector<QuadroRow> rows)
{
    Quadro q;
    q.number = QString::fromLatin1(number);
    q.title = title;
    q.section = section;
    q.rows = std::move(rows);
    return q;
}

// A read-only box is filled by code, not typed: box 28 of Annex B, for one, is written by
// CarryExpensesToIncome.
QuadroRow Shown(QuadroRow row)
{
    row.readOnly = true;
    return row;
}

// A plain amount box whose key is its box number.
QuadroRow Box(int box, const QString &caption) { return AmountBox(QString::number(box), caption, QString::number(box)); }

// Inclusive run of box keys: Keys(23, 25) gives "23", "24", "25"; a first above last gives an
// empty list.
QStringList Keys(int first, int last)
{
    QStringList keys;
    for (int k = first; k <= last; ++k)
        keys << QString::number(k);
    return keys;
}

// Total(26, ..., 23, 25) makes box 26 the sum of 23, 24 and 25.
QuadroRow Total(int box, const QString &caption, int first, int last)
{
    return DerivedBox(QString::number(box), caption, QString::number(box), SumOf(Keys(first, last)));
}

// One line of three regimes: the first box with the line's caption, the other two beside it.
void RegimesLine(std::vector<QuadroRow> &rows, const QString &caption, int general, int transition, int exempt)
{
    // For the Annex C loss line this puts 217 with the caption and 219 and 221 beside it, so the
    // three regimes need not have consecutive keys.
    rows.push_back(Box(general, caption));
    rows.push_back(Beside(Box(transition, QString())));
    rows.push_back(Beside(Box(exempt, QString())));
}

QuadroRow RegimesHeading() { return Heading(General + QStringLiteral("  |  ") + Transition + QStringLiteral("  |  ") + Exempt); }

// The losses of a deceased whose succession the subject takes over: the deceased's taxpayer number, then five
// years with their losses in the three regimes. Texts count for the page's data only where told.
struct LossesLayout {
    QString intro;
    QString nameKey;       // empty: no name
    int nifKey = 0;
    int firstYear = 0;     // the year of row i is firstYear + i - 1; its amounts follow in three runs of five
    QString heading;
    bool textsAreData = false;
};

// Keys follow from firstYear: with firstYear 32 the year boxes are 32 to 36 and their amounts 37
// to 41, 42 to 46 and 47 to 51, one run per regime.
Quadro LossesQuadro(const char *number, const QString &title, const QString &section, const LossesLayout &l)
{
    std::vector<QuadroRow> rows;
    // Unless the layout says otherwise, name, taxpayer number and years are wrapped in NotData,
    // while the loss amounts always count.
    auto text = [&](QuadroRow row) { rows.push_back(l.textsAreData ? row : NotData(row)); };
    rows.push_back(Heading(l.intro));
    if (!l.nameKey.isEmpty())
        text(TextBox(QString(), QStringLiteral("Nome :"), l.nameKey, 50));
    text(TextBox(QString::number(l.nifKey), QStringLiteral("NFC :"), QString::number(l.nifKey), 9));
    if (!l.heading.isEmpty())
        rows.push_back(Heading(l.heading));
    rows.push_back(RegimesHeading());
    for (int i = 0; i < 5; ++i) {
        const int year = l.firstYear + i;
        text(TextBox(QString::number(year), QStringLiteral("Ano"), QString::number(year), 4));
        // Run 1 is the general regime, 2 transition, 3 exempt; for year 33 this gives 38, 43 and
        // 48.
        for (int run = 1; run <= 3; ++run)
            rows.push_back(Beside(Box(year + 5 * run, QString())));
    }
    return MakeQuadro(number, title, section, std::move(rows));
}

// maxLength 0 and an empty lookup are the defaults for rows that set neither; control and lookup
// are read as Latin-1, key and caption as UTF-8.
GeneralInfoRow Info(const char *control, const QString &section, const char *key, EntryType type, const char *caption,
                    int maxLength = 0, const char *lookup = "")
{
    GeneralInfoRow r;
    r.field = FieldSpec(QString::fromLatin1(control), section, QString::fromUtf8(key), type);
    r.caption = QString::fromUtf8(caption);
    r.maxLength = maxLength;
    r.lookup = QString::fromLatin1(lookup);
    return r;
}

} // namespace

QString ActivityName(int activity)
{
    // Activity 1 is the agricultural one; every other value gets the professional, commercial and
    // industrial name.
    return activity == 1 ? QStringLiteral("Agrícolas, silvícolas ou pecuários") : QStringLiteral("Profissionais, comerciais e industriais");
}

// For activity 2 and subject A: Annex B gives "B2A", Annex C "B2A-Org" and Annex D "D2A"; B and C
// share the "B" prefix and differ only by the suffix.
QString BusinessSection(BusinessAnnex annex, int activity, QChar subject)
{
    const QString core = QString::number(activity) + subject;
    switch (annex) {
    case BusinessAnnex::B:
        return QStringLiteral("B") + core;
    case BusinessAnnex::C:
        return QStringLiteral("B") + core + QStringLiteral("-Org");
    case BusinessAnnex::D:
        return QStringLiteral("D") + core;
    }
    // Reached only for a value outside the three enumerators.
    return QString();
}

QString FootSubjectText(QChar subject)
{
    if (subject == QLatin1Char('A') || subject == QLatin1Char('B'))
        return QStringLiteral("Sujeito Passivo ") + subject;
    // Dependants count from C: C gives "Dependente 1", D "Dependente 2", E "Dependente 3".
    return QStringLiteral("Dependente %1").arg(subject.unicode() - 'C' + 1);
}

std::vector<FieldSpec> GeneralFields(const std::vector<GeneralInfoRow> &rows)
{
    std::vector<FieldSpec> fields;
    for (const GeneralInfoRow &r : rows)
        fields.push_back(r.field);
    return fields;
}

// ---- Annex B ----

std::vector<GeneralInfoRow> AnnexBGeneralRows(const QString &s)
{
    // Control name and stored key differ in some rows, e.g. control "CodCIRS" stores under
    // "CodLstAnx"; the two lookups name their code lists.
    return {Info("chkActoIsol", s, "ActoIsol", EntryType::Bool, "Acto Isolado "),
            Info("chkRendAcess", s, "RendAcess", EntryType::Bool, "Aplicar regras dos rendimentos acessórios"),
            Info("NIPC", s, "NIPC", EntryType::Text, "NIPC :", 9),
            Info("VolNeg", s, "VolNeg", EntryType::Float, "Vol. negócios :"),
            Info("CodCIRS", s, "CodLstAnx", EntryType::Text, " Código CIRS :", 4, "CCIRS"),
            Info("Profissao", s, "Profissao", EntryType::Text, " Profissão :", 50),
            Info("CAE", s, "CAE", EntryType::Text, " Código CAE :", 5, "CCAE"),
            Info("DataCessa", s, "DataCessaAct", EntryType::Date, " Cessação Total do Exercício da Actividade na data :"),
            Info("chkRend", s, "Rend", EntryType::Bool, " Os rendimenos auferidos resultam de serviços prestados a uma única entidade ?"),
            Info("chkCatA", s, "CatA", EntryType::Bool, " Opta pela tributação segundo as regras estabelecidas para a Categoria A ?"),
            Info("chkHerIndiv", s, "HerIndiv", EntryType::Bool, "Este anexo respeita à actividade de herança indivisa ?"),
            Info("Prejuizos", s, "Prejuizos", EntryType::Amount, "Prejuízo de anos anteriores :")};
}

FlagSpec AnnexBGeneralFlag(const QString &section)
{
    // The list names controls, not keys; the cessation date and the questions chkRend, chkCatA and
    // chkHerIndiv are not among them.
    return FlagSpec(section, QStringLiteral("Dados0"),
                    {"NIPC", "Profissao", "CodCIRS", "CAE", "VolNeg", "Prejuizos", "chkActoIsol", "chkRendAcess"});
}

Quadro AnnexBIncomeQuadro(const QString &section)
{
    std::vector<QuadroRow> rows{Heading(QStringLiteral("A - REGIME SIMPLIFICADO")), Heading(QStringLiteral("Receitas"))};
    const struct {
        int box;
        const char *caption;
        double rate;
    } simplified[] = {{12, " 1 - Vendas de mercadorias e produtos", 0.20},
                      {14, " 2 - Prest. serviços activ. hoteleiras, restauração, bebidas", 0.20},
                      {16, " 3 - Outras prestações de serviços e outros rendimentos", 0.65},
                      {18, " 4 - Subsídios à exploração relacionados com as vendas", 0.20},
                      {20, " 5 - Propriedade intelectual (50% se abrangido pelo art.56 do EBF)", 0.65}};
    QStringList nets;
    // Each receipt box gets its net box one number higher beside it: box 12 feeds 13 at 20%, box
    // 16 feeds 17 at 65%; 22 then sums 13, 15, 17, 19 and 21.
    for (const auto &r : simplified) {
        const QString net = QString::number(r.box + 1);
        rows.push_back(Box(r.box, QString::fromUtf8(r.caption)));
        rows.push_back(Beside(DerivedBox(net, QString(), net, RateOf(QString::number(r.box), r.rate))));
        nets << net;
    }
    rows.push_back(DerivedBox("22", QStringLiteral("Resultado apurado ( 13 + 15 + 17 + 19 + 21 )  "), "22", SumOf(nets)));
    rows.push_back(Heading(QStringLiteral("B - ACTO ISOLADO E RENDIMENTOS ACESSÓRIOS")));
    rows.push_back(Heading(QStringLiteral("Receitas")));
    rows.push_back(Box(23, QStringLiteral(" 1 - Vendas de merc. e produtos")));
    rows.push_back(Box(24, QStringLiteral(" 2 - Prest. de serviços e outros")));
    rows.push_back(Box(25, QStringLiteral(" 3 - Propriedade intelectual")));
    rows.push_back(Total(26, QStringLiteral("Soma   "), 23, 25));
    rows.push_back(Heading(QStringLiteral("Encargos")));
    rows.push_back(Box(27, QStringLiteral(" 1 - Custo exist. vendidas\r\n      ou consumidas")));
    // Box 28 is read-only and is written from the quadro 9 total 67 by CarryExpensesToIncome.
    rows.push_back(Shown(Box(28, QStringLiteral(" 2 - Despesas Gerais (Quadro 9)"))));
    rows.push_back(Total(29, QStringLiteral("Soma   "), 27, 28));
    // Net income is 26 less 29, e.g. 1000 in receipts and 450 in charges give 550.
    rows.push_back(DerivedBox("30", QStringLiteral("Rendimento Líquido (26-29)  "), "30", DifferenceOf("26", {"29"})));
    return MakeQuadro("4", QStringLiteral("Apuramento do Rendimento"), section, std::move(rows));
}

Quadro AnnexBDeductionsQuadro(const QString &section)
{
    return MakeQuadro("7", QStringLiteral("Deduções à colecta"), section,
                      {Box(52, QStringLiteral(" 1 - Retenções na fonte")), Box(53, QStringLiteral(" 2 - Pagamentos por conta")),
                       Box(54, QStringLiteral(" 3 - Crédito de Imposto")), Total(55, QStringLiteral("TOTAL   "), 52, 54)});
}

Quadro AnnexBIncreasesQuadro(const QString &section)
{
    return MakeQuadro("8", QStringLiteral("Acréscimos ao rendimento"), section,
                      {Box(56, QStringLiteral(" 1 - Mais-valias na alienação de parte social")),
                       Box(57, QStringLiteral(" 2 - Ganhos suspensos da transmissão da totalidade do património, majorados em 15% por ano")),
                       Total(58, QStringLiteral("TOTAL   "), 56, 57)});
}

Quadro AnnexBExpensesQuadro(const QString &section)
{
    return MakeQuadro(
        "9", QStringLiteral("Despesas gerais"), section,
        {Box(59, QStringLiteral(" 1 - 50% dos encargos com viaturas ligeiras de passageiros, motos e motociclos")),
         Box(60, QStringLiteral(" 2 - Despesas de valorização profissional")), Box(61, QStringLiteral(" 3 - Despesas de representação")),
         Box(62, QStringLiteral(" 4 - Contribuições obrigatórias para a segurança social")), Box(63, QStringLiteral(" 5 - Quotizações sindicais")),
         Box(64, QStringLiteral(" 6 - Quotizações para ordens e outras organizações representativas de cat. profissionais")),
         Box(65, QStringLiteral(" 7 - Deslocações, viagens e estadas do sujeito passivo")),
         Box(66, QStringLiteral(" 8 - Outras despesas indispensáveis à formação do rendimento")), Total(67, QStringLiteral("TOTAL   "), 59, 66)});
}

Quadro AnnexBAutonomousQuadro(const QString &section)
{
    return MakeQuadro("10", QStringLiteral("Tributação Autónoma"), section,
                      {Box(68, QStringLiteral(" 1 - Despesas confidenciais ou não documentadas - artº 73, nº1 do CIRS")),
                       Box(69, QStringLiteral(" 2 - Despesas com importâncias pagas ou devidas a não residentes  - artº 73, nº6 do CIRS")),
                       Total(70, QStringLiteral("TOTAL   "), 68, 69)});
}

Quadro AnnexBLossesQuadro(const QString &section)
{
    // Name key "Nome" and taxpayer number 31, years 32 to 36 and losses 37 to 51; the texts do not
    // count as data here.
    LossesLayout l;
    l.intro = QStringLiteral("Verificando-se a situação prevista no Art. 37º do CIRS, identifique o autor da sucessão :");
    l.nameKey = QStringLiteral("Nome");
    l.nifKey = 31;
    l.firstYear = 32;
    l.heading = QStringLiteral("PREJUÍZOS DE ANOS ANTERIORES DEDUTÍVEIS, CORRESPONDENTES À QUOTA HEREDITÁRIA");
    return LossesQuadro("6", QStringLiteral("Prejuízos Fiscais a deduzir em caso de sucessão por morte"), section, l);
}

// The quadro 9 boxes for vehicles, professional training, representation, travel and other
// expenses; 62 to 64 are not in the list.
QStringList AnnexBCategoryAExcludedBoxes() { return {"59", "60", "61", "65", "66"}; }

void CarryExpensesToIncome(IniFile &doc, const QString &section)
{
    // Reads 26 and 67 as stored, so their sums must be current before the call. Example: 26 =
    // 1000, 27 = 300, 67 = 150 give 28 = 150, 29 = 450 and 30 = 550.
    const double expenses = doc.readAmount(section, QStringLiteral("67"));
    const double charges = Round2(doc.readAmount(section, QStringLiteral("27")) + expenses);
    doc.writeAmount(section, QStringLiteral("28"), expenses);
    doc.writeAmount(section, QStringLiteral("29"), charges);
    doc.writeAmount(section, QStringLiteral("30"), Round2(doc.readAmount(section, QStringLiteral("26")) - charges));
}

// ---- Annex C ----

std::vector<GeneralInfoRow> AnnexCGeneralRows(const QString &s)
{
    // Several keys here hold spaces ("Heranca Indivisa", "Data Cessacao", "NFC TOC") and differ
    // from their controls.
    return {Info("NIPC", s, "NIPC", EntryType::Text, "NIPC :", 9),
            Info("VolNeg", s, "VolNeg", EntryType::Float, "Vol. negócios :"),
            Info("CodCIRS", s, "CIRS", EntryType::Text, " Código CIRS :", 4, "CCIRS"),
            Info("CAE", s, "CAE", EntryType::Text, " Código CAE :", 5, "CCAE"),
            Info("chkHerancaIndivisa", s, "Heranca Indivisa", EntryType::Bool, "Este anexo corresponde à actividade de herança indivisa ?"),
            Info("chkCessacao", s, "Cessacao Actividade", EntryType::Bool, "Cessação de Actividade ?"),
            Info("DataCessacao", s, "Data Cessacao", EntryType::Date, "Data :"),
            Info("NFC_TOC", s, "NFC TOC", EntryType::Text, "NFC do Técnico Oficial de Contas :", 9),
            Info("PSTNI", s, "PSTNI", EntryType::Amount, "Proveitos sujeitos a tributação e não isentos :"),
            Info("Prejuizos", s, "Prejuizos", EntryType::Amount, "Prejuízo de anos anteriores :")};
}

FlagSpec AnnexCGeneralFlag(const QString &section)
{
    // Again control names, not keys; the cessation date is not listed.
    return FlagSpec(section, QStringLiteral("Dados0"),
                    {"NIPC", "NFC_TOC", "CodCIRS", "CAE", "VolNeg", "PSTNI", "Prejuizos", "chkHerancaIndivisa", "chkCessacao"});
}

// Proceeds of 10000 give a cap of 2500.
double ExpenseCostCap(double proceeds) { return Round2(proceeds * 0.25); }

Quadro AnnexCProfitQuadro(const QString &section)
{
    // The form numbers its lines 1 to 46; the keys are 100 + line.
    auto line = [](int n, const char *caption) { return AmountBox(QString::number(n), QString::fromUtf8(caption), QString::number(100 + n)); };
    auto keys = [](int first, int last) {
        QStringList k;
        for (int n = first; n <= last; ++n)
            k << QString::number(100 + n);
        return k;
    };
    auto freeLine = [](int n, std::vector<QuadroRow> &rows) {
        const QString key = QString::number(100 + n);
        QuadroRow description = TextBox(QString::number(n), QString(), key + QStringLiteral("Desc"), 30);
        rows.push_back(description);
        rows.push_back(Beside(AmountBox(QString(), QString(), key)));
    };
    std::vector<QuadroRow> rows{
        line(1, "Resultado líquido do exercício"),
        line(2, "Variações patrimoniais positivas não reflectidas no resultado líquido (art. 21º do CIRC)"),
        line(3, "Variações patrimoniais negativas não reflectidas no resultado líquido (art. 24º do CIRC)"),
        DerivedBox("4", QStringLiteral("SOMA (1 + 2 - 3)"), "104", SumLessOf({"101", "102"}, {"103"})),
    };
    const char *added[] = {
        "Prémios de seguro e contribuições (art. 23º, nº 4, do CIRC)",
        "Reintegrações e amortizações não aceites como custos (art. 33º, nº 1, do CIRC)",
        "Provisões não dedutíveis ou para além dos limites legais (arts. 34º a 38º do CIRC)",
        "Realizações de utilidade social não dedutíveis (art. 40º do CIRC)",
        "Donativos não previstos ou além dos limites legais",
        "IRS (art. 42, nº 1 alínea a), do CIRC)",
        "Multas, coimas, juros compensatórios e demais encargos pela prática de infracções",
        "Indemnizações por eventos seguráveis (art. 42, nº 1 alínea e), do CIRC)",
        "Correcção de contratos de locação financeira até 31-12-93 [DL 420/93 de 28-12]",
        "Despesas confidenciais ou não documentadas (art. 42, nº 1 alínea g), do CIRC)",
        "Menos-valias contabilísticas",
        "Mais-valias fiscais (Art. 43º a 45º do CIRC)",
        "Correcções nos casos de crédito de imposto",
        "40% do aumento das reintegrações resultantes da reavaliação do imobilizado corpóreo",
        "Importâncias devidas pelo aluguer de viaturas sem condutor",
        "Correcção por excesso dos limites de encargos dedutíveis",
        "Rendimento líquido negativo de contratos de futuros e opções previstos no Art. 62º, nº1, do EBF",
        "Valor do rend. líquido neg. contratos de futuro e opções (Art. 62º, nº2), que não conta para IRS",
        "Anulação do efeito do método da equivalência patrimonial",
        "20% das desp. com ajudas de custo e de compensação pela deslocação em viat. do trabalhador",
        "Correcções relativas a exercícios anteriores",
        "Importâncias pagas ou devidas, a qualquer título, a não residentes (Art. 73º, nº 6, do CIRS)",
    };
    int n = 5;
    for (const char *caption : added)
        rows.push_back(line(n++, caption));
    freeLine(27, rows);
    rows.push_back(DerivedBox("28", QStringLiteral("SOMA (4 + 5 + ... + 29)"), "128", SumOf(keys(4, 27))));
    const char *deducted[] = {
        "Redução de provisões tributadas",
        "Mais-valias contabilísticas",
        "Menos-valias fiscais",
        "Restituição de impostos não dedutíveis e excesso de estimativa para impostos",
        "Rendimentos nos termos do Art. 45º do CIRC",
        "Correcção de contratos de locação financeira até 31-12-93",
        "Actualização de encargos de explorações silvícolas",
        "Benefícios fiscais",
        "Rendimento líquido positivo de contratos de futuro e opções previstos no Art. 34º, nº1, do EBF",
        "Valor do rendimento líquido positivo de contratos de futuros e opções, que não conta para IRS",
        "Anulação do efeito do método da equivalência patrimonial",
        "40% das realizações de utilidade social",
        "50% dos rendimentos auferidos por titulares deficientes",
        "50% dos rend. da  propriedade intelectual isentos (artº 56º do EBF), ou 25% sendo deficiente",
    };
    n = 29;
    for (const char *caption : deducted)
        rows.push_back(line(n++, caption));
    freeLine(43, rows);
    rows.push_back(DerivedBox("44", QStringLiteral("SOMA (29 + 30 + ... + 43)"), "144", SumOf(keys(29, 43))));
    // Loss and profit use ExcessOf in opposite directions: 145 from 144 against 128, 146 from 128
    // against 144.
    rows.push_back(DerivedBox("45", QStringLiteral("PREJUIZO APURADO (30 - 46)"), "145", ExcessOf("144", {"128"})));
    rows.push_back(DerivedBox("46", QStringLiteral("LUCRO APURADO (30 - 46)"), "146", ExcessOf("128", {"144"})));
    return MakeQuadro("4", QStringLiteral("Apuramento do Lucro Tributável"), section, std::move(rows));
}

Quadro AnnexCExpensesQuadro(const QString &section)
{
    std::vector<QuadroRow> rows{Heading(QStringLiteral("Total das despesas  |  Correcções  |  Custo Fiscal"))};
    const char *captions[] = {"1 Encargos com viaturas", "2 Despesas de representação", "3 Despesas de valorização profiss.",
                              "4 Deslocações, viagens e estadas"};
    // One row per expense kind: total spent at 201 + i, correction at 206 + i, fiscal cost at 211
    // + i; kind i matches index i of AnnexCExpenseCosts.
    for (int i = 0; i < 4; ++i) {
        rows.push_back(Box(201 + i, QString::fromUtf8(captions[i])));
        rows.push_back(Beside(Box(206 + i, QString())));
        rows.push_back(Beside(Box(211 + i, QString())));
    }
    rows.push_back(Total(205, QStringLiteral("Total  (1 + 2 + 3 + 4)    "), 201, 204));
    rows.push_back(Beside(Total(210, QString(), 206, 209)));
    rows.push_back(Beside(Total(215, QString(), 211, 214)));
    // Read-only like the other filled boxes; its caption is the quarter of the proceeds that
    // ExpenseCostCap computes.
    rows.push_back(Shown(Box(216, QStringLiteral(" 25 % dos proveitos sujeitos a tributação e não isentos "))));
    return MakeQuadro("5", QStringLiteral("Discriminação dos encargos - Art. 33º, nº 1, alíneas a) a c) do CIRS"), section, std::move(rows));
}

Quadro AnnexCRegimesQuadro(const QString &section)
{
    std::vector<QuadroRow> rows{RegimesHeading()};
    // Loss takes 217, 219 and 221 and profit 218, 220 and 222, so the two lines interleave their
    // keys.
    RegimesLine(rows, QStringLiteral("1. Prejuízo Fiscal"), 217, 219, 221);
    RegimesLine(rows, QStringLiteral("2. Lucro Fiscal"), 218, 220, 222);
    return MakeQuadro("6", QStringLiteral("Discriminação por Regimes de Tributação"), section, std::move(rows));
}

Quadro AnnexCLossesQuadro(const QString &section)
{
    // Taxpayer number 223, years 224 to 228 and losses 229 to 243, just before the deductions at
    // 244; here the texts count as data.
    LossesLayout l;
    l.intro = QStringLiteral("Verificando-se a situação prevista no Art. 36º do CIRS, identifique o autor da sucessão :");
    l.nifKey = 223;
    l.firstYear = 224;
    l.textsAreData = true;
    return LossesQuadro("7", QStringLiteral("Prejuízos Fiscais a deduzir em caso de sucesão por morte"), section, l);
}

Quadro AnnexCDeductionsQuadro(const QString &section)
{
    return MakeQuadro("8", QStringLiteral("Deduções à Colecta"), section,
                      {Box(244, QStringLiteral(" 1 - Retenções na fonte")), Box(245, QStringLiteral(" 2 - Pagamentos por Conta")),
                       Box(246, QStringLiteral(" 3 - Crédito de Imposto")), Total(247, QStringLiteral("TOTAL"), 244, 246)});
}

Quadro AnnexCAutonomousQuadro(const QString &section)
{
    return MakeQuadro("9", QStringLiteral("Tributação Autónoma"), section,
                      {Box(248, QStringLiteral("Despesas Confidenciais")), Box(249, QStringLiteral("Despesas de representação")),
                       Box(250, QStringLiteral("Encargos com viaturas")), Box(251, QStringLiteral("Imp. pagas a não residentes")),
                       Total(252, QStringLiteral("TOTAL"), 248, 251)});
}

Quadro AnnexCReinvestmentQuadro(const QString &section)
{
    // The years are set by the page from the year of the return; they are never data.
    auto year = [](const char *key, const char *caption) {
        return NotData(Shown(TextBox(QString(), QString::fromUtf8(caption), QString::fromLatin1(key), 4)));
    };
    auto amount = [](const char *box, const char *key, const char *caption) {
        return AmountBox(QString::fromLatin1(box), QString::fromUtf8(caption), QString::fromLatin1(key));
    };
    return MakeQuadro("10", QStringLiteral("Reinvestimento dos valores de realização"), section,
                      {year("N3", "Exercício N-3"), amount("253", "N3_1", "1. Valor de Realização"),
                       amount("254", "N3_2", "2. Valor reinvestido no exercício N-3 ... N"),
                       DerivedBox("255", QStringLiteral("3. Saldo (1 - 2)"), "N3_3", DifferenceOf("N3_1", {"N3_2"})),
                       year("N2", "Exercício N-2"), amount("", "N2_1", "1. Valor de Realização"),
                       amount("", "N2_2", "2. Valor reinvestido no exercício N-2 ... N"), year("N1", "Exercício N-1"),
                       amount("", "N1_1", "1. Valor de Realização"), amount("", "N1_2", "2. Valor reinvestido no exercício N-1 e N"),
                       year("N0", "Exercício N"), amount("256", "N0_1", "1. Valor de Realização"),
                       amount("257", "N0_2", "2. Mais-valia fiscal correspondente"), amount("", "N0_3", "3. Valor reinvestido no exercício N")});
}

Quadro AnnexCMadeiraQuadro(const QString &section)
{
    return MakeQuadro("11", QStringLiteral("Lucros reinvestidos por residentes na Madeira"), section,
                      {Box(258, QStringLiteral("Lucros reinvestidos nos termos do DLRM nº 5/2000/M"))});
}

ExpenseCosts AnnexCExpenseCosts(double proceeds, const std::array<double, 4> &expenses)
{
    // Proceeds of 10000 give 1000 per kind and a cap of 2500.
    const double p = Round2(proceeds);
    const double each = Round2(p * 0.10);
    const double cap = ExpenseCostCap(p);
    ExpenseCosts r;
    // Vehicles count by half; the other three up to a tenth of the proceeds each.
    r.cost[0] = expenses[0] > 0 ? Round2(expenses[0] * 0.5) : 0.0;
    for (int i = 1; i < 4; ++i)
        r.cost[i] = expenses[i] > 0 ? std::min(each, expenses[i]) : 0.0;
    // Recomputed on every call, so after scaling it sums the scaled costs.
    auto total = [&r] { return Round2(r.cost[0] + r.cost[1] + r.cost[2] + r.cost[3]); };
    auto correct = [&](bool all) {
        for (int i = 0; i < 4; ++i)
            r.correction[i] = all || expenses[i] > 0 ? Round2(expenses[i] - r.cost[i]) : 0.0;
    };
    // Example expenses 3000, 800, 1500, 400 give costs 1500, 800, 1000, 400 and corrections 1500,
    // 0, 500, 0; the total of 3700 exceeds 2500.
    correct(false);
    if (total() <= cap)
        return r;
    // Above the quarter of the proceeds the costs shrink in proportion; a cent left over by the rounding comes
    // off the first of vehicles, representation and training that has a cost (else off travel).
    const double h = cap / total();
    for (double &c : r.cost)
        c = Round2(c * h);
    const double excess = Round2(total() - cap);
    if (excess != 0) {
        int at = 3;
        for (int i = 0; i < 3; ++i) {
            if (r.cost[i] > 0) {
                at = i;
                break;
            }
        }
        r.cost[at] = Round2(r.cost[at] - excess);
    }
    // The example's corrections become 1986.49, 259.46, 824.32 and 129.73, each expense less its
    // scaled cost.
    correct(true);
    return r;
}

// ---- Annex D ----

std::vector<GeneralInfoRow> AnnexDGeneralRows(const QString &s)
{
    // Annex D has only the location and past losses as general rows.
    return {Info("LocEstab", s, "LocEstab", EntryType::Text, "Local do estabelecimento / Instalação :", 50),
            Info("Prejuizos", s, "Prejuizos", EntryType::Amount, "Prejuízo de anos anteriores :")};
}

// Only the location is listed; the past losses amount is not.
FlagSpec AnnexDGeneralFlag(const QString &section) { return FlagSpec(section, QStringLiteral("Dados0"), {"LocEstab"}); }

Quadro AnnexDIncomeQuadro(const QString &section)
{
    // Boxes 8 to 12: taxable amount of companies, then profit and loss under transparency and from
    // an undivided inheritance.
    return MakeQuadro("4", QStringLiteral("Imputação de Rendimentos"), section,
                      {Heading(QStringLiteral(" DE SOCIEDADES NOS TERMOS DO ART. 6º DO CIRC")), Box(8, QStringLiteral("Matéria Colectável")),
                       Heading(QStringLiteral(" RENDIMENTO IMPUTADO NOS TERMOS DO ART. 5º DO CIRC\r\n (Regime de Transparência Fiscal)")),
                       Box(9, QStringLiteral("Lucro Fiscal")), Box(10, QStringLiteral("Prejuízo Fiscal")),
                       Heading(QStringLiteral("RENDIMENTO IMPUTADO PROVENIENTE DE HERANÇA INDIVISA")), Box(11, QStringLiteral("Lucro Fiscal")),
                       Box(12, QStringLiteral("Prejuízo Fiscal"))});
}

Quadro AnnexDRegimesQuadro(const QString &section)
{
    std::vector<QuadroRow> rows{RegimesHeading()};
    // Profit takes 13, 15 and 17 and loss 14, 16 and 18, so the keys interleave as in Annex C.
    RegimesLine(rows, QStringLiteral("1. Lucro Fiscal"), 13, 15, 17);
    RegimesLine(rows, QStringLiteral("2. Prejuízo Fiscal"), 14, 16, 18);
    return MakeQuadro("5", QStringLiteral("Discriminação por Regimes de Tributação"), section, std::move(rows));
}

Quadro AnnexDDeductionsQuadro(const QString &section)
{
    // Box 22 is read-only, yet Total 23 sums 19 to 22, so it includes that filled box.
    return MakeQuadro("6", QStringLiteral("Deduções à Colecta"), section,
                      {Box(19, QStringLiteral("Retenções na fonte")), Box(20, QStringLiteral("Pagamentos por Conta")),
                       Box(21, QStringLiteral("Crédito de Imposto")),
                       Shown(Box(22, QStringLiteral("Rend. que dão direito ao cred.\r\nimposto + valor deste"))),
                       Total(23, QStringLiteral("TOTAL (19 + 20 + 21 + 22)"), 19, 22)});
}

Quadro AnnexDLossesQuadro(const QString &section)
{
    // Taxpayer number 24, years 25 to 29 and losses 30 to 44, just before the Madeira box 45;
    // without a name box and with texts outside the data.
    LossesLayout l;
    l.intro = QStringLiteral("Verificando-se a situação prevista no Art. 36º do CIRS, identifique o autor da sucessão :");
    l.nifKey = 24;
    l.firstYear = 25;
    return LossesQuadro("7", QStringLiteral("Prejuízos Fiscais a deduzir em caso de sucesão por morte"), section, l);
}

Quadro AnnexDMadeiraQuadro(const QString &section)
{
    return MakeQuadro("8", QStringLiteral("Lucros reinvestidos por residentes na Região Autónoma da Madeira"), section,
                      {Box(45, QStringLiteral(" Montante dos lucros reinvestidos nos termos do DLRM nº 5/2000/M"))});
}

} // namespace tav
