/*
 * Builds the Annex G quadro tables as row lists and holds the checks that go with them. Each
 * quadro starts from Base, which fixes its number, title and the AnnexG section. The sale quadros
 * 4, 6 and 8 get their per-asset rows and column totals from AddSales, while the others list their
 * boxes directly. ReinvestmentShortfall reads the quadro 5 keys straight from the document. The G1
 * helpers map a 1-based share row to its sheet and line, and check a row's five fields in the
 * order of G1ColumnCaption.
 */
#include "AnnexGFields.h"

#include "document/DocumentNames.h"
#include "document/IniFile.h"
#include "text/Helpers.h"
#include "text/Rounding.h"

namespace tav {

namespace {

// Zero-pads to at least two digits: 5 gives "05" and 12 stays "12"; wider numbers are not cut.
QString Two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

Quadro Base(const QString &number, const QString &title)
{
    Quadro q;
    q.number = number;
    q.title = title;
    q.section = section::AnnexG;
    return q;
}

// Both ends are included: Keys("VR", 5, 7) gives VR5, VR6 and VR7, and a first greater than last
// gives an empty list.
QStringList Keys(const QString &prefix, int first, int last)
{
    QStringList keys;
    for (int n = first; n <= last; ++n)
        keys << prefix + QString::number(n);
    return keys;
}

// Rows of an asset sold: identification, sale and acquisition dates and values, expenses; the column totals.
void AddSales(Quadro &q, int first, int last, const QString &idKey, const QString &saleDate, const QString &saleValue, const QString &acqDate,
              const QString &acqValue, const QString &expenses, const QString &totalsBox, const QStringList &totalKeys)
{
    // Each asset n takes six rows whose keys end in n, and the caption counts from 1 within the
    // quadro. For quadro 4 (first 5), asset 5 is captioned "1." and keyed ID5, DR5, VR5, DA5, VA5
    // and DE5.
    for (int n = first; n <= last; ++n) {
        const QString k = QString::number(n);
        q.rows.push_back(TextBox(Two(n), QStringLiteral("%1. Identificação do Bem").arg(n - first + 1), idKey + k, 40));
        q.rows.push_back(NotData(DateBox(QString(), QStringLiteral("      Realização:  Data"), saleDate + k)));
        q.rows.push_back(Beside(AmountBox(QString(), QStringLiteral("Valor"), saleValue + k)));
        q.rows.push_back(NotData(DateBox(QString(), QStringLiteral("      Aquisição:  Data"), acqDate + k)));
        q.rows.push_back(Beside(AmountBox(QString(), QStringLiteral("Valor"), acqValue + k)));
        q.rows.push_back(AmountBox(QString(), QStringLiteral("      Despesas e Encargos"), expenses + k));
    }
    // totalKeys needs at least three entries, read in the order sale, acquisition, expenses. Each
    // total is a DerivedBox over the same keys the loop wrote, and only the first total row
    // carries totalsBox as its box label.
    q.rows.push_back(DerivedBox(totalsBox, QStringLiteral("TOTAIS - Realização"), totalKeys[0], SumOf(Keys(saleValue, first, last))));
    q.rows.push_back(DerivedBox(QString(), QStringLiteral("TOTAIS - Aquisição"), totalKeys[1], SumOf(Keys(acqValue, first, last))));
    q.rows.push_back(DerivedBox(QString(), QStringLiteral("TOTAIS - Despesas e Encargos"), totalKeys[2], SumOf(Keys(expenses, first, last))));
}

} // namespace

Quadro AnnexGRealEstateQuadro()
{
    Quadro q = Base(QStringLiteral("4"), QStringLiteral("Alienação onerosa de direitos reais sobre bens imóveis e afectação de quaisquer bens a "
                                                        "actividade empresarial e profissional - Art.10º, nº1 a)"));
    AddSales(q, 5, 12, "ID", "DR", "VR", "DA", "VA", "DE", "13", {"VRTQ4", "VATQ4", "DETQ4"});
    return q;
}

Quadro AnnexGReinvestmentQuadro()
{
    Quadro q = Base(QStringLiteral("5"), QStringLiteral("Reinvestimento do valor de realização de imóvel destinado a habitação própria e permanente"));
    // The choices are the quadro 4 row labels "05" to "12", the rows a sale in this quadro can
    // refer to.
    QStringList rows;
    for (int n = 5; n <= 12; ++n)
        rows << Two(n);
    for (int block = 0; block < 2; ++block) {
        // key(i) is b + i, so block 0 uses keys 14 to 21 and block 1 uses keys 22 to 29. In block
        // 1 the year is 22, the two quadro 4 references are 23 and 24, the intended value is 25
        // and the reinvested amounts are 26 to 29; ReinvestmentShortfall reads this same layout.
        const int b = 14 + 8 * block;
        auto key = [b](int i) { return QString::number(b + i); };
        q.rows.push_back(Heading(QStringLiteral("Alienação %1").arg(block + 1)));
        q.rows.push_back(NotData(IntegerBox(key(0), QStringLiteral("Ano da alienação"), key(0), 0, 2100)));
        QuadroRow first = ChoiceBox(key(1), QStringLiteral("Campos Q4"), key(1), rows);
        // ChoiceText stores the picked label itself, such as "07", rather than its position in the
        // list.
        first.type = EntryType::ChoiceText;
        // The second reference is a copy of the first with its own box and key, set on the same
        // line, so both share the same choices and type.
        QuadroRow second = first;
        second.box = second.key = key(2);
        second.caption = QStringLiteral("e");
        second.sameLine = true;
        q.rows.push_back(first);
        q.rows.push_back(second);
        q.rows.push_back(AmountBox(key(3), QStringLiteral("Valor de realização que pretende reinvestir"), key(3)));
        q.rows.push_back(AmountBox(key(4), QStringLiteral("Valor reinvestido nos 12 meses anteriores"), key(4)));
        q.rows.push_back(AmountBox(key(5), QStringLiteral("Valor reinvestido no ano da alienação"), key(5)));
        q.rows.push_back(AmountBox(key(6), QStringLiteral("Valor reinvestido no primeiro ano seguinte"), key(6)));
        q.rows.push_back(AmountBox(key(7), QStringLiteral("Valor reinvestido no segundo ano seguinte"), key(7)));
    }
    return q;
}

Quadro AnnexGIntellectualQuadro()
{
    Quadro q = Base(QStringLiteral("6"), QStringLiteral("Alienação Onerosa de Propriedade Intelectual - Art.10º, nº1 c)"));
    // Quadro 6 uses the same key prefixes as quadro 4; the numbers 30 to 32 keep its keys apart
    // from rows 5 to 12.
    AddSales(q, 30, 32, "ID", "DR", "VR", "DA", "VA", "DE", "33", {"VRTQ6", "VATQ6", "DETQ6"});
    return q;
}

Quadro AnnexGContractsQuadro()
{
    Quadro q = Base(QStringLiteral("7"), QStringLiteral("Cessão onerosa de posições contratuais ou outros direitos relativos a bens imóveis - "
                                                        "Art.10º, nº1 d)"));
    for (int n = 34; n <= 37; ++n) {
        const QString k = QString::number(n);
        // Captions count 1 to 4 from row 34. Unlike AddSales there are no dates or expenses, so
        // the totals cover only realisation and acquisition.
        q.rows.push_back(TextBox(k, QStringLiteral("%1. Identificação do contrato").arg(n - 33), "ID" + k, 40));
        q.rows.push_back(AmountBox(QString(), QStringLiteral("      Valor de realização do direito"), "VR" + k));
        q.rows.push_back(AmountBox(QString(), QStringLiteral("      Valor de aquisição do direito"), "VA" + k));
    }
    q.rows.push_back(DerivedBox("38", QStringLiteral("TOTAIS - Realização"), "VRTQ7", SumOf(Keys("VR", 34, 37))));
    q.rows.push_back(DerivedBox(QString(), QStringLiteral("TOTAIS - Aquisição"), "VATQ7", SumOf(Keys("VA", 34, 37))));
    return q;
}

Quadro AnnexGSharesQuadro()
{
    Quadro q = Base(QStringLiteral("8"), QStringLiteral("Alienação Onerosa de Partes Sociais e Outros Valores Mobiliários - Art.10º, nº1 b)"));
    // Quadro 8 uses long key prefixes, and its totals row has no box label.
    AddSales(q, 39, 56, "IDBem", "RealData", "RealValor", "AqData", "AqValor", "DepEnc", QString(),
             {"RealValorTotal", "AqValorTotal", "DepEncTotal"});
    q.rows.push_back(TickBox(QString(), QStringLiteral("Opção pelo Englobamento nos termos do nº4 do art.21º do CIRS ?"), "Englob"));
    q.rows.push_back(NotData(TickBox(QString(), QStringLiteral("Houve alienação onerosa de acções detidas durante mais de 12 meses ?"), "Accoes")));
    return q;
}

Quadro AnnexGDerivativesQuadro()
{
    Quadro q = Base(QStringLiteral("9"), QStringLiteral("Operações relativas a instrumentos financeiros derivados - Art. 10º, nº 1 e)"));
    // Rows 61 and 62 store their description under "<n>_Desc" and their amount under the bare
    // number, so total 63 sums only amounts.
    q.rows = {AmountBox("58", QStringLiteral("Contratos de futuros e opções celebrados em Bolsa de Valores - Art. 62º, nº 1, do EBF"), "58"),
              AmountBox("59", QStringLiteral("Contratos de futuros e opções celebrados em Bolsa de Valores - Art. 62º, nº 2, do EBF"), "59"),
              AmountBox("60", QStringLiteral("Outros contratos de futuros e opções"), "60"),
              TextBox("61", QStringLiteral("Outra operação (descrição)"), "61_Desc", 60),
              AmountBox(QString(), QStringLiteral("      Valor"), "61"),
              TextBox("62", QStringLiteral("Outra operação (descrição)"), "62_Desc", 60),
              AmountBox(QString(), QStringLiteral("      Valor"), "62"),
              DerivedBox("63", QStringLiteral("TOTAIS"), "63", SumOf({"58", "59", "60", "61", "62"}))};
    return q;
}

Quadro AnnexGOtherIncrementsQuadro()
{
    Quadro q = Base(QStringLiteral("10"), QStringLiteral("Outros incrementos patrimoniais"));
    q.rows = {AmountBox("64", QStringLiteral("Indemnizações que visem a reparação de danos emergentes não comprovados e de ..."), "64"),
              AmountBox("65", QStringLiteral("Importâncias auferidas em virtude da assunção de obrigações de não concorrência"), "65"),
              AmountBox("66", QStringLiteral("Acréscimos patrimoniais não justificados - Art. 87º, 88º ou 89º-A da Lei Geral Tributária"), "66"),
              DerivedBox("67", QStringLiteral("TOTAIS"), "67", SumOf({"64", "65", "66"}))};
    return q;
}

Quadro AnnexGInvestorClubsQuadro()
{
    Quadro q = Base(QStringLiteral("11"), QStringLiteral("Participação em Clubes de Investidores - Art.32º do EBF"));
    // Box 70 is listed before box 69, so the losses row shows above the imputable tax row.
    q.rows = {Heading(QStringLiteral("ENGLOBAMENTO")), AmountBox("68", QStringLiteral("Mais-Valias"), "68"),
              AmountBox("70", QStringLiteral("Menos-Valias"), "70"), AmountBox("69", QStringLiteral("IRS IMPUTÁVEL"), "69")};
    return q;
}

// 0 stands for no year and passes; otherwise the year must be 1900 to 2100 inclusive. So 1899
// fails, even though the year box itself accepts 0 to 2100.
bool ReinvestmentYearValid(int year) { return year == 0 || (year >= 1900 && year <= 2100); }

QString InvalidSaleYearMessage() { return QStringLiteral("Valor inválido para o ano da alienação"); }

bool ReinvestmentShortfall(const IniFile &doc, int block)
{
    // Any block number other than 2 reads the first block, whose keys start at 14.
    const int b = block == 2 ? 22 : 14;
    // The declaration year comes from the household section and is 2001 when missing. Only a sale
    // exactly three years earlier is checked; with that default, only a sale year of 1998 is
    // checked.
    const int year = doc.readInteger(section::Household, QStringLiteral("Ano"), 2001);
    if (doc.readInteger(section::AnnexG, QString::number(b), 0) != year - 3)
        return false;
    // The four reinvested amounts b+4 to b+7 are summed and compared with the intended value b+3,
    // each side passed through Round2. An intended 10000 against 4000 + 3000 + 2000 + 500 = 9500
    // is a shortfall, while equal totals are not.
    double reinvested = 0;
    for (int i = 4; i <= 7; ++i)
        reinvested += doc.readFloat(section::AnnexG, QString::number(b + i), 0);
    return Round2(reinvested) < Round2(doc.readFloat(section::AnnexG, QString::number(b + 3), 0));
}

QString ReinvestmentShortfallMessage() { return QStringLiteral("\rFalta englobar a mais-valia proporcional ao valor não reinvestido."); }

// Ceiling division by ShareRowsPerG1Sheet. With N rows a sheet, row N is on sheet 1 and row N + 1
// on sheet 2; rows of 0 or less go to sheet 1.
int G1SheetOf(int row) { return row <= 0 ? 1 : (row + ShareRowsPerG1Sheet - 1) / ShareRowsPerG1Sheet; }

int G1LineOf(int row)
{
    if (row <= 0)
        return 1;
    const int line = row % ShareRowsPerG1Sheet;
    return line == 0 ? ShareRowsPerG1Sheet : line;
}

QString G1ColumnCaption(int field)
{
    static const QStringList captions = {"Identificação do Bem", "Data Realização", "Valor Realização", "Data Aquisição", "Valor Aquisição"};
    // QStringList::value gives an empty string for an index outside 0 to 4.
    return captions.value(field);
}

G1RowProblem CheckG1Row(const QVector<QVariant> &row, int declarationYear)
{
    // Fields are checked in order 0 to 4 and the first problem wins, so a wrong sale year is
    // reported before a missing sale value or missing acquisition data.
    for (int f = 0; f < 5; ++f) {
        // A row shorter than five yields an invalid QVariant here, which reads as empty text or 0
        // and so counts as a missing value.
        const QVariant v = row.value(f);
        // The identification is empty when blank after trimming; the dates (day counts) and the
        // amounts are empty when 0.
        const bool empty = f == 0 ? v.toString().trimmed().isEmpty() : v.toDouble() == 0;
        if (empty)
            return {QStringLiteral("\rO campo ") + G1ColumnCaption(f) + QStringLiteral(" tem que ter um valor."), true};
        // A sale date outside the declaration year is only a warning, with error false.
        if (f == 1 && DayCountToDate(v.toDouble()).year() != declarationYear)
            return {QStringLiteral("\rAno da Data de Realização inválido"), false};
        // The sale date is already known to be non-zero here. If the acquisition date plus 12
        // months falls after the sale date, the shares were held under a year. A holding of
        // exactly 12 months passes, because the test is strictly greater.
        if (f == 3 && DayCountToDate(v.toDouble()).addMonths(12) > DayCountToDate(row.value(1).toDouble()))
            return {QStringLiteral("\rA diferença entre a Data de Aquisição e a Data de Realização é inferior a 12 meses."), false};
    }
    // An empty message with error false means the row may be posted.
    return {};
}

} // namespace tav
