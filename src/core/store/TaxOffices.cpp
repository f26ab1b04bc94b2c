#include "TaxOffices.h"

#include "store/Table.h"

#include <QFile>
#include <QSqlDatabase>
#include <QStringList>

namespace tav {

QString TaxOfficesResource() { return QStringLiteral(":/data/repfin.csv"); }

int FillTaxOffices(Table &table, const QByteArray &csv)
{
    if (table.rowCount() != 0)
        return 0;
    QSqlDatabase db = table.connection();
    db.transaction();
    int added = 0;
    const QStringList lines = QString::fromUtf8(csv).split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QStringList f = raw.trimmed().split(QLatin1Char(','));
        if (f.size() < 4)
            continue;
        const QString code = f[0].trimmed();
        bool digits = code.size() == 4;
        for (QChar c : code)
            digits = digits && c.isDigit();
        if (!digits) // the heading, or a damaged line
            continue;
        try {
            table.insert({{QStringLiteral("Codigo"), code},
                          {QStringLiteral("Descricao"), f[1].trimmed().left(30)},
                          {QStringLiteral("Descricao2"), f[2].trimmed().left(5)},
                          {QStringLiteral("Distrito"), f[3].trimmed().left(20)}});
            ++added;
        } catch (const EngineError &) {
            // a repeated code: the first line of it stands
        }
    }
    db.commit();
    return added;
}

int FillTaxOfficesFromResource(Table &table)
{
    QFile file(TaxOfficesResource());
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return FillTaxOffices(table, file.readAll());
}

} // namespace tav
