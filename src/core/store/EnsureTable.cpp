#include "EnsureTable.h"

#include <QFile>

namespace tav {
namespace {
RebuildObserver *observer = nullptr;
} // namespace

RebuildObserver *InstallRebuildObserver(RebuildObserver *o)
{
    RebuildObserver *previous = observer;
    observer = o;
    return previous;
}

QString NewerVersionMessage(const QString &title)
{
    return title + QStringLiteral(" tem uma versão superior da usada neste programa.\n")
        + QStringLiteral("Deve instalar uma versão do programa compatível com a versão do ficheiro");
}

void EnsureTable(Table &table, int major, int minor, bool useDeclaredFields, bool force, const QString &title)
{
    bool repairNeeded = false;
    bool upgraded = false;
    for (;;) {
        if (force || !table.exists()) {
            table.close();
            TableDef def = table.def();
            def.major = major;
            def.minor = minor;
            def.title = title;
            if (!useDeclaredFields && table.exists()) {
                try {
                    table.open();
                    def.fields = table.storedFields();
                } catch (const EngineError &) {
                }
                table.close();
            }
            table.setDef(def);
            const bool wasExclusive = table.wantsExclusive();
            table.setExclusive(true);
            struct RestoreExclusive {
                Table &t;
                bool v;
                ~RestoreExclusive() { t.setExclusive(v); }
            } restore{table, wasExclusive};
            if (!table.exists()) {
                table.createEmpty();
            } else {
                QFile::remove(table.indexFilePath()); // indexes are built anew
                if (observer)
                    observer->begin(title);
                struct EndWindow {
                    ~EndWindow() { if (observer) observer->end(); }
                } endWindow;
                if (repairNeeded)
                    table.repair();
                table.restructure([](int percent) {
                    if (observer)
                        observer->progress(percent);
                });
            }
        }
        try {
            table.open();
        } catch (const EngineError &e) {
            if (e.code() == EngineCode::OlderFormat) {
                if (upgraded)
                    throw;
                upgraded = true;
                table.upgradeFormat();
                force = true;
                continue;
            }
            if (force)
                throw;
            repairNeeded = true;
            force = true;
            continue;
        }
        if (table.storedMajor() > major || (table.storedMajor() == major && table.storedMinor() > minor)) {
            table.close();
            throw TableFailure(NewerVersionMessage(title));
        }
        return;
    }
}

void EnsureTableAsDeclared(Table &table)
{
    try {
        if (table.openIfAsDeclared())
            return;
    } catch (const EngineError &) {
        // in use, damaged or of an older format: the rebuild decides, as before
    }
    EnsureTable(table, true);
}

} // namespace tav
