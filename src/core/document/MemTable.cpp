#include "MemTable.h"

#include "text/Helpers.h"
#include "document/IniFile.h"

#include <algorithm>

namespace tav {

void SaveTableToSection(const MemTable &table, const QString &iniFileName, const QString &section)
{
    IniFile ini(iniFileName);
    ini.eraseSection(section);
    ini.writeInteger(section, QStringLiteral("Registos"), table.rows.size());
    ini.writeInteger(section, QStringLiteral("Campos"), table.fields.size());
    for (int r = 0; r < table.rows.size(); ++r) {
        for (int f = 0; f < table.fields.size(); ++f) {
            const FieldDef &field = table.fields[f];
            const QString key = QString::number(r + 1) + QLatin1Char('.') + field.name;
            const QVariant v = table.rows[r].value(f);
            switch (field.type) {
            case FieldType::Text: ini.writeString(section, key, v.toString()); break;
            case FieldType::Integer: case FieldType::AutoInc: ini.writeInteger(section, key, v.toInt()); break;
            case FieldType::Boolean: ini.writeBool(section, key, v.toBool()); break;
            case FieldType::Float: case FieldType::Currency: ini.writeFloat(section, key, v.toDouble()); break;
            case FieldType::Date:
                ini.writeFloat(section, key, v.typeId() == QMetaType::QDate ? DateToDayCount(v.toDate()) : v.toDouble());
                break;
            }
        }
    }
    ini.flush(true);
}

void LoadTableFromSection(MemTable &table, const QString &iniFileName, const QString &section)
{
    IniFile ini(iniFileName);
    if (!ini.sectionExists(section))
        return;
    table.clear();
    const int rows = ini.readInteger(section, QStringLiteral("Registos"), 0);
    const int fields = ini.readInteger(section, QStringLiteral("Campos"), 0);
    if (rows <= 0 || fields <= 0)
        return;
    const int used = std::min<int>(fields, table.fields.size());
    for (int r = 0; r < rows; ++r) {
        QVector<QVariant> row(table.fields.size());
        for (int f = 0; f < used; ++f) {
            const FieldDef &field = table.fields[f];
            const QString key = QString::number(r + 1) + QLatin1Char('.') + field.name;
            switch (field.type) {
            case FieldType::Text: row[f] = ini.readString(section, key); break;
            case FieldType::Integer: case FieldType::AutoInc: row[f] = ini.readInteger(section, key, 0); break;
            case FieldType::Boolean: row[f] = ini.readBool(section, key, false); break;
            case FieldType::Float: case FieldType::Currency: row[f] = ini.readFloat(section, key, 0); break;
            case FieldType::Date: row[f] = ini.readFloat(section, key, 0); break;
            }
        }
        table.rows.push_back(row);
    }
}

MemTable MakeMemAnxF()
{
    MemTable t;
    t.fields = {{"RepFin", FieldType::Text, 4, false}, {"Freguesia", FieldType::Text, 25, false}, {"Artigo", FieldType::Text, 6, false},
                {"Fraccao", FieldType::Text, 6, false}, {"Tipo", FieldType::Text, 1, false}, {"Contit", FieldType::Integer, 0, false},
                {"Renda", FieldType::Float, 0, false}, {"Sujeito", FieldType::Text, 1, false}};
    return t;
}

MemTable MakeMemG1()
{
    MemTable t;
    t.fields = {{"IDBem", FieldType::Text, 40, false}, {"RealData", FieldType::Date, 0, false}, {"RealValor", FieldType::Currency, 0, false},
                {"AqData", FieldType::Date, 0, false}, {"AqValor", FieldType::Currency, 0, false}};
    return t;
}

} // namespace tav
