#include "Simulations.h"

#include "document/CasePath.h"
#include "store/DataModule.h"
#include "document/IniFile.h"
#include "document/DocumentNames.h"

#include <QFileInfo>
#include <algorithm>

namespace tav {

bool SimulationCharAllowed(QChar c)
{
    static const QString refused = QStringLiteral("!\"#$%&'*/:;<>?@[\\]{|}£§«»");
    return !refused.contains(c) && c.isPrint();
}

QStringList ListSimulations(const QString &householdDir)
{
    QStringList names;
    for (const QString &file : ListFilesNoCase(householdDir, QStringLiteral("*.SMU")))
        names << QFileInfo(file).completeBaseName();
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

bool PreferSaveAsSimulation(const IniFile &document, const QString &label)
{
    return document.readBool(section::Household, QStringLiteral("DecSubst"))
           || label.toUpper() != QLatin1String("DEFINITIVO");
}

QString NewSimulationSuggestion(const IniFile &document, const QString &label)
{
    if (document.readBool(section::Household, QStringLiteral("DecSubst")))
        return QStringLiteral("Substituição");
    if (label == QLatin1String("Definitivo"))
        return QString();
    return label;
}

QString DefinitiveTargetName(const QString &year)
{
    return year == QLatin1String("2001") ? QStringLiteral("Definitivo") : QStringLiteral("Ano ") + year;
}

QString DefinitiveTargetFile(const QString &year)
{
    return year == QLatin1String("2001") ? QStringLiteral("Definitivo.IRS") : DefinitiveTargetName(year) + QStringLiteral(".SMU");
}

bool DocumentSaver::fileExists(const QString &fileName) const
{
    return !FindEntryNoCase(data_.householdDir(), fileName).isEmpty();
}

bool DocumentSaver::copyTo(const QString &fileName) { return data_.saveWorkingCopyAs(fileName); }

void DocumentSaver::finish()
{
    if (deleteAfterSave_)
        data_.deleteWorkingCopy();
}

bool DocumentSaver::saveAsDefinitive(const QString &year, bool overwrite)
{
    const QString target = DefinitiveTargetFile(year);
    if (!QFileInfo::exists(data_.workingCopyPath()))
        return false;
    if (!fileExists(target) || overwrite) {
        if (!copyTo(target))
            return false;
    }
    data_.snapshotMaps();
    data_.writeAnnexFTable(DefinitiveTargetName(year));
    finish();
    return true;
}

bool DocumentSaver::saveOverSimulation(const QString &name)
{
    if (!copyTo(name + QStringLiteral(".SMU")))
        return false;
    finish();
    if (data_.mapsBelongTo(name))
        data_.snapshotMaps();
    else
        data_.saveMapsAs(name);
    data_.writeAnnexFTable(name);
    return true;
}

bool DocumentSaver::saveAsNewSimulation(const QString &name, bool replace)
{
    if (simulationExists(name) && !replace)
        return false;
    if (!copyTo(name + QStringLiteral(".SMU")))
        return false;
    data_.writeAnnexFTable(name);
    data_.saveMapsAs(name);
    finish();
    return true;
}

} // namespace tav
