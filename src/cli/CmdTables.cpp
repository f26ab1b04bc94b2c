// tavessa-cli tables --data DIR [--rebuild] [--load Amortiza FILE.csv]: the program's table check on a data
// directory; --load replaces the depreciation rates by an office's own table.
#include "Commands.h"

#include "store/DataModule.h"
#include "store/EnsureTable.h"
#include "store/DepreciationRates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

int runTables(const QStringList &args)
{
    QString dataDir;
    bool rebuild = false;
    QString loadTable, loadFile;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--data") && i + 1 < args.size())
            dataDir = args[++i];
        else if (args[i] == QLatin1String("--rebuild"))
            rebuild = true;
        else if (args[i] == QLatin1String("--load") && i + 2 < args.size()) {
            loadTable = args[++i];
            loadFile = args[++i];
        } else {
            PrintError(QStringLiteral("tables: unexpected argument '%1'").arg(args[i]));
            return 2;
        }
    }
    if (dataDir.isEmpty()) {
        PrintError(QStringLiteral("usage: tavessa-cli tables --data DIR [--rebuild] [--load Amortiza FILE.csv]"));
        return 2;
    }
    if (!loadTable.isEmpty() && loadTable.compare(QLatin1String("Amortiza"), Qt::CaseInsensitive) != 0) {
        PrintError(QStringLiteral("tables: only the table Amortiza can be loaded"));
        return 2;
    }
    tav::DataModule data;
    if (!OpenDataDirectory(data, dataDir, rebuild))
        return 1;
    if (!loadTable.isEmpty()) {
        QFile file(loadFile);
        if (!file.open(QIODevice::ReadOnly)) {
            PrintError(QStringLiteral("tables: %1: %2").arg(loadFile, file.errorString()));
            return 1;
        }
        QString error;
        const int loaded = tav::LoadDepreciationRates(data.depreciationRates(), file.readAll(), &error);
        if (loaded < 0) {
            PrintError(QStringLiteral("tables: %1: %2 Nada foi carregado.").arg(loadFile, error));
            return 1;
        }
        PrintOut(QStringLiteral("Amortiza: %1 linhas carregadas").arg(loaded));
    }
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

CommandRegistration registration("tables", "tables --data DIR [--rebuild] [--load Amortiza FILE.csv]", runTables);

} // namespace
