#pragma once

#include "Table.h"

namespace tav {

// Shows the rebuild window ("Reconstruir Ficheiro", "Ficheiro:" + title, 0%..100%) while a table is rebuilt.
// The program installs a window; without one nothing is shown.
class RebuildObserver {
public:
    virtual ~RebuildObserver() = default;
    virtual void begin(const QString &title) = 0;
    virtual void progress(int percent) = 0;
    virtual void end() = 0;
};
RebuildObserver *InstallRebuildObserver(RebuildObserver *observer); // returns the previous one

// Brings a table to its declared structure and opens it: creates a missing table, rebuilds it when forced,
// repairs a damaged one, upgrades an older format once, and refuses a newer structure version (TableFailure
// with the message naming the title). Engine errors that remain are thrown as EngineError.
void EnsureTable(Table &table, int major, int minor, bool useDeclaredFields, bool force, const QString &title);
inline void EnsureTable(Table &table, bool force)
{
    EnsureTable(table, table.def().major, table.def().minor, true, force, table.def().title);
}

// What EnsureTable with force guarantees (the table exactly as declared, its rows within their fields, its
// index file gone, the same refusal while another copy uses it) without rebuilding a table that already is so.
void EnsureTableAsDeclared(Table &table);

QString NewerVersionMessage(const QString &title);

} // namespace tav
