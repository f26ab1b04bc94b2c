/*
 * Describes quadro 5 of Annex J for one subject as a line table kept in section "J" plus the
 * subject letter: one line per row from 20 to 51, each with entity, country with its list button,
 * nature, amount and tax paid abroad, and the two amount columns totalled from the lines. The
 * nature list is shown by position but stored as position less 4, with NoNature for none. The
 * nature column's maps pass every value through NatureStoredValue and NaturePosition. AnnexJFields
 * takes its fields from the bound table, and AnnexJFlag names the section's "Dados" key.
 */
#include "AnnexJFields.h"

namespace tav {

// Row and column code are placed into the pattern as given, e.g. row 20 with "Ent" gives
// "C_5_20_Ent".
QString AnnexJControl(int row, const char *column) { return QStringLiteral("C_5_%1_%2").arg(row).arg(QLatin1String(column)); }

QString AnnexJSection(QChar subject) { return QStringLiteral("J") + subject; }

LineTable AnnexJTable(QChar subject)
{
    LineTable t;
    t.number = QStringLiteral("5");
    t.title = QStringLiteral("Discriminação dos Rendimentos Obtidos no Estrangeiro");
    t.section = AnnexJSection(subject);
    // 51 - 20 + 1 = 32 lines, numbered 20 to 51.
    t.lines = NumberedLines(AnnexJFirstRow, AnnexJLastRow - AnnexJFirstRow + 1);
    t.labelColumn = 1;
    LineColumn country = CodeColumn(QStringLiteral("País"), QStringLiteral("%n_País"), QStringLiteral("C_5_%n_P"), 3);
    country.pickControl = QStringLiteral("C_5_%n_Btn");
    country.pickTip = QStringLiteral("Seleccionar País da lista de países");
    LineColumn nature = ChoiceColumn(QStringLiteral("Natureza"), QStringLiteral("%n_Nat"), QStringLiteral("C_5_%n_N"), AnnexJNatures());
    nature.over = QStringLiteral("Rendimentos");
    nature.width = 56;
    nature.listWidth = 265;
    nature.dataRule = DataRule::Ignore; // a nature alone is no data
    // An untouched nature stores -5, which NaturePosition turns into -1, no selection.
    nature.defaultValue = NoNature;
    nature.map.toShown = [](const QVariant &stored) { return QVariant(NaturePosition(stored.toInt())); };
    nature.map.toStored = [](const QVariant &shown) { return QVariant(NatureStoredValue(shown.toInt())); };
    LineColumn amount = AmountColumn(QStringLiteral("Valor"), QStringLiteral("%n_Valor"), QStringLiteral("C_5_%n_Val"),
                                     QStringLiteral("Tot_Valor"), QStringLiteral("C_5_Tot_Val"));
    amount.over = nature.over;
    t.columns = {TextColumn(QStringLiteral("Entidade Devedora / Sede"), QStringLiteral("%n_Ent"), QStringLiteral("C_5_%n_Ent")),
                 country,
                 nature,
                 amount,
                 AmountColumn(QStringLiteral("Imposto Pago\nno Estrangeiro"), QStringLiteral("%n_Imp"), QStringLiteral("C_5_%n_Imp"),
                              QStringLiteral("Tot_Imp"), QStringLiteral("C_5_Tot_Imp"))};
    // The total row's number follows the last line, 51.
    t.totalBox = QStringLiteral("52");
    t.totalsFromLines = true;
    return t;
}

std::vector<FieldSpec> AnnexJFields(QChar subject) { return BindLineTable(AnnexJTable(subject)).fields; }

FlagSpec AnnexJFlag(QChar subject) { return FlagSpec(AnnexJSection(subject), QStringLiteral("Dados")); }

QString AnnexJNatureKey(int row) { return QString::number(row) + QStringLiteral("_Nat"); }

QStringList AnnexJNatures()
{
    return {QStringLiteral("04 - Trabalho Dependente"),
            QStringLiteral("05 - Trabalho Independente"),
            QStringLiteral("06 - Comerciais e Industriais"),
            QStringLiteral("07 - Agrícolas, silvícolas ou pecuárias"),
            QStringLiteral("08 - Dividendos ou Lucros de Participações Sociais"),
            QStringLiteral("09 - Juros ou Rends de Créditos de qq natureza"),
            QStringLiteral("10 - Royalties"),
            QStringLiteral("11 - Assistência Técnica"),
            QStringLiteral("12 - Rendimentos de outras Aplicações de Capitais"),
            QStringLiteral("13 - Prediais"),
            QStringLiteral("14 - Mais-valias, ganhos da alienação de bens Imobiliários"),
            QStringLiteral("15 - Mais-valias, ganhos da alienação de bens não Imobiliários"),
            QStringLiteral("16 - Pensões"),
            QStringLiteral("17 - Pensões Públicas"),
            QStringLiteral("18 - Remunerações Públicas"),
            QStringLiteral("19 - Outros Rendimentos")};
}

// Position 0 ("04 - ...") stores -4, position 4 ("08 - ...") stores 0, position 15 stores 11; -1
// or 16 and above store NoNature.
int NatureStoredValue(int position) { return position < 0 || position >= AnnexJNatures().size() ? NoNature : position - 4; }

// Reverses NatureStoredValue: 11 gives 15, -5 gives -1 and 12 gives 16, which is past the list, so
// -1.
int NaturePosition(int stored)
{
    const int position = stored + 4;
    return position < 0 || position >= AnnexJNatures().size() ? -1 : position;
}

} // namespace tav
