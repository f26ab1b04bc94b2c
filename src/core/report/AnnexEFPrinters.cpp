// Annexes E and F: capital income, and property income with its list of properties (the front's 17 rows and the
// back's continuation list).

#include "AnnexBCDEFPrinters.h"

#include "AnnexPageHeader.h"
#include "document/DocumentNames.h"
#include "document/IniFile.h"
#include "store/DataModule.h"
#include "document/MemTable.h"
#include "store/TableDefs.h"
#include "text/Helpers.h"
#include "text/Rounding.h"

#include <QFileInfo>

namespace tav::report {

namespace {

// Builds the print layouts for annex E and for both faces of annex F as LayoutTable objects. Each
// cell carries a lambda that reads its value from a PageSource when the table is laid out. Annex E
// and the F front are built once and kept in function-local statics. The F back gets one layout
// per continuation page, built on demand by AnnexFBackPages for the property rows that overflow
// the front. LoadAnnexFProperties fills the property list that PageSource::properties points to,
// and the front total, the back's carried amounts and each page foot all sum rents through
// RentsOf.
const SectionRule CapitalSection = [](const PageSource &) { return section::CapitalIncome; };
const SectionRule PropertySection = [](const PageSource &) { return section::PropertyIncome; };

// --- Annex E -----------------------------------------------------------------------------------------------

// The holder of box 30 + k: the NIF of the subject its index names (0 to 4 for A to E), else nothing.
QString ShareHolderNif(const PageSource &s, int k)
{
    // The default of -1 sends a missing key to the range check, so an unset holder prints blank.
    // Box 30 + k reads key Q5Suj(k + 1); for example, box 32 reads Q5Suj3.
    const int holder = s.document->readInteger(section::CapitalIncome, QStringLiteral("Q5Suj%1").arg(k + 1), -1);
    if (holder < 0 || holder > 4)
        return QString();
    // The index becomes a subject letter by offset from 'A', so holder 2 selects the NIF stored
    // under NifKey('C').
    return PadNif(s.document->readString(section::Household, NifKey(QChar(QLatin1Char('A').unicode() + holder))));
}

// The options of quadro 5 print only when the income from shares is not 0.
bool HasShareIncome(const PageSource &s)
{
    // Boxes 30 to 33 are summed as stored and rounded once at the end.
    double sum = 0;
    for (int field = 30; field <= 33; ++field)
        sum += s.document->readAmount(section::CapitalIncome, QString::number(field));
    // Amounts that cancel, such as 100 in box 30 and -100 in box 31, count as no share income, and
    // both option pairs print unmarked.
    return Round2(sum) != 0;
}

// Quadros 4, 5 and 6 and the signature are stacked downward; y carries the top of the next block
// through each step.
LayoutTable BuildE()
{
    LayoutTable t(QStringLiteral("Visualizar impressão: Anexo E"), AnnexLayoutMargin());
    DrawAnnexHeading(t, QStringLiteral("E"), QStringLiteral("RENDIMENTOS DE CAPITAIS"), QStringLiteral("1782"));
    AddStandardAnnexHeader(t, TaxOfficeRule::OfficeAndParishWhenGiven);
    const QString e = QStringLiteral("E");
    // The row height used for every amount line and holder row on this page.
    const double step = 5.3;

    // Box numbers 05 to 29 with their captions. The last entry is the total line, which is read
    // from box 29 like any other entry.
    const std::vector<std::pair<const char *, const char *>> englobados = {
        {"05", "Juros decorrentes de contratos de mútuo, abertura de crédito, de reporte e outros"},
        {"06", "Juros de depósitos à ordem ou a prazo em instituições financeiras e de certificados de depósito"},
        {"07", "Juros, prémios de amortização ou reembolso de títulos de dívida pública e outros instrumentos"},
        {"08", "Juros de suprimentos, abonos ou adiantamentos de capitais feitos pelos sócios à sociedade"},
        {"09", "Juros do não levantamento de lucros ou remunerações colocados à disposição dos sócios"},
        {"10", "Saldo dos juros apurados em contrato de conta corrente"},
        {"11", "Juros da dilação do vencimento ou de mora no pagamento de uma prestação"},
        {"12", "Lucros e adiantamentos por conta de lucros (excepto rendimentos de acções)"},
        {"13", "Valor atribuído aos associados em resultado de partilha"},
        {"14", "Valor atribuído aos associados na amortização de partes sociais sem redução de capital"},
        {"15", "Rendimentos das unidades de participação em fundos de investimento"},
        {"16", "Rendimentos da associação em participação e contratos de associação à quota"},
        {"17", "Rendimentos da cessão ou utilização temporária de direitos da propriedade intelectual"},
        {"18", "Informações relativas à experiência adquirida no sector industrial, comercial ou científico"},
        {"19", "Uso ou concessão do uso de equipamento agrícola, industrial, comercial ou científico"},
        {"20", "Rendimentos da cedência de equipamento e redes informáticas"},
        {"21", "Outros juros lançados em conta corrente"},
        {"22", "Ganhos de swaps cambiais, swaps de taxas de juro e divisas e operações cambiais a prazo"},
        {"23", "Diferença positiva de seguros e operações do ramo vida (n.º 3 do art. 5.º do CIRS)"},
        {"24", "Imputação de rendimentos nos termos da parte final do n.º 4 do art. 20.º do CIRS"},
        {"25", "Diferença positiva a que se refere o n.º 3 do art. 24.º do EBF"},
        {"26", "Diferença positiva a que se refere o n.º 7 do art. 24.º do EBF"},
        {"27", "Resgate de certificados de fundos de poupança-reforma - art. 21.º do EBF"},
        {"28", "Outros rendimentos derivados da aplicação de capitais"},
        {"29", "TOTAL (05 + 06 + ... + 28)"}};
    std::vector<AmountLine> lines;
    // The third member of each AmountLine is left empty for every line here.
    for (const auto &[number, caption] : englobados)
        lines.push_back(AmountLine{QString::fromLatin1(number), QString::fromUtf8(caption), QString()});
    double y = 38;
    // The frame height is the 5-unit title plus one step per line plus 1: with 25 lines, 5 + 25 *
    // 5.3 + 1 = 138.5.
    DrawQuadro(t, QStringLiteral("4"), QStringLiteral("RENDIMENTOS ENGLOBADOS"), QRectF(0, y, 196, 5 + lines.size() * step + 1));
    // AddAmountLines returns a y position; the next quadro starts 3 units below it.
    y = AddAmountLines(t, e, CapitalSection, 0, 196, y + 5, step, lines, true) + 3;

    // Quadro 5: income from shares by holder, and the two options.
    DrawQuadro(t, QStringLiteral("5"), QStringLiteral("RENDIMENTOS DE ACÇÕES"), QRectF(0, y, 196, 38));
    t.caption(QRectF(2, y + 4.5, 110, 3), QStringLiteral("Se auferiu rendimentos de acções, indique, por titular, o seu montante:"), 5.5);
    t.caption(QRectF(20, y + 8.5, 45, 3), QStringLiteral("NIF do titular"), 5.5, Align::Center, true);
    t.caption(QRectF(68, y + 8.5, 30, 3), QStringLiteral("Montante"), 5.5, Align::Center, true);
    // Four holder rows, for boxes 30 to 33, each pairing a holder NIF with an amount.
    for (int k = 0; k < 4; ++k) {
        const double rowY = y + 12.5 + k * step;
        const QString number = QString::number(30 + k);
        // The lambda captures k by value, so each row reads its own Q5Suj key after the loop has
        // ended.
        t.digits(QStringLiteral("Q5Suj%1").arg(k + 1), 22, rowY, 4.6, 9, [k](const PageSource &s) { return ShareHolderNif(s, k); }).source =
            QStringLiteral("Q5Suj%1, Agregado/NFC_x").arg(k + 1);
        DrawBoxNumber(t, 65, rowY, number);
        // The element is named E30 to E33, and its amount comes from the box of the same number in
        // the capital-income section.
        AnnexAmount(t, e + number, 72, rowY, SectionAmount(CapitalSection, number), true).source = number;
    }
    // For each question, yes is the box number of "Sim"; "Não" takes the next box, giving 34/35
    // and 36/37. The value dy is the row offset from the quadro's top.
    const struct {
        const char *question;
        const QString *key;
        int yes;
        double dy;
    } options[] = {{"Opta pelo englobamento ?", &keys::capital::AggregateShares, 34, 12.5},
                   {"Junta os documentos a que se refere o art. 119.º, n.º 3, do CIRS ?", &keys::capital::Documents, 36, 22}};
    for (const auto &o : options) {
        const double rowY = y + o.dy;
        FittedCaption(t, QRectF(104, rowY - 4, 90, 3.5), QString::fromUtf8(o.question), 5.5);
        const QString key = *o.key;
        // Answer 0 is "Sim" at x 130, and answer 1 is "Não" at x 170.
        for (int answer = 0; answer < 2; ++answer) {
            const QString number = QString::number(o.yes + answer);
            const double x = answer == 0 ? 130 : 170;
            t.caption(QRectF(x - 19, rowY, 7, LabelHeight(10)), answer == 0 ? QStringLiteral("Sim") : QStringLiteral("Não"), 6, Align::Right);
            DrawBoxNumber(t, x - 7, rowY, number);
            // A box is marked only when there is share income and the stored answer matches this
            // box. With income, exactly one box of the pair is marked; without income, neither is,
            // whatever is stored.
            t.mark(e + number, x, rowY, [key, yes = answer == 0](const PageSource &s) {
                return HasShareIncome(s) && s.document->readBool(section::CapitalIncome, key) == yes;
            }).source = key + QStringLiteral(", 30 to 33");
        }
    }
    // Quadro 5 is drawn 38 units high; the extra 2 units leave a gap before quadro 6.
    y += 40;

    // The frame holds three lines: 5 + 3 * 5.3 + 1 = 21.9 units.
    DrawQuadro(t, QStringLiteral("6"), QStringLiteral("DEDUÇÕES À COLECTA"), QRectF(0, y, 196, 5 + 3 * step + 1));
    y = AddAmountLines(t, e, CapitalSection, 0, 196, y + 5, step,
                       {{QStringLiteral("38"), QStringLiteral("Retenções na fonte"), QString()},
                        {QStringLiteral("39"), QStringLiteral("Crédito de imposto"), QString()},
                        {QStringLiteral("40"), QStringLiteral("TOTAL"), QString()}},
                       true) + 3;
    AddAnnexSignature(t, QStringLiteral("7"), y);
    return t;
}

// --- Annex F front -----------------------------------------------------------------------------------------

int PropertyCount(const PageSource &s) { return s.properties ? int(s.properties->rows.size()) : 0; }
// Rows at or past the end of the list, or every row when there is no list, give an empty string,
// so unused fixed rows print blank.
QString PropertyText(const PageSource &s, int row, const char *field)
{
    return row < PropertyCount(s) ? s.properties->value(row, QLatin1String(field)).toString() : QString();
}
double PropertyRent(const PageSource &s, int row)
{
    // Each rent is rounded to cents on its own before any summing, and a missing row counts as 0.
    return row < PropertyCount(s) ? Round2(s.properties->value(row, QStringLiteral("Renda")).toDouble()) : 0;
}
// The rents of rows [from, to), each rounded to cents.
double RentsOf(const PageSource &s, int from, int to)
{
    double sum = 0;
    // The end is clamped to the list size, so a range past the end adds nothing and an empty list
    // gives 0.
    for (int row = from; row < std::min(to, PropertyCount(s)); ++row)
        sum += PropertyRent(s, row);
    return Round2(sum);
}
// An amount that prints blank when zero whatever the job says (the property rows and their totals).
std::optional<double> BlankWhenZero(double value) { return value == 0 ? std::nullopt : std::optional<double>(value); }

// The columns of the property rows on the front: element prefix, field, x, width, caption.
struct PropertyColumn {
    // The prefix of the element name; the 1-based row number is appended, as in Freguesia3.
    const char *element;
    // The column read from the property list for each row.
    const char *field;
    double x, width;
    const char *caption;
};
const PropertyColumn FrontColumns[] = {{"RepFin", "RepFin", 8, 14, "Rep. Fin. / B. Fisc."},
                                       {"Freguesia", "Freguesia", 24, 62, "Freguesia"},
                                       {"Artigo", "Artigo", 88, 18, "Artigo"},
                                       {"Fraccao", "Fraccao", 108, 18, "Fracção"}};

// The front shows the first AnnexFFrontRows properties with a page total in box 05, then expenses,
// sublease and withholding quadros, and the signature.
LayoutTable BuildFFront()
{
    LayoutTable t(QStringLiteral("Visualizar impressão: Anexo F - Frente"), AnnexLayoutMargin());
    DrawAnnexHeading(t, QStringLiteral("F"), QStringLiteral("RENDIMENTOS PREDIAIS"), QStringLiteral("1783"), QStringLiteral("Frente"));
    AddStandardAnnexHeader(t, TaxOfficeRule::OfficeAndParishWhenGiven);
    const QString f = QStringLiteral("F");
    // Row r (0-based) sits at 51.5 + 6r, so row index 16 lands at 147.5.
    const double rowStep = 6.0, rowTop = 51.5;

    DrawQuadro(t, QStringLiteral("4"), QStringLiteral("RENDIMENTOS ENGLOBADOS"), QRectF(0, 38, 196, 125));
    t.caption(QRectF(24, 42.5, 102, 3), QStringLiteral("MATRIZ"), 5.5, Align::Center, true);
    for (const PropertyColumn &c : FrontColumns)
        FittedCaption(t, QRectF(c.x, 46.5, c.width, 3), QString::fromUtf8(c.caption), 5.5, Align::Center, true);
    t.caption(QRectF(128, 46.5, 16, 3), QStringLiteral("Contit. %"), 5.5, Align::Center, true);
    t.caption(QRectF(150, 46.5, 40, 3), QStringLiteral("Renda recebida"), 5.5, Align::Center, true);
    for (int row = 0; row < AnnexFFrontRows; ++row) {
        const double y = rowTop + row * rowStep;
        const QString n = QString::number(row + 1);
        t.caption(QRectF(1, y, 6, LabelHeight(10)), n, 6, Align::Right, true);
        for (const PropertyColumn &c : FrontColumns) {
            // The lambda keeps the field pointer, which points at a string literal in FrontColumns
            // and so outlives the table.
            LayoutRow &cell = t.text(QString::fromLatin1(c.element) + n, c.x, y, c.width, [row, field = c.field](const PageSource &s) {
                return PropertyText(s, row, field);
            }, Align::Left, 9);
            cell.outline = true;
            cell.source = QString::fromLatin1(c.field);
        }
        LayoutRow &share = t.text(QStringLiteral("Contit") + n, 128, y, 16, [row](const PageSource &s) {
            if (row >= PropertyCount(s))
                return QString();
            // The share is rounded to cents, and a zero share prints blank.
            const double share = Round2(s.properties->value(row, QStringLiteral("Contit")).toDouble());
            return share == 0 ? QString() : UpToTwoDecimals(share);
        }, Align::Right, 9);
        share.outline = true;
        share.source = QStringLiteral("Contit");
        // Rent cells are named Renda1 upward and print blank when the rounded rent is 0.
        AnnexAmount(t, QStringLiteral("Renda") + n, 152, y, [row](const PageSource &s) { return BlankWhenZero(PropertyRent(s, row)); },
                    false, 10.0).source = QStringLiteral("Renda");
    }
    // The total sits one step below the last row plus 0.5. With 17 rows, that is 51.5 + 17 * 6 +
    // 0.5 = 154.
    const double totalY = rowTop + AnnexFFrontRows * rowStep + 0.5;
    t.caption(QRectF(80, totalY, 62, LabelHeight(10)), QStringLiteral("TOTAL DAS RENDAS DESTA PÁGINA"), 5.5, Align::Right, true);
    DrawBoxNumber(t, 145, totalY, QStringLiteral("05"));
    // The element is named F5, not F05. It totals only the rows printed on this page; later rows
    // are added on the back.
    AnnexAmount(t, f + QStringLiteral("5"), 152, totalY, [](const PageSource &s) { return BlankWhenZero(RentsOf(s, 0, AnnexFFrontRows)); },
                false, 10.0).source = QStringLiteral("Renda of rows 1 to 17");

    const double step = 5.4;
    // A fixed start just below quadro 4, which ends at 38 + 125 = 163.
    double y = 165;
    // The frame holds six lines: 5 + 6 * 5.4 + 1 = 38.4 units.
    DrawQuadro(t, QStringLiteral("5"), QStringLiteral("DESPESAS DOCUMENTADAS"), QRectF(0, y, 196, 5 + 6 * step + 1));
    y = AddAmountLines(t, f, PropertySection, 0, 196, y + 5, step,
                       {{QStringLiteral("06"), QStringLiteral("Manutenção"), QString()},
                        {QStringLiteral("07"), QStringLiteral("Conservação"), QString()},
                        {QStringLiteral("08"), QStringLiteral("Prédios rústicos"), QString()},
                        {QStringLiteral("09"), QStringLiteral("Contribuição autárquica"), QString()},
                        {QStringLiteral("10"), QStringLiteral("Despesas de condomínio"), QString()},
                        {QStringLiteral("11"), QStringLiteral("TOTAL (06 + 07 + ... + 10)"), QString()}},
                       true) + 3;
    // Quadros 6 and 7 share one row, each 97 wide, with a 2-unit gap at x 97 to 99.
    DrawQuadro(t, QStringLiteral("6"), QStringLiteral("SUBLOCAÇÃO / CESSÃO"), QRectF(0, y, 97, 14));
    // The returned position is not used, because the signature is placed at the fixed offset y +
    // 16 below both quadros.
    AddAmountLines(t, f, PropertySection, 0, 97, y + 6, step,
                   {{QStringLiteral("12"), QStringLiteral("Sublocação incluída nas rendas"), QString()}}, true);
    DrawQuadro(t, QStringLiteral("7"), QStringLiteral("DEDUÇÕES À COLECTA"), QRectF(99, y, 97, 14));
    AddAmountLines(t, f, PropertySection, 99, 97, y + 6, step, {{QStringLiteral("13"), QStringLiteral("Retenções na fonte"), QString()}},
                   true);
    AddAnnexSignature(t, QStringLiteral("8"), y + 16);
    return t;
}

// --- Annex F back: the continuation list --------------------------------------------------------------------

struct ListColumn {
    const char *field;
    double x, width;
    Align align;
    const char *caption;
};
const ListColumn BackColumns[] = {{"RepFin", 3.2, 30, Align::Left, "Rep. Fin."},
                                  {"Freguesia", 36.0, 48, Align::Left, "Freguesia"},
                                  {"Artigo", 86.0, 19, Align::Left, "Artigo"},
                                  {"Fraccao", 107.2, 17, Align::Left, "Fracção"}};
// BackHeaderValueY is the line of the carried amount, between the caption rule at 15 and the first
// list row at 22.
constexpr double BackRowStep = 5.5, BackRowsTop = 22.0, BackHeaderValueY = 17.0;
constexpr double ShareX = 125.4, ShareWidth = 10.6, RentX = 138.0, RentWidth = 39.2;

// The running total at the foot of page (0-based): the carried amount plus every rent listed up to there.
double RunningTotal(const PageSource &s, int page)
{
    // The value last is the exclusive end of the rows listed up to the foot of this page. For
    // example, page 1 ends at AnnexFFrontRows + 2 * AnnexFBackRowsPerPage.
    const int last = AnnexFFrontRows + (page + 1) * AnnexFBackRowsPerPage;
    // The front part is summed and rounded separately, so it matches box 05 and the page-0 carried
    // amount exactly.
    return Round2(RentsOf(s, 0, AnnexFFrontRows) + RentsOf(s, AnnexFFrontRows, last));
}

LayoutTable BuildFBackPage(int page)
{
    // The back uses its own origin offset, not AnnexLayoutMargin.
    LayoutTable t(QStringLiteral("Visualizar Impressão do Anexo F - Verso"), QPointF(12, 18));
    t.caption(QRectF(0, 0, 120, 4), QStringLiteral("ANEXO F - RENDIMENTOS PREDIAIS (continuação)"), 8, Align::Left, true);
    t.caption(QRectF(60, BackHeaderValueY, RentX - 62, LabelHeight(10)),
              page == 0 ? QStringLiteral("Transporte (rendas das linhas 1 a 17)") : QStringLiteral("Transporte"), 6, Align::Right);
    for (const ListColumn &c : BackColumns)
        t.caption(QRectF(c.x, 11, c.width, 3), QString::fromUtf8(c.caption), 5.5, Align::Left, true);
    t.caption(QRectF(ShareX, 11, ShareWidth, 3), QStringLiteral("Contit. %"), 5.5, Align::Right, true);
    t.caption(QRectF(RentX, 11, RentWidth, 3), QStringLiteral("Renda recebida"), 5.5, Align::Right, true);
    t.rule(0, 15, 180, 15, 0.2);
    t.rule(0, BackRowsTop - 0.5, 180, BackRowsTop - 0.5, 0.2);
    // The foot line sits one unit below the last fixed row, whether or not that row holds a
    // property.
    const double footY = BackRowsTop + AnnexFBackRowsPerPage * BackRowStep + 1;
    t.rule(0, footY - 0.5, 180, footY - 0.5, 0.2);
    t.caption(QRectF(60, footY, RentX - 62, LabelHeight(10)), QStringLiteral("A transportar"), 6, Align::Right);

    // Page 0 carries the front total; each later page carries the previous page's running total.
    // Each page's "Transporte" therefore equals the prior page's "A transportar".
    LayoutRow &carried = t.text(QStringLiteral("Transporte"), RentX, BackHeaderValueY, RentWidth, [page](const PageSource &s) {
        return JoinedAmount(page == 0 ? RentsOf(s, 0, AnnexFFrontRows) : RunningTotal(s, page - 1));
    }, Align::Right);
    carried.source = QStringLiteral("Renda of rows 1 to 17, then the running total");
    for (int i = 0; i < AnnexFBackRowsPerPage; ++i) {
        // The row index counts from the start of the whole list, so element names continue the
        // front's numbering. With 17 front rows, the first back row is named Renda18.
        const int row = AnnexFFrontRows + page * AnnexFBackRowsPerPage + i;
        const double y = BackRowsTop + i * BackRowStep;
        const QString n = QString::number(row + 1);
        for (const ListColumn &c : BackColumns)
            t.text(QString::fromLatin1(c.field) + n, c.x, y, c.width, [row, field = c.field](const PageSource &s) {
                return PropertyText(s, row, field);
            }, c.align).source = QString::fromLatin1(c.field);
        t.text(QStringLiteral("Contit") + n, ShareX, y, ShareWidth, [row](const PageSource &s) {
            // For every listed row the share is printed as stored, zero included, without the
            // front's rounding or blanking.
            return row < PropertyCount(s) ? UpToTwoDecimals(s.properties->value(row, QStringLiteral("Contit")).toDouble()) : QString();
        }, Align::Right).source = QStringLiteral("Contit");
        t.text(QStringLiteral("Renda") + n, RentX, y, RentWidth, [row](const PageSource &s) {
            // Rents of listed rows print even when 0, in the grouped form of JoinedAmount.
            return row < PropertyCount(s) ? JoinedAmount(PropertyRent(s, row)) : QString();
        }, Align::Right).source = QStringLiteral("Renda");
    }
    // On the last page the total stops at the real list end, because RentsOf clamps to the row
    // count.
    t.text(QStringLiteral("ATransportar"), RentX, footY, RentWidth, [page](const PageSource &s) { return JoinedAmount(RunningTotal(s, page)); },
           Align::Right).source = QStringLiteral("running total");
    return t;
}

} // namespace

// Parts 1 and 2 from AmountPart are left-padded to three characters and part 3 to two. The parts
// are joined with two spaces so the groups line up in the right-aligned column.
QString JoinedAmount(double value)
{
    // Each group as the back list prints it; a group longer than its width (a total of a million or more) is
    // kept whole rather than cut.
    const QString space = QStringLiteral("  ");
    return PadLeft(AmountPart(1, false, true, value), 3, QLatin1Char(' ')) + space
           + PadLeft(AmountPart(2, false, true, value), 3, QLatin1Char(' ')) + space
           + PadLeft(AmountPart(3, false, true, value), 2, QLatin1Char(' '));
}

QString AnnexFBackEmptyText() { return QStringLiteral("\rNão existem dados para imprimir no verso do Anexo F."); }

std::vector<FormPage> AnnexFBackPages(const PageSource &source)
{
    std::vector<FormPage> pages;
    // The value listed is the number of properties beyond the front's rows; if there are none, no
    // back pages are made.
    const int listed = PropertyCount(source) - AnnexFFrontRows;
    if (listed <= 0)
        return pages;
    // This is a ceiling division. One extra row gives one page, as does exactly
    // AnnexFBackRowsPerPage extra rows; one more than that gives two pages.
    const int count = (listed + AnnexFBackRowsPerPage - 1) / AnnexFBackRowsPerPage;
    for (int page = 0; page < count; ++page)
        pages.push_back(BuildFBackPage(page).layOut(source));
    return pages;
}

bool LoadAnnexFProperties(const QString &documentPath, MemTable &rows, QString *error)
{
    // The list is reset first, so a missing table leaves it empty and still counts as success.
    rows = MakeMemAnxF();
    const QFileInfo info(documentPath);
    // The table lives in the document's directory, and its name is derived from the document's
    // file name.
    Table table(info.absolutePath(), TableDefs::AnnexFProperties(DataModule::documentTableBase(info.fileName())));
    if (!table.exists())
        return true;
    try {
        table.open();
        // Values are gathered in the order of rows.fields, so each row matches the working list's
        // columns. A field absent from the table row gives a default QVariant.
        for (const QVariantMap &row : table.rows()) {
            QVector<QVariant> values;
            for (const FieldDef &field : rows.fields)
                // The share is a whole percentage in the working list, as the entry form keeps it.
                values << (field.name == QLatin1String("Contit") ? QVariant(int(row.value(field.name).toDouble())) : row.value(field.name));
            rows.appendRow(values);
        }
        table.close();
    } catch (const EngineError &e) {
        if (error)
            *error = e.message();
        return false;
    }
    return true;
}

const LayoutTable &AnnexELayout()
{
    // The layout is built on the first call and shared by every later call; it does not depend on
    // any PageSource.
    static const LayoutTable table = BuildE();
    return table;
}

const LayoutTable &AnnexFFrontLayout()
{
    static const LayoutTable table = BuildFFront();
    return table;
}

} // namespace tav::report
