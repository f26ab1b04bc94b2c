// tavessa-cli import-exchange FICHEIRO --data DIR
// tavessa-cli import-previous PASTA --data DIR [--nif NIF]... [--no-general] [--properties] [--overwrite]
// The two imports of the previous year's data without a window, for offices that move many households.
#include "Commands.h"

#include "households/ExchangeImport.h"
#include "households/PreviousImport.h"
#include "store/DataModule.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The data directory with its tables checked, and the households list open.
bool openData(tav::DataModule &data, const QString &dataDir)
{
    if (!OpenDataDirectory(data, dataDir))
        return false;
    if (!data.households().isOpen()) {
        PrintError(QStringLiteral("Não foi possível abrir a lista de Agregados."));
        return false;
    }
    return true;
}

int finish(const tav::ImportSummary &summary)
{
    if (!summary.error.isEmpty())
        PrintError(summary.error.trimmed());
    PrintOut(summary.text());
    return summary.ok() ? 0 : 1;
}

// Messages of the core are already in the household lines: nothing is printed twice, nothing waits.
class QuietMessages : public tav::MessageService {
public:
    tav::MessageButton show(const tav::MessageRequest &) override { return tav::MessageButton::No; }
};

int runImportExchange(const QCommandLineParser &parser)
{
    const QString dataDir = parser.value(QStringLiteral("data"));
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1 || dataDir.isEmpty())
        return UsageError(QStringLiteral("import-exchange"),
                          files.size() > 1 ? QStringLiteral("indique um só ficheiro") : QStringLiteral("faltam o ficheiro ou --data"));
    const QString file = files.front();
    // The file is checked before the data directory is touched.
    switch (tav::CheckExchangeFile(file)) {
    case tav::ExchangeFileCheck::Missing: PrintError(tav::ExchangeTexts::cannotOpen(file)); return 1;
    case tav::ExchangeFileCheck::WrongStructure: PrintError(tav::ExchangeTexts::invalidFile()); return 1;
    case tav::ExchangeFileCheck::Ok: break;
    }
    tav::DataModule data;
    if (!openData(data, dataDir))
        return 1;
    QuietMessages quiet;
    tav::MessageServiceGuard guard(&quiet);
    tav::ExchangeOptions options;
    options.askEach = false;
    options.messages = false;
    options.report = [](const tav::HouseholdOutcome &o) { PrintOut(tav::OutcomeLine(o)); };
    return finish(tav::ImportExchangeFile(data, file, options));
}

int runImportPrevious(const QCommandLineParser &parser)
{
    const QString command = QStringLiteral("import-previous");
    const QString dataDir = parser.value(QStringLiteral("data"));
    const QStringList folders = parser.positionalArguments();
    tav::PreviousImportOptions options;
    options.messages = false;
    options.nifs = parser.values(QStringLiteral("nif"));
    options.generalInfo = !parser.isSet(QStringLiteral("no-general"));
    options.properties = parser.isSet(QStringLiteral("properties"));
    options.overwriteAnswer = parser.isSet(QStringLiteral("overwrite")) ? tav::MessageButton::YesToAll : tav::MessageButton::NoToAll;
    if (folders.size() != 1 || dataDir.isEmpty())
        return UsageError(command, folders.size() > 1 ? QStringLiteral("indique uma só pasta") : QStringLiteral("faltam a pasta ou --data"));
    const QString previousDir = folders.front();
    if (!options.generalInfo && !options.properties)
        return UsageError(command, QStringLiteral("nada a importar (--no-general sem --properties)"));
    if (!tav::PreviousListExists(previousDir)) {
        PrintError(tav::PreviousTexts::listNotFound().trimmed());
        return 1;
    }
    options.allHouseholds = options.nifs.isEmpty();
    tav::DataModule data;
    if (!openData(data, dataDir))
        return 1;
    QuietMessages quiet;
    tav::MessageServiceGuard guard(&quiet);
    options.report = [](const tav::HouseholdOutcome &o) { PrintOut(tav::OutcomeLine(o)); };
    return finish(tav::ImportPrevious(data, QDir(previousDir).absolutePath(), options));
}

QCommandLineOption dataOption()
{
    return ValueOption(QStringLiteral("data"), QStringLiteral("O directório de dados que recebe os agregados."), QStringLiteral("DIR"));
}

CommandRegistration exchange(
    {QStringLiteral("import-exchange"),
     QStringLiteral("Importa os agregados de um ficheiro de intercâmbio do ano anterior (\"*.2000\"); uma linha por agregado e "
                    "uma linha de resumo (sai com 1 quando o ficheiro é recusado ou um agregado falha)."),
     {QStringLiteral("import-exchange FICHEIRO --data DIR")},
     {dataOption()},
     {{QStringLiteral("FICHEIRO"), QStringLiteral("O ficheiro de intercâmbio.")}}},
    runImportExchange);
CommandRegistration previous(
    {QStringLiteral("import-previous"),
     QStringLiteral("Importa os agregados dos dados do ano anterior; uma linha por agregado e uma linha de resumo (sai com 1 "
                    "quando a lista não existe ou um agregado falha). Os documentos já existentes são mantidos sem --overwrite."),
     {QStringLiteral("import-previous PASTA --data DIR [--nif NIF]... [--no-general] [--properties] [--overwrite]")},
     {dataOption(),
      ValueOption(QStringLiteral("nif"), QStringLiteral("Importa só este agregado (repete-se para vários)."), QStringLiteral("NIF")),
      QCommandLineOption(QStringLiteral("no-general"), QStringLiteral("Não importa os dados gerais do agregado.")),
      QCommandLineOption(QStringLiteral("properties"), QStringLiteral("Importa também os prédios.")),
      QCommandLineOption(QStringLiteral("overwrite"), QStringLiteral("Substitui os documentos que já existem."))},
     {{QStringLiteral("PASTA"), QStringLiteral("A pasta de dados do programa do ano anterior.")}}},
    runImportPrevious);

} // namespace
