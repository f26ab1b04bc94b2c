// Annexes B, C and D: the per-subject pages of business income, read from the section of the job's subject and
// subcategory.

#include "AnnexBCDEFPrinters.h"

#include "AnnexPageHeader.h"
#include "document/DocumentNames.h"
#include "document/IniFile.h"
#include "text/Helpers.h"
#include "text/Rounding.h"

namespace tav::report {

namespace {

QChar SubjectOf(const PrintJob &job) { return job.subject.isNull() ? QLatin1Char('A') : job.subject; }
int SubcategoryOf(const PrintJob &job) { return job.subcategory == 2 ? 2 : 1; }

const SectionRule BSection = [](const PageSource &s) { return AnnexBSection(s.job); };
const SectionRule CSection = [](const PageSource &s) { return AnnexCSection(s.job); };
const SectionRule DSection = [](const PageSource &s) { return AnnexDSection(s.job); };

TextRule SectionText(SectionRule section, QString key, int padTo = 0)
{
    return [section = std::move(section), key = std::move(key), padTo](const PageSource &s) {
        const QString text = s.document->readString(section(s), key);
        return padTo > 0 ? PadLeft(text, padTo, QLatin1Char(' ')) : text;
    };
}

MarkRule SectionFlag(SectionRule section, QString key, bool when)
{
    return [section = std::move(section), key = std::move(key), when](const PageSource &s) {
        return s.document->readBool(section(s), key) == when;
    };
}

// The NIF of the subject whose income the page declares ("NFC_" + letter of section "Agregado").
QString SubjectNif(const PageSource &s) { return PadNif(s.document->readString(section::Household, NifKey(SubjectOf(s.job)))); }

// The turnover percentage, "0.##".
TextRule Percentage(SectionRule section)
{
    return [section = std::move(section)](const PageSource &s) { return UpToTwoDecimals(s.document->readFloat(section(s), QStringLiteral("VolNeg"))); };
}

// Sim/Não boxes of a question: X in the first when the flag is true, in the second when false.
void YesNo(LayoutTable &t, const QString &element, const SectionRule &section, const QString &key, double xYes, double xNo, double y,
           const QString &yesNumber, const QString &noNumber)
{
    t.caption(QRectF(xYes - 13, y, 7, LabelHeight(10)), QStringLiteral("Sim"), 6, Align::Right);
    DrawBoxNumber(t, xYes - 5.5, y, yesNumber, 4.5);
    t.mark(element + yesNumber, xYes, y, SectionFlag(section, key, true)).source = key;
    t.caption(QRectF(xNo - 13, y, 7, LabelHeight(10)), QStringLiteral("Não"), 6, Align::Right);
    DrawBoxNumber(t, xNo - 5.5, y, noNumber, 4.5);
    t.mark(element + noNumber, xNo, y, SectionFlag(section, key, false)).source = key;
}

// The cessation of activity: X in yes or no and the date, one digit a box.
void Cessation(LayoutTable &t, const QString &prefix, const QString &source, const MarkRule &ceased, const TextRule &dateDigits,
               double y, const QString &yesNumber, const QString &noNumber, const QString &dateNumber)
{
    t.caption(QRectF(2, y, 50, LabelHeight(10)), QStringLiteral("Houve cessação de actividade ?"), 6);
    t.caption(QRectF(55, y, 7, LabelHeight(10)), QStringLiteral("Sim"), 6, Align::Right);
    DrawBoxNumber(t, 62.5, y, yesNumber, 4.5);
    t.mark(prefix + yesNumber, 68, y, ceased).source = source;
    t.caption(QRectF(75, y, 7, LabelHeight(10)), QStringLiteral("Não"), 6, Align::Right);
    DrawBoxNumber(t, 82.5, y, noNumber, 4.5);
    t.mark(prefix + noNumber, 88, y, [ceased](const PageSource &s) { return !ceased(s); }).source = source;
    t.caption(QRectF(100, y, 36, LabelHeight(10)), QStringLiteral("Data da cessação (ano, mês, dia)"), 5.5, Align::Right);
    DrawBoxNumber(t, 137, y, dateNumber);
    t.digits(prefix + dateNumber, 143, y, 5.0, 8, dateDigits).source = source;
}

// The kind of income of the page: boxes of the subcategory (1 agricultural, 2 professional, commercial and
// industrial).
struct KindPlace {
    double captionX, x, y;
    QString caption, number;
};
void KindMarks(LayoutTable &t, const QString &element, const std::array<KindPlace, 2> &kinds)
{
    for (int k = 0; k < 2; ++k) {
        const KindPlace &p = kinds[size_t(k)];
        FittedCaption(t, QRectF(p.captionX, p.y, p.x - p.captionX - 8, LabelHeight(10)), p.caption, 6);
        DrawBoxNumber(t, p.x - 6.5, p.y, p.number);
        t.mark(element + QString::number(k + 1), p.x, p.y, [k](const PageSource &s) { return SubcategoryOf(s.job) == k + 1; })
            .source = QStringLiteral("subcategory");
    }
}

const QString Agricultural = QStringLiteral("Actividades agrícolas, silvícolas ou pecuárias");
const QString Professional = QStringLiteral("Actividades profissionais, comerciais e industriais");

// Quadro of losses by regime in case of succession: the author's NIF and name, five years with their losses in
// the three regimes.
struct LossesTable {
    QString prefix;
    SectionRule section;
    double top;
    QString nifKey;   // the author's NIF (a text)
    QString nameKey;  // the author's name (empty: none on the form)
    QString article;  // the article of the CIRS the quadro cites
    int firstYear;    // key of the first year; the four after it follow
    int firstLoss;    // key of the first loss of the general regime; five a regime
    bool fill;
};

double AddLossesTable(LayoutTable &t, const LossesTable &l, const QString &quadro)
{
    DrawQuadro(t, quadro, QStringLiteral("PREJUÍZOS FISCAIS A DEDUZIR EM CASO DE SUCESSÃO POR MORTE"), QRectF(0, l.top, 196, 76));
    t.caption(QRectF(2, l.top + 4.5, 190, 3),
              QStringLiteral("Verificando-se a situação prevista no art. %1.º do CIRS, identifique o autor da sucessão:").arg(l.article), 5.5);
    if (!l.nameKey.isEmpty()) {
        t.caption(QRectF(2, l.top + 19.4, 10, LabelHeight(10)), QStringLiteral("Nome"), 5.5);
        t.text(l.prefix + l.nameKey, 11.9, l.top + 19.4, 110, SectionText(l.section, l.nameKey)).source = l.nameKey;
    }
    t.caption(QRectF(124, l.top + 17, 14, 3), QStringLiteral("NIF"), 5.5, Align::Right);
    DrawBoxNumber(t, 132, l.top + 22, l.nifKey);
    t.digits(l.prefix + l.nifKey, 139.0, l.top + 22, 5.12, 9, [l](const PageSource &s) {
        return PadNif(s.document->readString(l.section(s), l.nifKey));
    }).source = l.nifKey;
    t.caption(QRectF(2, l.top + 30, 190, 3), QStringLiteral("PREJUÍZOS DE ANOS ANTERIORES DEDUTÍVEIS, CORRESPONDENTES À QUOTA HEREDITÁRIA"), 5.5,
              Align::Center, true);
    const double headY = l.top + 36;
    t.caption(QRectF(7, headY, 28, 3), QStringLiteral("Ano"), 5.5, Align::Center, true);
    const double regimeX[] = {48.9, 101.9, 155.8};
    const char *regimes[] = {"Regime geral", "Regime de transição", "Regime de não sujeição / isenção total"};
    for (int r = 0; r < 3; ++r)
        FittedCaption(t, QRectF(regimeX[r] - 2, headY, 42, 3), QString::fromUtf8(regimes[r]), 5.5, Align::Center, true);
    const double rowY[] = {239, 246, 252, 259, 266};
    for (int i = 0; i < 5; ++i) {
        const double y = l.top + (rowY[i] - 200);
        const QString yearKey = QString::number(l.firstYear + i);
        DrawBoxNumber(t, 1, y, yearKey);
        t.digits(l.prefix + yearKey, 7.0, y, 7.0, 4, SectionText(l.section, yearKey, 4)).source = yearKey;
        for (int r = 0; r < 3; ++r) {
            const QString key = QString::number(l.firstLoss + 5 * r + i);
            DrawBoxNumber(t, regimeX[r] - 7.5, y, key, 6);
            AnnexAmount(t, l.prefix + key, regimeX[r], y, SectionAmount(l.section, key), l.fill, 13.4).source = key;
        }
    }
    return l.top + 76;
}

// --- Annex B front -----------------------------------------------------------------------------------------

void DrawIdentification(LayoutTable &t, double top, const std::array<QString, 4> &numbers)
{
    DrawQuadro(t, QStringLiteral("3"), QStringLiteral("IDENTIFICAÇÃO DO(S) SUJEITO(S) PASSIVO(S)"), QRectF(0, top, 196, 45));
    t.caption(QRectF(2, top + 4.3, 80, 3), QStringLiteral("SUJEITO PASSIVO A"), 5.5, Align::Left, true);
    DrawBoxNumber(t, 30, 41, numbers[0]);
    t.caption(QRectF(103.5, top + 4.3, 80, 3), QStringLiteral("SUJEITO PASSIVO B"), 5.5, Align::Left, true);
    DrawBoxNumber(t, 131.5, 41, numbers[1]);
    t.rule(0, 48.5, 196, 48.5, 0.15);
    t.caption(QRectF(2, 50, 48, 3), QStringLiteral("NIF do titular do rendimento"), 5.5);
    DrawBoxNumber(t, 2.5, 58, numbers[2]);
    t.caption(QRectF(49.7, 50, 40, 3), QStringLiteral("NIPC"), 5.5);
    DrawBoxNumber(t, 43.5, 58, numbers[3]);
    t.caption(QRectF(100, 50, 95, 3), QStringLiteral("O anexo respeita à actividade de herança indivisa ?"), 5.5);
    t.rule(0, 64.5, 196, 64.5, 0.15);
}

LayoutTable BuildBFront()
{
    LayoutTable t(QStringLiteral("Visualizar impressão: Anexo B - Frente"), AnnexLayoutMargin());
    DrawAnnexHeading(t, QStringLiteral("B"), QStringLiteral("RENDIMENTOS EMPRESARIAIS E PROFISSIONAIS"), QStringLiteral("1779"),
                     QStringLiteral("Frente"));
    t.caption(QRectF(0, 17.5, 58, 6), QStringLiteral("Sujeitos passivos de IRS sem contabilidade organizada"), 5);

    DrawQuadro(t, QStringLiteral("1"), QStringLiteral("REGIME SIMPLIFICADO DE TRIBUTAÇÃO"), QRectF(60, 0, 88, 28));
    KindMarks(t, QStringLiteral("Regime"), {KindPlace{62, 126.0, 7.7, Agricultural, QStringLiteral("01")},
                                            KindPlace{62, 126.0, 15.3, Professional, QStringLiteral("02")}});
    FittedCaption(t, QRectF(62, 22.2, 56, LabelHeight(10)), QStringLiteral("Acto isolado"), 6);
    DrawBoxNumber(t, 119.5, 22.2, QStringLiteral("03"));
    t.mark(QStringLiteral("ActoIsol"), 126.0, 22.2, SectionFlag(BSection, QStringLiteral("ActoIsol"), true)).source = QStringLiteral("ActoIsol");

    DrawQuadro(t, QStringLiteral("2"), QStringLiteral("ANO DOS RENDIMENTOS"), QRectF(149, 0, 47, 28));
    DrawBoxNumber(t, 150.5, 14.0, QStringLiteral("04"));
    AnnexHeaderPlaces places;
    places.year = DigitsPlace{157.0, 14.0, 5.33};
    places.nifA = DigitsPlace{36.5, 41.0, 5.13};
    places.nifB = DigitsPlace{138.0, 41.0, 5.13};
    AddAnnexHeader(t, places);

    DrawIdentification(t, 30, {QStringLiteral("05"), QStringLiteral("06"), QStringLiteral("07"), QStringLiteral("08")});
    t.digits(QStringLiteral("B07"), 8.7, 58.0, 3.7, 9, [](const PageSource &s) {
        return s.document->readBool(AnnexBSection(s.job), QStringLiteral("HerIndiv")) ? QString() : SubjectNif(s);
    }).source = QStringLiteral("Agregado/NFC_x, HerIndiv");
    t.digits(QStringLiteral("B08"), 49.7, 58.0, 3.67, 9, [](const PageSource &s) {
        return PadNif(s.document->readString(AnnexBSection(s.job), QStringLiteral("NIPC")));
    }).source = QStringLiteral("NIPC");
    YesNo(t, QStringLiteral("HerIndiv"), BSection, QStringLiteral("HerIndiv"), 165.0, 182.0, 56.0, QStringLiteral("1"), QStringLiteral("2"));
    t.caption(QRectF(2, 68, 45, LabelHeight(10)), QStringLiteral("Código da tabela de actividades (art. 151.º CIRS)"), 4.5);
    DrawBoxNumber(t, 48.5, 68, QStringLiteral("09"));
    t.digits(QStringLiteral("B09"), 55.0, 68.0, 5.33, 4, SectionText(BSection, QStringLiteral("CodLstAnx"), 4)).source = QStringLiteral("CodLstAnx");
    t.caption(QRectF(80, 68, 25, LabelHeight(10)), QStringLiteral("Código CAE"), 5.5, Align::Right);
    DrawBoxNumber(t, 106.5, 68, QStringLiteral("10"));
    t.digits(QStringLiteral("B10"), 113.0, 68.0, 5.25, 5, SectionText(BSection, QStringLiteral("CAE"), 5)).source = QStringLiteral("CAE");
    t.caption(QRectF(141, 66, 25, 3), QStringLiteral("% do volume de negócios"), 4.5, Align::Right);
    DrawBoxNumber(t, 167.5, 68, QStringLiteral("11"));
    LayoutRow &volume = t.text(QStringLiteral("B11"), 174.0, 68.0, 12, Percentage(BSection), Align::Center);
    volume.outline = true;
    volume.source = QStringLiteral("VolNeg");
    t.caption(QRectF(186.5, 68, 4, LabelHeight(10)), QStringLiteral("%"), 6);

    // Quadro 4: the computation of the income.
    DrawQuadro(t, QStringLiteral("4"), QStringLiteral("APURAMENTO DO RENDIMENTO"), QRectF(0, 77, 196, 94));
    t.caption(QRectF(2, 81.5, 100, 3), QStringLiteral("A  REGIME SIMPLIFICADO"), 5.5, Align::Left, true);
    t.caption(QRectF(101, 86.5, 32, 3), QStringLiteral("Receitas"), 5.5, Align::Center, true);
    t.caption(QRectF(159, 86.5, 32, 3), QStringLiteral("Rendimento líquido"), 5.5, Align::Center, true);
    const struct {
        int receipts;
        const char *caption;
        const char *coefficient;
        double y;
    } simplified[] = {{12, "1 Vendas de mercadorias e produtos", "x 0,20 =", 92},
                      {14, "2 Prestações de serviços de actividades hoteleiras, restauração e bebidas", "x 0,20 =", 100},
                      {16, "3 Outras prestações de serviços e outros rendimentos", "x 0,65 =", 106},
                      {18, "4 Subsídios à exploração relacionados com as vendas", "x 0,20 =", 112},
                      {20, "5 Propriedade intelectual (50% se abrangido pelo art. 56.º do EBF)", "x 0,65 =", 118}};
    auto bAmount = [&t](int field, double x, double y) -> LayoutRow & {
        const QString key = QString::number(field);
        DrawBoxNumber(t, x - 7, y, key);
        LayoutRow &row = AnnexAmount(t, QStringLiteral("B") + key, x, y, SectionAmount(BSection, key), false, 10.0);
        row.source = key;
        return row;
    };
    for (const auto &line : simplified) {
        FittedCaption(t, QRectF(2, line.y, 92, LabelHeight(10)), QString::fromUtf8(line.caption));
        bAmount(line.receipts, 103.0, line.y);
        t.caption(QRectF(137, line.y, 15, LabelHeight(10)), QString::fromLatin1(line.coefficient), 6, Align::Center);
        bAmount(line.receipts + 1, 161.0, line.y);
    }
    t.caption(QRectF(60, 124, 92, LabelHeight(10)), QStringLiteral("Resultado apurado (13 + 15 + 17 + 19 + 21)"), 5.5, Align::Right, true);
    bAmount(22, 161.0, 124);

    t.rule(0, 130, 196, 130, 0.15);
    t.caption(QRectF(2, 131, 120, 3), QStringLiteral("B  ACTO ISOLADO E RENDIMENTOS ACESSÓRIOS"), 5.5, Align::Left, true);
    t.caption(QRectF(70, 136, 35, 3), QStringLiteral("Receitas"), 5.5, Align::Center, true);
    t.caption(QRectF(159, 136, 32, 3), QStringLiteral("Encargos"), 5.5, Align::Center, true);
    const struct {
        int field;
        const char *caption;
        double x, y, step;
    } isolated[] = {{23, "1 Vendas de mercadorias e produtos", 72.0, 141, 11}, {24, "2 Prestações de serviços e outros", 72.0, 147, 11},
                    {25, "3 Propriedade intelectual", 72.0, 153, 11},          {26, "Soma", 72.0, 160, 11},
                    {27, "1 Custo das existências vendidas ou consumidas", 161.0, 145, 10},
                    {28, "2 Despesas gerais (quadro 9)", 161.0, 153, 10},     {29, "Soma", 161.0, 160, 10}};
    for (const auto &line : isolated) {
        const double captionX = line.x < 100 ? 2 : 108;
        FittedCaption(t, QRectF(captionX, line.y, line.x - captionX - 8, LabelHeight(10)), QString::fromUtf8(line.caption), 5.5,
                      line.field == 26 || line.field == 29 ? Align::Right : Align::Left);
        const QString key = QString::number(line.field);
        DrawBoxNumber(t, line.x - 7, line.y, key);
        AnnexAmount(t, QStringLiteral("B") + key, line.x, line.y, SectionAmount(BSection, key), false, line.step).source = key;
    }
    t.caption(QRectF(60, 165, 92, LabelHeight(10)), QStringLiteral("Rendimento líquido (26 - 29)"), 5.5, Align::Right, true);
    DrawBoxNumber(t, 154, 165, QStringLiteral("30"));
    AnnexAmount(t, QStringLiteral("B30"), 161.0, 165.0, [](const PageSource &s) -> std::optional<double> {
        const QString section = AnnexBSection(s.job);
        return Round2(s.document->readAmount(section, QStringLiteral("26")) - s.document->readAmount(section, QStringLiteral("29")));
    }, false, 10.0).source = QStringLiteral("26 - 29");

    // Quadro 5: taxation by the rules of category A.
    DrawQuadro(t, QStringLiteral("5"), QStringLiteral("OPÇÃO PELA TRIBUTAÇÃO SEGUNDO AS REGRAS DA CATEGORIA A"), QRectF(0, 173, 196, 21));
    FittedCaption(t, QRectF(2, 180, 128, LabelHeight(10)), QStringLiteral("Os rendimentos auferidos resultam de serviços prestados a uma única entidade ?"), 5.5);
    YesNo(t, QStringLiteral("Rend"), BSection, QStringLiteral("Rend"), 149.0, 181.0, 180.0, QStringLiteral("1"), QStringLiteral("2"));
    FittedCaption(t, QRectF(2, 187, 128, LabelHeight(10)), QStringLiteral("Opta pela tributação segundo as regras estabelecidas para a categoria A ?"), 5.5);
    YesNo(t, QStringLiteral("CatA"), BSection, QStringLiteral("CatA"), 149.0, 181.0, 187.0, QStringLiteral("3"), QStringLiteral("4"));

    // Quadro 6: losses of the author of a succession.
    AddLossesTable(t, LossesTable{QStringLiteral("B"), BSection, 196, QStringLiteral("31"), QStringLiteral("Nome"), QStringLiteral("37"), 32, 37, false},
                   QStringLiteral("6"));
    return t;
}

// --- Annex B back ------------------------------------------------------------------------------------------

std::vector<AmountLine> Lines(std::initializer_list<std::pair<int, const char *>> lines)
{
    std::vector<AmountLine> out;
    for (const auto &[number, caption] : lines)
        out.push_back(AmountLine{QString::number(number), QString::fromUtf8(caption), QString()});
    return out;
}

LayoutTable BuildBBack()
{
    LayoutTable t(QStringLiteral("Visualizar impressão: Anexo B - Verso"), AnnexLayoutMargin());
    DrawAnnexHeading(t, QStringLiteral("B"), QStringLiteral("RENDIMENTOS EMPRESARIAIS E PROFISSIONAIS"), QStringLiteral("1779"),
                     QStringLiteral("Verso"));
    const double step = 5.8;
    double y = 20;
    auto quadro = [&](const QString &number, const QString &title, const std::vector<AmountLine> &lines) {
        const double height = 5 + lines.size() * step + 1;
        DrawQuadro(t, number, title, QRectF(0, y, 196, height));
        AddAmountLines(t, QStringLiteral("B"), BSection, 0, 196, y + 5, step, lines, true);
        y += height + 2;
    };
    quadro(QStringLiteral("7"), QStringLiteral("DEDUÇÕES À COLECTA"),
           Lines({{52, "1 Retenções na fonte"}, {53, "2 Pagamentos por conta"}, {54, "3 Crédito de imposto"}, {55, "TOTAL"}}));
    quadro(QStringLiteral("8"), QStringLiteral("ACRÉSCIMOS AO RENDIMENTO"),
           Lines({{56, "1 Mais-valias na alienação de parte social"},
                  {57, "2 Ganhos suspensos da transmissão da totalidade do património, majorados em 15% por ano"},
                  {58, "TOTAL"}}));
    quadro(QStringLiteral("9"), QStringLiteral("DESPESAS GERAIS"),
           Lines({{59, "1 50% dos encargos com viaturas ligeiras de passageiros, motos e motociclos"},
                  {60, "2 Despesas de valorização profissional"},
                  {61, "3 Despesas de representação"},
                  {62, "4 Contribuições obrigatórias para a segurança social"},
                  {63, "5 Quotizações sindicais"},
                  {64, "6 Quotizações para ordens e outras organizações representativas de categorias profissionais"},
                  {65, "7 Deslocações, viagens e estadas do sujeito passivo"},
                  {66, "8 Outras despesas indispensáveis à formação do rendimento"},
                  {67, "TOTAL"}}));
    quadro(QStringLiteral("10"), QStringLiteral("TRIBUTAÇÃO AUTÓNOMA"),
           Lines({{68, "1 Despesas confidenciais ou não documentadas - art. 73.º, n.º 1, do CIRS"},
                  {69, "2 Importâncias pagas ou devidas a não residentes - art. 73.º, n.º 6, do CIRS"},
                  {70, "TOTAL"}}));

    DrawQuadro(t, QStringLiteral("11"), QStringLiteral("CESSAÇÃO DE ACTIVIDADE"), QRectF(0, y, 196, 12));
    Cessation(t, QStringLiteral("B"), QStringLiteral("DataCessaAct"), [](const PageSource &s) {
        return s.document->readFloat(AnnexBSection(s.job), QStringLiteral("DataCessaAct")) > 0;
    }, [](const PageSource &s) { return DateDigits(s.document->readFloat(AnnexBSection(s.job), QStringLiteral("DataCessaAct"))); },
              y + 5.5, QStringLiteral("71"), QStringLiteral("72"), QStringLiteral("73"));
    y += 14;
    AddAnnexSignature(t, QStringLiteral("12"), y);
    return t;
}

// --- Annex C front -----------------------------------------------------------------------------------------

LayoutTable BuildCFront()
{
    LayoutTable t(QStringLiteral("Visualizar impressão: Anexo C - Frente"), AnnexLayoutMargin());
    DrawAnnexHeading(t, QStringLiteral("C"), QStringLiteral("RENDIMENTOS EMPRESARIAIS E PROFISSIONAIS"), QStringLiteral("1780"),
                     QStringLiteral("Frente"));
    t.caption(QRectF(0, 17.5, 58, 6), QStringLiteral("Sujeitos passivos de IRS com contabilidade organizada"), 5);
    DrawQuadro(t, QStringLiteral("1"), QStringLiteral("NATUREZA DOS RENDIMENTOS"), QRectF(60, 0, 88, 28));
    KindMarks(t, QStringLiteral("C"), {KindPlace{62, 126.0, 8.0, Agricultural, QStringLiteral("01")},
                                       KindPlace{62, 126.0, 17.0, Professional, QStringLiteral("02")}});
    DrawQuadro(t, QStringLiteral("2"), QStringLiteral("ANO DOS RENDIMENTOS"), QRectF(149, 0, 47, 28));
    DrawBoxNumber(t, 150.5, 14.0, QStringLiteral("03"));
    AnnexHeaderPlaces places;
    places.year = DigitsPlace{157.0, 14.0, 5.33};
    places.nifA = DigitsPlace{36.5, 41.0, 5.13};
    places.nifB = DigitsPlace{138.0, 41.0, 5.13};
    AddAnnexHeader(t, places);
    DrawIdentification(t, 30, {QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("06"), QStringLiteral("07")});
    t.digits(QStringLiteral("C06"), 8.7, 58.0, 3.7, 9, [](const PageSource &s) {
        return s.document->readBool(AnnexCSection(s.job), QStringLiteral("Heranca Indivisa")) ? QString() : SubjectNif(s);
    }).source = QStringLiteral("Agregado/NFC_x, Heranca Indivisa");
    t.digits(QStringLiteral("C07"), 49.7, 58.0, 3.67, 9, [](const PageSource &s) {
        return PadNif(s.document->readString(AnnexCSection(s.job), QStringLiteral("NIPC")));
    }).source = QStringLiteral("NIPC");
    YesNo(t, QStringLiteral("HerInd"), CSection, QStringLiteral("Heranca Indivisa"), 165.0, 182.0, 56.0, QStringLiteral("1"),
          QStringLiteral("2"));
    t.caption(QRectF(2, 68, 45, LabelHeight(10)), QStringLiteral("Código da tabela de actividades (art. 151.º CIRS)"), 4.5);
    DrawBoxNumber(t, 48.5, 68, QStringLiteral("08"));
    t.digits(QStringLiteral("C08"), 55.0, 68.0, 5.33, 4, SectionText(CSection, QStringLiteral("CIRS"), 4)).source = QStringLiteral("CIRS");
    t.caption(QRectF(80, 68, 25, LabelHeight(10)), QStringLiteral("Código CAE"), 5.5, Align::Right);
    DrawBoxNumber(t, 106.5, 68, QStringLiteral("09"));
    t.digits(QStringLiteral("C09"), 113.0, 68.0, 5.25, 5, SectionText(CSection, QStringLiteral("CAE"), 5)).source = QStringLiteral("CAE");
    t.caption(QRectF(141, 66, 25, 3), QStringLiteral("% do volume de negócios"), 4.5, Align::Right);
    DrawBoxNumber(t, 167.5, 68, QStringLiteral("10"));
    LayoutRow &volume = t.text(QStringLiteral("C10"), 174.0, 68.0, 12, Percentage(CSection), Align::Center);
    volume.outline = true;
    volume.source = QStringLiteral("VolNeg");
    t.caption(QRectF(186.5, 68, 4, LabelHeight(10)), QStringLiteral("%"), 6);

    // Quadro 4: the taxable profit, in two columns.
    DrawQuadro(t, QStringLiteral("4"), QStringLiteral("APURAMENTO DO LUCRO TRIBUTÁVEL"), QRectF(0, 77, 196, 146));
    const std::vector<AmountLine> left = Lines({
        {101, "1 Resultado líquido do exercício"},
        {102, "2 Variações patrimoniais positivas (art. 21.º CIRC)"},
        {103, "3 Variações patrimoniais negativas (art. 24.º CIRC)"},
        {104, "4 SOMA (1 + 2 - 3)"},
        {105, "5 Prémios de seguro e contribuições (art. 23.º, n.º 4)"},
        {106, "6 Reintegrações e amortizações não aceites"},
        {107, "7 Provisões não dedutíveis ou além dos limites"},
        {108, "8 Realizações de utilidade social não dedutíveis"},
        {109, "9 Donativos não previstos ou além dos limites"},
        {110, "10 IRS (art. 42.º, n.º 1, a), CIRC)"},
        {111, "11 Multas, coimas, juros compensatórios e outros"},
        {112, "12 Indemnizações por eventos seguráveis"},
        {113, "13 Correcção de contratos de locação financeira"},
        {114, "14 Despesas confidenciais ou não documentadas"},
        {115, "15 Menos-valias contabilísticas"},
        {116, "16 Mais-valias fiscais (art. 43.º a 45.º CIRC)"},
        {117, "17 Correcções nos casos de crédito de imposto"},
        {118, "18 40% do aumento das reintegrações (reavaliação)"},
        {119, "19 Aluguer de viaturas sem condutor"},
        {120, "20 Excesso dos limites de encargos dedutíveis"},
        {121, "21 Rend. líquido negativo de futuros e opções (n.º 1)"},
        {122, "22 Rend. líquido negativo de futuros e opções (n.º 2)"},
        {123, "23 Anulação do método da equivalência patrimonial"},
    });
    const std::vector<AmountLine> right = Lines({
        {124, "24 20% das ajudas de custo e deslocações em viatura"},
        {125, "25 Correcções relativas a exercícios anteriores"},
        {126, "26 Importâncias pagas a não residentes (art. 73.º, n.º 6)"},
        {127, "27"},
        {128, "28 SOMA (4 + 5 + ... + 27)"},
        {129, "29 Redução de provisões tributadas"},
        {130, "30 Mais-valias contabilísticas"},
        {131, "31 Menos-valias fiscais"},
        {132, "32 Restituição de impostos não dedutíveis"},
        {133, "33 Rendimentos nos termos do art. 45.º do CIRC"},
        {134, "34 Correcção de contratos de locação financeira"},
        {135, "35 Actualização de encargos de explorações silvícolas"},
        {136, "36 Benefícios fiscais"},
        {137, "37 Rend. líquido positivo de futuros e opções (n.º 1)"},
        {138, "38 Rend. líquido positivo de futuros e opções (IRS)"},
        {139, "39 Anulação do método da equivalência patrimonial"},
        {140, "40 40% das realizações de utilidade social"},
        {141, "41 50% dos rendimentos de titulares deficientes"},
        {142, "42 Propriedade intelectual isenta (art. 56.º EBF)"},
        {143, "43"},
        {144, "44 SOMA (29 + 30 + ... + 43)"},
        {145, "45 PREJUÍZO APURADO (28 - 44)"},
        {146, "46 LUCRO APURADO (28 - 44)"},
    });
    const double top = 83, step = 6.0;
    t.caption(QRectF(2, 80.5, 90, 3), QStringLiteral("A acrescer"), 5, Align::Left, true);
    t.caption(QRectF(100, 80.5 + 5 * step, 90, 3), QStringLiteral("A deduzir"), 5, Align::Left, true);
    AddAmountLines(t, QStringLiteral("C"), CSection, 0, 97, top, step, left, true);
    AddAmountLines(t, QStringLiteral("C"), CSection, 98, 98, top, step, right, true);
    t.rule(97.5, 80.6, 97.5, 223, 0.15);
    // The free lines 27 and 43 carry their own description.
    for (const auto &[key, row] : {std::pair<QString, int>{QStringLiteral("127Desc"), 3}, {QStringLiteral("143Desc"), 19}}) {
        LayoutRow &desc = t.text(QStringLiteral("C") + key, 104.5, top + row * step, 54, SectionText(CSection, key), Align::Left, 8);
        desc.outline = true;
        desc.source = key;
    }
    return t;
}

// --- Annex C back ------------------------------------------------------------------------------------------

// A table of amounts: rows of keys under column captions.
void AmountGrid(LayoutTable &t, const QString &prefix, const SectionRule &section, double top, const QStringList &columns,
                const std::vector<std::pair<QString, QStringList>> &rows, double captionWidth, double step, bool fill)
{
    const double columnWidth = (196 - captionWidth) / columns.size();
    for (int c = 0; c < columns.size(); ++c)
        FittedCaption(t, QRectF(captionWidth + c * columnWidth, top, columnWidth, 3), columns[c], 5.5, Align::Center, true);
    double y = top + 4;
    for (const auto &[caption, keys] : rows) {
        FittedCaption(t, QRectF(2, y, captionWidth - 4, LabelHeight(10)), caption, 5.5);
        for (int c = 0; c < keys.size(); ++c) {
            if (keys[c].isEmpty())
                continue;
            const double x = captionWidth + c * columnWidth + (columnWidth - 27) / 2 + 5;
            DrawBoxNumber(t, x - 8, y, keys[c]);
            AnnexAmount(t, prefix + keys[c], x, y, SectionAmount(section, keys[c]), fill).source = keys[c];
        }
        y += step;
    }
}

LayoutTable BuildCBack()
{
    LayoutTable t(QStringLiteral("Visualizar impressão: Anexo C - Verso"), AnnexLayoutMargin());
    DrawAnnexHeading(t, QStringLiteral("C"), QStringLiteral("RENDIMENTOS EMPRESARIAIS E PROFISSIONAIS"), QStringLiteral("1780"),
                     QStringLiteral("Verso"));
    const QString c = QStringLiteral("C");
    const double step = 5.2;

    DrawQuadro(t, QStringLiteral("5"), QStringLiteral("DISCRIMINAÇÃO DOS ENCARGOS - ART. 33.º, N.º 1, ALÍNEAS A) A C) DO CIRS"),
               QRectF(0, 19, 196, 40));
    AmountGrid(t, c, CSection, 23.5, {QStringLiteral("Total das despesas"), QStringLiteral("Correcções"), QStringLiteral("Custo fiscal")},
               {{QStringLiteral("1 Encargos com viaturas"), {"201", "206", "211"}},
                {QStringLiteral("2 Despesas de representação"), {"202", "207", "212"}},
                {QStringLiteral("3 Despesas de valorização profissional"), {"203", "208", "213"}},
                {QStringLiteral("4 Deslocações, viagens e estadas"), {"204", "209", "214"}},
                {QStringLiteral("TOTAL (1 + 2 + 3 + 4)"), {"205", "210", "215"}},
                {QStringLiteral("25% dos proveitos sujeitos a tributação e não isentos"), {"", "", "216"}}},
               52, step, true);

    DrawQuadro(t, QStringLiteral("6"), QStringLiteral("DISCRIMINAÇÃO POR REGIMES DE TRIBUTAÇÃO"), QRectF(0, 61, 196, 19));
    AmountGrid(t, c, CSection, 65.5,
               {QStringLiteral("Regime geral"), QStringLiteral("Regime de transição"), QStringLiteral("Reg. de não sujeição / isenção total")},
               {{QStringLiteral("1 Prejuízo fiscal"), {"217", "219", "221"}}, {QStringLiteral("2 Lucro fiscal"), {"218", "220", "222"}}}, 52,
               step, true);

    // Quadro 7: losses of the author of a succession (the author's NIF is box 223, the years 224 to 228).
    AddLossesTable(t, LossesTable{c, CSection, 82, QStringLiteral("223"), QString(), QStringLiteral("36"), 224, 229, true}, QStringLiteral("7"));

    DrawQuadro(t, QStringLiteral("8"), QStringLiteral("DEDUÇÕES À COLECTA"), QRectF(0, 160, 97, 28));
    AddAmountLines(t, c, CSection, 0, 97, 165, step,
                   Lines({{244, "1 Retenções na fonte"}, {245, "2 Pagamentos por conta"}, {246, "3 Crédito de imposto"}, {247, "TOTAL"}}),
                   true);
    DrawQuadro(t, QStringLiteral("9"), QStringLiteral("TRIBUTAÇÃO AUTÓNOMA"), QRectF(99, 160, 97, 33));
    AddAmountLines(t, c, CSection, 99, 97, 165, step,
                   Lines({{248, "Despesas confidenciais"}, {249, "Despesas de representação"}, {250, "Encargos com viaturas"},
                          {251, "Importâncias pagas a não residentes"}, {252, "TOTAL"}}),
                   true);

    // Quadro 10: reinvestment of the values of realisation, by year.
    DrawQuadro(t, QStringLiteral("10"), QStringLiteral("REINVESTIMENTO DOS VALORES DE REALIZAÇÃO"), QRectF(0, 195, 196, 32));
    const struct {
        const char *year;
        const char *caption;
    } years[] = {{"N3", "Exercício N-3"}, {"N2", "Exercício N-2"}, {"N1", "Exercício N-1"}, {"N0", "Exercício N"}};
    const double columnX[] = {52, 88, 124, 160};
    for (int k = 0; k < 4; ++k) {
        const QString year = QString::fromLatin1(years[k].year);
        t.caption(QRectF(columnX[k], 199.3, 34, 3), QString::fromUtf8(years[k].caption), 5.5, Align::Center, true);
        t.digits(c + year, columnX[k] + 7, 203, 5.0, 4, SectionText(CSection, year, 4)).source = year;
    }
    const struct {
        const char *caption;
        const char *keys[4];
        const char *numbers[4];
    } reinvest[] = {{"1 Valor de realização", {"N3_1", "N2_1", "N1_1", "N0_1"}, {"253", "", "", "256"}},
                    {"2 Valor reinvestido / mais-valia fiscal (N)", {"N3_2", "N2_2", "N1_2", "N0_2"}, {"254", "", "", "257"}},
                    {"3 Saldo (1 - 2) / valor reinvestido (N)", {"N3_3", "", "", "N0_3"}, {"255", "", "", ""}}};
    double y = 209;
    for (const auto &line : reinvest) {
        FittedCaption(t, QRectF(2, y, 44, LabelHeight(10)), QString::fromUtf8(line.caption), 5.5);
        for (int k = 0; k < 4; ++k) {
            const QString key = QString::fromLatin1(line.keys[k]);
            if (key.isEmpty())
                continue;
            DrawBoxNumber(t, columnX[k] - 1, y, QString::fromLatin1(line.numbers[k]), 6);
            AnnexAmount(t, c + key, columnX[k] + 7, y, SectionAmount(CSection, key), true).source = key;
        }
        y += step;
    }

    DrawQuadro(t, QStringLiteral("11"), QStringLiteral("LUCROS REINVESTIDOS POR RESIDENTES NA MADEIRA"), QRectF(0, 229, 196, 10));
    AddAmountLines(t, c, CSection, 0, 196, 233.8, step, Lines({{258, "Lucros reinvestidos nos termos do DLRM n.º 5/2000/M"}}), true);

    DrawQuadro(t, QStringLiteral("12"), QStringLiteral("CESSAÇÃO DE ACTIVIDADE E TÉCNICO OFICIAL DE CONTAS"), QRectF(0, 241, 196, 18));
    Cessation(t, c, QStringLiteral("Cessacao Actividade, Data Cessacao"), SectionFlag(CSection, QStringLiteral("Cessacao Actividade"), true),
              [](const PageSource &s) {
                  // The date shows only when the activity ceased.
                  const QString section = AnnexCSection(s.job);
                  if (!s.document->readBool(section, QStringLiteral("Cessacao Actividade")))
                      return QString();
                  return DateDigits(s.document->readFloat(section, QStringLiteral("Data Cessacao")));
              },
              246.5, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"));
    t.caption(QRectF(2, 253, 80, LabelHeight(10)), QStringLiteral("NIF do técnico oficial de contas"), 6);
    DrawBoxNumber(t, 131, 253, QStringLiteral("4"));
    t.digits(QStringLiteral("CTOC"), 138.0, 253, 5.13, 9, [](const PageSource &s) {
        return PadNif(s.document->readString(AnnexCSection(s.job), QStringLiteral("NFC TOC")));
    }).source = QStringLiteral("NFC TOC");

    AddAnnexSignature(t, QStringLiteral("13"), 261);
    return t;
}

// --- Annex D -----------------------------------------------------------------------------------------------

LayoutTable BuildD()
{
    LayoutTable t(QStringLiteral("Visualizar impressão: Anexo D"), AnnexLayoutMargin());
    DrawAnnexHeading(t, QStringLiteral("D"), QStringLiteral("TRANSPARÊNCIA FISCAL - HERANÇA INDIVISA"), QStringLiteral("1781"));
    AddStandardAnnexHeader(t, TaxOfficeRule::OfficeAndParishWhenGiven);
    const QString d = QStringLiteral("D");
    const double step = 5.4;

    // The income holder: the subject whose page this is, its name, the establishment and the kind of income.
    t.frame(QRectF(0, 38, 196, 26), 0.35);
    t.caption(QRectF(0.5, 38, 195, 3.6), QStringLiteral("IDENTIFICAÇÃO DO TITULAR DOS RENDIMENTOS"), 6.5, Align::Left, true, QColor(214, 232, 240));
    t.caption(QRectF(2, 43, 30, LabelHeight(10)), QStringLiteral("NIF do titular"), 5.5);
    DrawBoxNumber(t, 29.5, 43, QStringLiteral("05"));
    t.digits(QStringLiteral("DNIF"), 36.5, 43, 5.13, 9, SubjectNif).source = QStringLiteral("Agregado/NFC_x");
    t.caption(QRectF(86, 43, 10, LabelHeight(10)), QStringLiteral("Nome"), 5.5);
    DrawBoxNumber(t, 95, 43, QStringLiteral("06"));
    t.text(QStringLiteral("DNome"), 101, 43, 94, [](const PageSource &s) {
        const QChar letter = SubjectOf(s.job);
        return s.document->readString(section::Household, NameKey(letter));
    }).source = QStringLiteral("Agregado/Nome_SujA or Nome_x");
    t.caption(QRectF(2, 50, 30, LabelHeight(10)), QStringLiteral("Local do estabelecimento"), 5.5);
    DrawBoxNumber(t, 29.5, 50, QStringLiteral("07"));
    t.text(QStringLiteral("DLocEstab"), 36.5, 50, 158, SectionText(DSection, QStringLiteral("LocEstab"))).source = QStringLiteral("LocEstab");
    t.caption(QRectF(2, 57.5, 34, LabelHeight(10)), QStringLiteral("Natureza dos rendimentos:"), 5.5, Align::Left, true);
    KindMarks(t, QStringLiteral("D"), {KindPlace{37, 110.0, 57.5, Agricultural, QStringLiteral("1")},
                                       KindPlace{122, 188.0, 57.5, Professional, QStringLiteral("2")}});

    DrawQuadro(t, QStringLiteral("4"), QStringLiteral("IMPUTAÇÃO DE RENDIMENTOS"), QRectF(0, 66, 196, 24));
    AmountGrid(t, d, DSection, 70.5, {QStringLiteral("Matéria colectável / Lucro fiscal"), QStringLiteral("Prejuízo fiscal")},
               {{QStringLiteral("De sociedades nos termos do art. 6.º do CIRC"), {"8", ""}},
                {QStringLiteral("Rendimento imputado nos termos do art. 5.º do CIRC (transparência fiscal)"), {"9", "10"}},
                {QStringLiteral("Rendimento imputado proveniente de herança indivisa"), {"11", "12"}}},
               76, step, true);
    DrawQuadro(t, QStringLiteral("5"), QStringLiteral("DISCRIMINAÇÃO POR REGIMES DE TRIBUTAÇÃO"), QRectF(0, 92, 196, 19));
    AmountGrid(t, d, DSection, 96.5,
               {QStringLiteral("Regime geral"), QStringLiteral("Regime de transição"), QStringLiteral("Reg. de não sujeição / isenção total")},
               {{QStringLiteral("1 Lucro fiscal"), {"13", "15", "17"}}, {QStringLiteral("2 Prejuízo fiscal"), {"14", "16", "18"}}}, 52, step,
               true);
    DrawQuadro(t, QStringLiteral("6"), QStringLiteral("DEDUÇÕES À COLECTA"), QRectF(0, 113, 196, 34));
    AddAmountLines(t, d, DSection, 0, 196, 118, step,
                   Lines({{19, "Retenções na fonte"}, {20, "Pagamentos por conta"}, {21, "Crédito de imposto"},
                          {22, "Rendimentos que dão direito ao crédito de imposto + valor deste"}, {23, "TOTAL (19 + 20 + 21 + 22)"}}),
                   true);
    AddLossesTable(t, LossesTable{d, DSection, 149, QStringLiteral("24"), QString(), QStringLiteral("37"), 25, 30, true},
                   QStringLiteral("7"));
    DrawQuadro(t, QStringLiteral("8"), QStringLiteral("LUCROS REINVESTIDOS POR RESIDENTES NA REGIÃO AUTÓNOMA DA MADEIRA"),
               QRectF(0, 227, 196, 10));
    AddAmountLines(t, d, DSection, 0, 196, 231.8, step,
                   Lines({{45, "Montante dos lucros reinvestidos nos termos do DLRM n.º 5/2000/M"}}), true);
    AddAnnexSignature(t, QStringLiteral("9"), 239);
    return t;
}

} // namespace

QString AnnexBSection(const PrintJob &job) { return QStringLiteral("B%1%2").arg(SubcategoryOf(job)).arg(SubjectOf(job)); }
QString AnnexCSection(const PrintJob &job) { return AnnexBSection(job) + QStringLiteral("-Org"); }
QString AnnexDSection(const PrintJob &job) { return QStringLiteral("D%1%2").arg(SubcategoryOf(job)).arg(SubjectOf(job)); }

const LayoutTable &AnnexBFrontLayout()
{
    static const LayoutTable table = BuildBFront();
    return table;
}

const LayoutTable &AnnexBBackLayout()
{
    static const LayoutTable table = BuildBBack();
    return table;
}

const LayoutTable &AnnexCFrontLayout()
{
    static const LayoutTable table = BuildCFront();
    return table;
}

const LayoutTable &AnnexCBackLayout()
{
    static const LayoutTable table = BuildCBack();
    return table;
}

const LayoutTable &AnnexDLayout()
{
    static const LayoutTable table = BuildD();
    return table;
}

} // namespace tav::report
