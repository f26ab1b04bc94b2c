#include "AnnexJFields.h"

namespace tav {

QString AnnexJControl(int row, const char *column) { return QStringLiteral("C_5_%1_%2").arg(row).arg(QLatin1String(column)); }

QString AnnexJSection(QChar subject) { return QStringLiteral("J") + subject; }

std::vector<FieldSpec> AnnexJFields(QChar subject)
{
    const QString where = AnnexJSection(subject);
    std::vector<FieldSpec> fields;
    for (int n = AnnexJFirstRow; n <= AnnexJLastRow; ++n) {
        const QString row = QString::number(n);
        fields.emplace_back(AnnexJControl(n, "Ent"), where, row + QStringLiteral("_Ent"), EntryType::Text);
        fields.emplace_back(AnnexJControl(n, "P"), where, row + QStringLiteral("_País"), EntryType::Text);
        fields.emplace_back(AnnexJControl(n, "Val"), where, row + QStringLiteral("_Valor"), EntryType::Amount, QChar(), 1);
        fields.emplace_back(AnnexJControl(n, "Imp"), where, row + QStringLiteral("_Imp"), EntryType::Amount, QChar(), 2);
    }
    return fields;
}

std::vector<SumSpec> AnnexJSums(QChar subject)
{
    const QString where = AnnexJSection(subject);
    return {SumSpec(QStringLiteral("C_5_Tot_Val"), where, QStringLiteral("Tot_Valor"), 1),
            SumSpec(QStringLiteral("C_5_Tot_Imp"), where, QStringLiteral("Tot_Imp"), 2)};
}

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

int NatureStoredValue(int position) { return position < 0 || position >= AnnexJNatures().size() ? NoNature : position - 4; }

int NaturePosition(int stored)
{
    const int position = stored + 4;
    return position < 0 || position >= AnnexJNatures().size() ? -1 : position;
}

} // namespace tav
