#include "DepreciationRates.h"

#include "ActivityCodes.h"
#include "store/Table.h"

#include <QFile>
#include <QSqlDatabase>
#include <QVariantMap>
#include <QVector>

namespace tav {

QString DepreciationRatesResource() { return QStringLiteral(":/data/amortiza.csv"); }

std::optional<DepreciationRate> LookUpDepreciationRate(const Table &table, const QString &code)
{
    const QString key = code.trimmed();
    if (key.isEmpty() || !table.isOpen())
        return std::nullopt;
    const auto row = table.findFirst(QStringLiteral("Codigo"), key);
    if (!row)
        return std::nullopt;
    return DepreciationRate{row->value(QStringLiteral("Descricao")).toString(), row->value(QStringLiteral("TaxaAmort")).toDouble()};
}

namespace {

// The rows of the CSV text, or an error naming the first bad line.
std::optional<QVector<QVariantMap>> ParseRates(const TableDef &def, const QByteArray &csv, QString *error)
{
    auto refuse = [&](int line, const QString &why) {
        if (error)
            *error = QStringLiteral("Linha %1: %2").arg(line).arg(why);
        return std::nullopt;
    };
    QStringList lines = QString::fromUtf8(csv).split(QLatin1Char('\n'));
    QStringList header;
    QVector<QVariantMap> rows;
    QStringList codes;
    for (int i = 0; i < lines.size(); ++i) {
        const QString text = lines[i].trimmed();
        if (text.isEmpty())
            continue;
        const QStringList fields = SplitCsvLine(text);
        if (header.isEmpty()) {
            for (const QString &f : fields) {
                const FieldDef *fd = def.field(f.trimmed());
                if (!fd)
                    return refuse(i + 1, QStringLiteral("campo desconhecido \"%1\".").arg(f.trimmed()));
                header << fd->name;
            }
            if (!header.contains(QStringLiteral("Codigo")))
                return refuse(i + 1, QStringLiteral("falta o campo Codigo."));
            continue;
        }
        if (fields.size() != header.size())
            return refuse(i + 1, QStringLiteral("%1 campos em vez de %2.").arg(fields.size()).arg(header.size()));
        QVariantMap row;
        for (int c = 0; c < header.size(); ++c) {
            const FieldDef *fd = def.field(header[c]);
            const QString value = fields[c].trimmed();
            if (fd->type == FieldType::Float) {
                bool ok = value.isEmpty();
                const double rate = ok ? 0 : value.toDouble(&ok);
                if (!ok || rate < 0 || rate > 100)
                    return refuse(i + 1, QStringLiteral("taxa inválida \"%1\" em %2.").arg(value, fd->name));
                row.insert(fd->name, rate);
            } else {
                if (value.size() > fd->size)
                    return refuse(i + 1, QStringLiteral("%1 com mais de %2 caracteres.").arg(fd->name).arg(fd->size));
                row.insert(fd->name, value);
            }
        }
        const QString code = row.value(QStringLiteral("Codigo")).toString();
        if (code.isEmpty())
            return refuse(i + 1, QStringLiteral("código em branco."));
        if (codes.contains(code))
            return refuse(i + 1, QStringLiteral("código %1 repetido.").arg(code));
        codes << code;
        rows.push_back(row);
    }
    if (header.isEmpty())
        return refuse(1, QStringLiteral("ficheiro sem cabeçalho."));
    return rows;
}

} // namespace

int LoadDepreciationRates(Table &table, const QByteArray &csv, QString *error)
{
    const auto rows = ParseRates(table.def(), csv, error);
    if (!rows)
        return -1;
    QSqlDatabase db = table.connection();
    db.transaction();
    try {
        for (const QVariantMap &row : table.rows())
            table.removeRow(row.value(QStringLiteral("tavessa_rowid")).toLongLong());
        for (const QVariantMap &row : *rows)
            table.insert(row);
    } catch (const EngineError &e) {
        db.rollback();
        if (error)
            *error = e.message();
        return -1;
    }
    if (!db.commit()) {
        if (error)
            *error = QStringLiteral("Não foi possível gravar a tabela.");
        return -1;
    }
    return int(rows->size());
}

int FillDepreciationRatesFromResource(Table &table)
{
    if (!table.isOpen() || table.rowCount() != 0)
        return 0;
    QFile file(DepreciationRatesResource());
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const int loaded = LoadDepreciationRates(table, file.readAll(), nullptr);
    return loaded < 0 ? 0 : loaded;
}

} // namespace tav
