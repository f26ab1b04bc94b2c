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

const char *Usage = "map --data DIR --nif NIF [--simulation NAME] --map RA|MV --subject X --regime N|S --type C|I|A|F [--rules] [--left MM] "
                    "--pdf OUT.pdf";

int usage(const QString &why)
{
    PrintError(QStringLiteral("tavessa-cli map: ") + why);
    PrintError(QStringLiteral("usage: tavessa-cli ") + QString::fromLatin1(Usage));
    return 2;
}

int runMap(const QStringList &args)
{
    QString dataDir, nif, simulation, mapName, subject, regime, type, pdf;
    bool rules = false;
    double left = -1;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        auto value = [&](QString &into) {
            if (i + 1 >= args.size())
                return false;
            into = args[++i];
            return true;
        };
        bool ok = true;
        if (a == QLatin1String("--data"))
            ok = value(dataDir);
        else if (a == QLatin1String("--nif"))
            ok = value(nif);
        else if (a == QLatin1String("--simulation"))
            ok = value(simulation);
        else if (a == QLatin1String("--map"))
            ok = value(mapName);
        else if (a == QLatin1String("--subject"))
            ok = value(subject);
        else if (a == QLatin1String("--regime"))
            ok = value(regime);
        else if (a == QLatin1String("--type"))
            ok = value(type);
        else if (a == QLatin1String("--pdf"))
            ok = value(pdf);
        else if (a == QLatin1String("--rules"))
            rules = true;
        else if (a == QLatin1String("--left")) {
            QString text;
            ok = value(text);
            left = ok ? text.toDouble(&ok) : -1;
            ok = ok && left >= 0 && left < 100;
        } else
            return usage(QStringLiteral("unexpected argument '%1'").arg(a));
        if (!ok)
            return usage(QStringLiteral("%1 needs a valid value").arg(a));
    }
    if (dataDir.isEmpty() || nif.isEmpty() || mapName.isEmpty() || subject.isEmpty() || regime.isEmpty() || type.isEmpty() || pdf.isEmpty())
        return usage(QStringLiteral("missing arguments"));
    if (mapName != QLatin1String("RA") && mapName != QLatin1String("MV"))
        return usage(QStringLiteral("--map is RA or MV"));
    const tav::MapKind kind = mapName == QLatin1String("RA") ? tav::MapKind::Depreciation : tav::MapKind::CapitalGains;
    const tav::MapDef &def = tav::MapDefOf(kind);
    if (subject.size() != 1 || !QStringLiteral("ABCDE").contains(subject))
        return usage(QStringLiteral("--subject is one of A, B, C, D, E"));
    if (regime != QLatin1String("N") && regime != QLatin1String("S"))
        return usage(QStringLiteral("--regime is N or S"));
    if (def.typeName(type).isEmpty())
        return usage(QStringLiteral("--type of this map is one of %1").arg(QLatin1String(kind == tav::MapKind::Depreciation ? "C, I, A" : "C, I, F")));
    // The taxpayer number and the simulation's name name files: nothing but a plain name may reach the path. The
    // check digit alone does not make one: it reads the first nine characters only, whatever they are.
    const bool nineDigits = nif.size() == 9 && std::all_of(nif.begin(), nif.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    if (!nineDigits || !tav::NifValid(nif))
        return usage(QStringLiteral("'%1' is not a valid taxpayer number").arg(nif));
    if (!simulation.isEmpty()
        && (simulation.contains(QLatin1Char('/')) || simulation.contains(QLatin1Char('\\')) || simulation.startsWith(QLatin1Char('.'))))
        return usage(QStringLiteral("'%1' is not a simulation name").arg(simulation));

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

CommandRegistration registration("map", Usage, runMap);

} // namespace
