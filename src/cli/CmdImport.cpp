// tavessa-cli import-exchange FILE --data DIR
// tavessa-cli import-previous PREVDIR --data DIR [--nif NIF]... [--no-general] [--properties] [--overwrite]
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

int runImportExchange(const QStringList &args)
{
    QString file, dataDir;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--data") && i + 1 < args.size())
            dataDir = args[++i];
        else if (file.isEmpty() && !args[i].startsWith(QLatin1String("--")))
            file = args[i];
        else {
            PrintError(QStringLiteral("import-exchange: unexpected argument '%1'").arg(args[i]));
            return 2;
        }
    }
    if (file.isEmpty() || dataDir.isEmpty()) {
        PrintError(QStringLiteral("usage: tavessa-cli import-exchange FILE --data DIR"));
        return 2;
    }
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

int runImportPrevious(const QStringList &args)
{
    QString previousDir, dataDir;
    tav::PreviousImportOptions options;
    options.messages = false;
    options.overwriteAnswer = tav::MessageButton::NoToAll;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--data") && i + 1 < args.size())
            dataDir = args[++i];
        else if (args[i] == QLatin1String("--nif") && i + 1 < args.size())
            options.nifs << args[++i];
        else if (args[i] == QLatin1String("--no-general"))
            options.generalInfo = false;
        else if (args[i] == QLatin1String("--properties"))
            options.properties = true;
        else if (args[i] == QLatin1String("--overwrite"))
            options.overwriteAnswer = tav::MessageButton::YesToAll;
        else if (previousDir.isEmpty() && !args[i].startsWith(QLatin1String("--")))
            previousDir = args[i];
        else {
            PrintError(QStringLiteral("import-previous: unexpected argument '%1'").arg(args[i]));
            return 2;
        }
    }
    if (previousDir.isEmpty() || dataDir.isEmpty()) {
        PrintError(QStringLiteral("usage: tavessa-cli import-previous PREVDIR --data DIR [--nif NIF]... [--no-general] [--properties] [--overwrite]"));
        return 2;
    }
    if (!options.generalInfo && !options.properties) {
        PrintError(QStringLiteral("import-previous: nada a importar (--no-general sem --properties)"));
        return 2;
    }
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

CommandRegistration exchange("import-exchange", "import-exchange FILE --data DIR", runImportExchange);
CommandRegistration previous("import-previous",
                             "import-previous PREVDIR --data DIR [--nif NIF]... [--no-general] [--properties] [--overwrite]",
                             runImportPrevious);

} // namespace
