#include "Simulations.h"

#include "document/CasePath.h"
#include "store/DataModule.h"
#include "document/IniFile.h"
#include "store/Table.h"
#include "document/DocumentNames.h"

#include <QFileInfo>
#include <algorithm>

namespace tav {

bool SimulationCharAllowed(QChar c)
{
    static const QString refused = QStringLiteral("!\"#$%&'*/:;<>?@[\\]{|}£§«»");
    return !refused.contains(c) && c.isPrint();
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
    if (!tableSteps([&] { return data_.snapshotMaps() && writeAnnexF(DefinitiveTargetName(year)); }))
        return false;
    finish();
    return true;
}

bool DocumentSaver::saveOverSimulation(const QString &name)
{
    if (!copyTo(name + QStringLiteral(".SMU")))
        return false;
    finish();
    return tableSteps([&] {
        const bool maps = data_.mapsBelongTo(name) ? data_.snapshotMaps() : data_.saveMapsAs(name);
        return writeAnnexF(name) && maps;
    });
}

bool DocumentSaver::saveAsNewSimulation(const QString &name, bool replace)
{
    if (simulationExists(name) && !replace)
        return false;
    if (!copyTo(name + QStringLiteral(".SMU")))
        return false;
    if (!tableSteps([&] {
            const bool table = writeAnnexF(name);
            return data_.saveMapsAs(name) && table;
        }))
        return false;
    finish();
    return true;
}

bool DocumentSaver::writeAnnexF(const QString &name)
{
    data_.writeAnnexFTable(name);
    return true;
}

// The table steps of a save: a failure of the database engine or of a map copy fails the save, so that the
// user is told, instead of escaping the save dialog.
bool DocumentSaver::tableSteps(const std::function<bool()> &steps)
{
    try {
        return steps();
    } catch (const EngineError &) {
        return false;
    }
}

} // namespace tav
