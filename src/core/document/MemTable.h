#pragma once

#include "FieldDef.h"

#include <QVariant>
#include <QVector>

namespace tav {

// An in-memory list with typed fields (the working lists of the data module: Annex F properties,
// Annex G1 sales, the abatements and deductions of a calculation).
struct MemTable {
    QVector<FieldDef> fields;
    QVector<QVector<QVariant>> rows;

    int fieldIndex(const QString &name) const
    {
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    QVariant value(int row, const QString &field) const
    {
        const int f = fieldIndex(field);
        return f < 0 || row < 0 || row >= rows.size() ? QVariant() : rows[row].value(f);
    }
    void appendRow(const QVector<QVariant> &values)
    {
        QVector<QVariant> r = values;
        r.resize(fields.size());
        rows.push_back(r);
    }
    void clear() { rows.clear(); }
};

// The working lists' fields.
MemTable MakeMemAnxF();
MemTable MakeMemG1();

// An in-memory table kept in a section of an INI file: Registos, Campos, and "row.Field" keys.
void SaveTableToSection(const MemTable &table, const QString &iniFileName, const QString &section);
void LoadTableFromSection(MemTable &table, const QString &iniFileName, const QString &section);

} // namespace tav
