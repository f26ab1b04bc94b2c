// tavessa-cli map: a household's depreciation or capital gains map as its printed report, in a PDF file.
#include "Commands.h"

#include "document/CasePath.h"
#include "document/IniFile.h"
#include "households/CoverPage.h"
#include "maps/MapDefs.h"
#include "report/MapReport.h"
#include "report/ReportRenderer.h"
#include "store/DataModule.h"
#include "store/TableDefs.h"
#include "store/TableListModel.h"
#include "text/Helpers.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString Command = QStringLiteral("map");

int usage(const QString &why) { return UsageError(Command, why); }

int runMap(const QCommandLineParser &parser)
{
    auto value = [&parser](const char *name) { return parser.value(QString::fromLatin1(name)); };
    const QString dataDir = value("data"), nif = value("nif"), simulation = value("simulation"), mapName = value("map"),
                  subject = value("subject"), regime = value("regime"), type = value("type"), pdf = value("pdf");
    const bool rules = parser.isSet(QStringLiteral("rules"));
    if (!parser.positionalArguments().isEmpty())
        return usage(QStringLiteral("argumento inesperado '%1'").arg(parser.positionalArguments().front()));
    double left = -1;
    if (parser.isSet(QStringLiteral("left"))) {
        bool ok = false;
        left = value("left").toDouble(&ok);
        if (!ok || left < 0 || left >= 100)
            return usage(QStringLiteral("--left pede um número de milímetros entre 0 e 100"));
    }
    if (dataDir.isEmpty() || nif.isEmpty() || mapName.isEmpty() || subject.isEmpty() || regime.isEmpty() || type.isEmpty() || pdf.isEmpty())
        return usage(QStringLiteral("faltam argumentos"));
    if (mapName != QLatin1String("RA") && mapName != QLatin1String("MV"))
        return usage(QStringLiteral("--map é RA ou MV"));
    const tav::MapKind kind = mapName == QLatin1String("RA") ? tav::MapKind::Depreciation : tav::MapKind::CapitalGains;
    const tav::MapDef &def = tav::MapDefOf(kind);
    if (subject.size() != 1 || !QStringLiteral("ABCDE").contains(subject))
        return usage(QStringLiteral("--subject é um de A, B, C, D, E"));
    if (regime != QLatin1String("N") && regime != QLatin1String("S"))
        return usage(QStringLiteral("--regime é N ou S"));
    if (def.typeName(type).isEmpty())
        return usage(QStringLiteral("--type deste mapa é um de %1").arg(QLatin1String(kind == tav::MapKind::Depreciation ? "C, I, A" : "C, I, F")));
    // The taxpayer number and the simulation's name name files: nothing but a plain name may reach the path. The
    // check digit alone does not make one: it reads the first nine characters only, whatever they are.
    const bool nineDigits = nif.size() == 9 && std::all_of(nif.begin(), nif.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    if (!nineDigits || !tav::NifValid(nif))
        return usage(QStringLiteral("'%1' não é um número de contribuinte válido").arg(nif));
    if (!simulation.isEmpty()
        && (simulation.contains(QLatin1Char('/')) || simulation.contains(QLatin1Char('\\')) || simulation.startsWith(QLatin1Char('.'))))
        return usage(QStringLiteral("'%1' não é um nome de simulação").arg(simulation));

    tav::DataModule data;
    if (!OpenDataDirectory(data, dataDir))
        return 1;
    const QString household = data.householdDirFor(nif);
    const QString documentName = simulation.isEmpty() ? QStringLiteral("Definitivo.IRS") : simulation + QStringLiteral(".SMU");
    const QString documentPath = tav::FindEntryNoCase(household, documentName);
    if (documentPath.isEmpty()) {
        PrintError(QStringLiteral("tavessa-cli map: %1 não existe em %2").arg(documentName, household));
        return 1;
    }
    QFile file(tav::WithTrailingSeparator(household) + documentPath);
    tav::IniFile document;
    if (!file.open(QIODevice::ReadOnly) || !document.parse(file.readAll())) {
        PrintError(QStringLiteral("tavessa-cli map: não foi possível ler %1").arg(file.fileName()));
        return 1;
    }
    const QString base = tav::DataModule::documentTableBase(QFileInfo(file.fileName()).fileName());
    tav::Table table(household, kind == tav::MapKind::Depreciation ? tav::TableDefs::DepreciationMap(base) : tav::TableDefs::CapitalGainsMap(base));
    tav::MapReportInput in;
    in.kind = kind;
    in.type = type;
    if (table.exists()) {
        try {
            table.open();
            tav::TableListModel list(&table, {});
            list.setOrderIndex(QStringLiteral("porSujeito+Tipo"));
            list.setRestriction({{QStringLiteral("Organizada"), regime}, {QStringLiteral("Sujeito"), subject}, {QStringLiteral("Tipo"), type}});
            for (int i = 0; i < list.size(); ++i)
                in.rows.push_back(list.rowValues(i));
        } catch (const tav::EngineError &e) {
            PrintError(QStringLiteral("tavessa-cli map: %1").arg(e.message()));
            return 1;
        }
    }
    if (in.rows.isEmpty()) {
        PrintError(QStringLiteral("tavessa-cli map: Não há dados para imprimir."));
        return 1;
    }
    const QChar x = subject[0];
    in.name = tav::MapSubjectName(document, x);
    in.nif = tav::MapSubjectNif(document, x);
    in.year = tav::DeclarationYear(document).toInt();
    in.rules = rules;
    in.leftMargin = left >= 0 ? left : 6;
    QString error;
    if (!tav::report::WritePdf(tav::BuildMapReport(in), pdf, &error)) {
        PrintError(QStringLiteral("tavessa-cli map: %1: %2").arg(pdf, error));
        return 1;
    }
    return 0;
}

CommandRegistration registration(
    {Command,
     QStringLiteral("Escreve o mapa de reintegrações e amortizações (RA) ou de mais-valias (MV) da declaração definitiva ou de uma "
                    "simulação de um agregado num PDF, tal como se imprime (sai com 1 quando a lista está vazia)."),
     {QStringLiteral("map --data DIR --nif NIF [--simulation NOME] --map RA|MV --subject X --regime N|S --type C|I|A|F [--rules] "
                     "[--left MM] --pdf SAIDA.pdf")},
     {ValueOption(QStringLiteral("data"), QStringLiteral("O directório de dados."), QStringLiteral("DIR")),
      ValueOption(QStringLiteral("nif"), QStringLiteral("O número de contribuinte do agregado."), QStringLiteral("NIF")),
      ValueOption(QStringLiteral("simulation"), QStringLiteral("A simulação em vez da declaração definitiva."), QStringLiteral("NOME")),
      ValueOption(QStringLiteral("map"), QStringLiteral("RA (reintegrações e amortizações) ou MV (mais-valias)."), QStringLiteral("RA|MV")),
      ValueOption(QStringLiteral("subject"), QStringLiteral("O sujeito: A, B, C, D ou E."), QStringLiteral("X")),
      ValueOption(QStringLiteral("regime"), QStringLiteral("S (contabilidade organizada) ou N (sem contabilidade organizada)."), QStringLiteral("N|S")),
      ValueOption(QStringLiteral("type"), QStringLiteral("O tipo de bens: C, I, A (RA) ou C, I, F (MV)."), QStringLiteral("TIPO")),
      QCommandLineOption(QStringLiteral("rules"), QStringLiteral("Um traço horizontal por baixo de cada linha.")),
      ValueOption(QStringLiteral("left"), QStringLiteral("A margem esquerda em milímetros (6 por omissão)."), QStringLiteral("MM")),
      ValueOption(QStringLiteral("pdf"), QStringLiteral("O ficheiro PDF a escrever."), QStringLiteral("SAIDA.pdf"))},
     {}},
    runMap);

} // namespace
