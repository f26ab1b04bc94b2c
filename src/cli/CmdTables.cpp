// tavessa-cli tables --data DIR [--rebuild]: the program's table check on a data directory.
#include "Commands.h"

#include "store/DataModule.h"
#include "store/EnsureTable.h"

#include <QDir>
#include <QFileInfo>

namespace {

int runTables(const QStringList &args)
{
    QString dataDir;
    bool rebuild = false;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--data") && i + 1 < args.size())
            dataDir = args[++i];
        else if (args[i] == QLatin1String("--rebuild"))
            rebuild = true;
        else {
            PrintError(QStringLiteral("tables: unexpected argument '%1'").arg(args[i]));
            return 2;
        }
    }
    if (dataDir.isEmpty()) {
        PrintError(QStringLiteral("usage: tavessa-cli tables --data DIR [--rebuild]"));
        return 2;
    }
    tav::DataModule data;
    if (!OpenDataDirectory(data, dataDir, rebuild))
        return 1;
    int status = 0;
    std::vector<tav::Table *> tables = data.programTables();
    for (tav::Table *t : data.commonTables())
        tables.push_back(t);
    for (tav::Table *t : tables) {
        if (!t->isOpen()) {
            PrintError(QStringLiteral("%1: não foi possível abrir").arg(t->def().fileName()));
            status = 1;
            continue;
        }
        PrintOut(QStringLiteral("%1\t%2.%3\t%4\t%5")
                     .arg(QFileInfo(t->filePath()).fileName())
                     .arg(t->storedMajor())
                     .arg(t->storedMinor())
                     .arg(t->storedDescription())
                     .arg(t->rowCount()));
    }
    return status;
}

CommandRegistration registration("tables", "tables --data DIR [--rebuild]", runTables);

} // namespace
