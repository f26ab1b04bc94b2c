#include "ActivityCodes.h"

#include "store/Table.h"

#include <QFile>
#include <QSqlDatabase>

namespace tav {

namespace {
constexpr int DescriptionSize = 60;

int FillFromResource(Table &table, const QString &resource, int codeSize, int descriptionColumn, const QString &level)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return FillCodeTable(table, file.readAll(), codeSize, descriptionColumn, level);
}
} // namespace

QString IncomeCodesResource() { return QStringLiteral(":/data/art151_cirs.csv"); }
QString ActivityCodesResource() { return QStringLiteral(":/data/cae_rev2.csv"); }

QStringList SplitCsvLine(const QString &line)
{
    QStringList fields;
    QString current;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                current += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            fields << current;
            current.clear();
        } else {
            current += c;
        }
    }
    fields << current;
    return fields;
}

int FillCodeTable(Table &table, const QByteArray &csv, int codeSize, int descriptionColumn, const QString &level)
{
    if (table.rowCount() != 0)
        return 0;
    QSqlDatabase db = table.connection();
    db.transaction();
    int added = 0;
    for (const QString &raw : QString::fromUtf8(csv).split(QLatin1Char('\n'))) {
        const QStringList f = SplitCsvLine(raw.trimmed());
        if (f.size() <= descriptionColumn)
            continue;
        const QString code = f[0].trimmed();
        bool digits = code.size() == codeSize;
        for (QChar c : code)
            digits = digits && c.isDigit();
        if (!digits || (!level.isEmpty() && f.value(1).trimmed() != level)) // the heading, another level, a damaged line
            continue;
        try {
            table.insert({{QStringLiteral("Codigo"), code},
                          {QStringLiteral("Descricao"), f[descriptionColumn].trimmed().left(DescriptionSize)}});
            ++added;
        } catch (const EngineError &) {
            // a repeated code: the first line of it stands
        }
    }
    db.commit();
    return added;
}

int FillIncomeCodesFromResource(Table &table) { return FillFromResource(table, IncomeCodesResource(), 4, 2, QString()); }

int FillActivityCodesFromResource(Table &table)
{
    return FillFromResource(table, ActivityCodesResource(), 5, 2, QStringLiteral("subclasse"));
}

std::optional<QString> CodeDescription(const Table &table, const QString &code)
{
    if (code.isEmpty() || !table.isOpen())
        return std::nullopt;
    const auto row = table.findFirst(QStringLiteral("Codigo"), code);
    if (!row)
        return std::nullopt;
    return row->value(QStringLiteral("Descricao")).toString();
}

} // namespace tav
