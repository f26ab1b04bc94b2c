// Opening a data directory for a command, as the program does at start-up.
#include "Commands.h"

#include "households/Households.h"
#include "store/DataModule.h"
#include "store/EnsureTable.h"

#include <QDir>
#include <QFileInfo>

bool OpenDataDirectory(tav::DataModule &data, const QString &dir, bool rebuild)
{
    if (!QFileInfo(dir).isDir()) {
        PrintError(QStringLiteral("\rImpossível aceder a ") + dir + QStringLiteral("\r\nVerifique o caminho para os dados."));
        return false;
    }
    try {
        data.openDatabases(QDir(dir).absolutePath());
        // As at start-up: the check, then the forced rebuild when an error escapes it.
        if (rebuild) {
            data.checkTables(true, false);
            tav::EnsureTable(data.depreciationRates(), true);
        } else {
            try {
                data.checkTables(false, true);
            } catch (const tav::TableFailure &) {
                throw;
            } catch (...) {
                data.checkTables(true, false);
            }
        }
        tav::RecoverInterruptedImports(data);
    } catch (const tav::EngineError &e) {
        PrintError(QStringLiteral("Erro nº %1: %2").arg(e.code()).arg(e.message()));
        return false;
    } catch (const tav::TableFailure &f) {
        PrintError(f.message());
        return false;
    }
    return true;
}
