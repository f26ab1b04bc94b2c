// tavessa-cli tables --data DIR [--rebuild] [--load Amortiza FICHEIRO.csv]: the program's table check on a data
// directory; --load replaces the depreciation rates by an office's own table.
#include "Commands.h"

#include "store/DataModule.h"
#include "store/EnsureTable.h"
#include "store/DepreciationRates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

int runTables(const QCommandLineParser &parser)
{
    const QString dataDir = parser.value(QStringLiteral("data"));
    const bool rebuild = parser.isSet(QStringLiteral("rebuild"));
    const QString loadTable = parser.value(QStringLiteral("load"));
    const QStringList files = parser.positionalArguments();
    if (dataDir.isEmpty())
        return UsageError(QStringLiteral("tables"), QStringLiteral("falta --data"));
    if (files.size() != (parser.isSet(QStringLiteral("load")) ? 1 : 0))
        return UsageError(QStringLiteral("tables"), QStringLiteral("--load pede a tabela e um ficheiro CSV"));
    if (!loadTable.isEmpty() && loadTable.compare(QLatin1String("Amortiza"), Qt::CaseInsensitive) != 0)
        return UsageError(QStringLiteral("tables"), QStringLiteral("só a tabela Amortiza pode ser carregada"));
    const QString loadFile = files.value(0);
    tav::DataModule data;
    if (!OpenDataDirectory(data, dataDir, rebuild))
        return 1;
    if (!loadTable.isEmpty()) {
        QFile file(loadFile);
        if (!file.open(QIODevice::ReadOnly)) {
            PrintError(QStringLiteral("tavessa-cli tables: %1: não foi possível ler o ficheiro.").arg(loadFile));
            return 1;
        }
        QString error;
        const int loaded = tav::LoadDepreciationRates(data.depreciationRates(), file.readAll(), &error);
        if (loaded < 0) {
            PrintError(QStringLiteral("tavessa-cli tables: %1: %2 Nada foi carregado.").arg(loadFile, error));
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

CommandRegistration registration(
    {QStringLiteral("tables"),
     QStringLiteral("Verifica as tabelas do directório de dados como no arranque do programa (uma linha por tabela: ficheiro, versão "
                    "da estrutura, descrição, linhas); --load substitui as taxas de amortização por um ficheiro CSV."),
     {QStringLiteral("tables --data DIR [--rebuild]"), QStringLiteral("tables --data DIR --load Amortiza FICHEIRO.csv")},
     {ValueOption(QStringLiteral("data"), QStringLiteral("O directório de dados."), QStringLiteral("DIR")),
      QCommandLineOption(QStringLiteral("rebuild"), QStringLiteral("Reconstrói as tabelas em vez de só as verificar.")),
      ValueOption(QStringLiteral("load"), QStringLiteral("Carrega a tabela (só Amortiza) do ficheiro CSV dado a seguir."), QStringLiteral("TABELA"))},
     {{QStringLiteral("[FICHEIRO.csv]"), QStringLiteral("Com --load: o CSV com a linha de cabeçalho dos nomes dos campos.")}}},
    runTables);

} // namespace
