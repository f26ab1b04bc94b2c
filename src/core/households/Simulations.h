#pragma once

#include "document/DocumentNames.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace tav {

class DataModule;
class IniFile;

// Simulation names: 1 to 20 characters, none of the characters that cannot be part of a file name on any
// system the data directory may be shared with.
inline constexpr int SimulationNameMaxLength = 20;
bool SimulationCharAllowed(QChar c);


// The save dialog preselects "Gravar como Simulação" for a replacement return or a document other than
// the definitive one.
bool PreferSaveAsSimulation(const IniFile &document, const QString &label);
// The name a new simulation is offered under.
QString NewSimulationSuggestion(const IniFile &document, const QString &label);

// The file steps of every save. Each save leaves the saved document open under its new label; the working
// copy is deleted afterwards when deleteAfterSave is set (the household or the program is closing).
class DocumentSaver {
public:
    DocumentSaver(DataModule &data, bool deleteAfterSave) : data_(data), deleteAfterSave_(deleteAfterSave) {}

    bool fileExists(const QString &fileName) const;
    bool simulationExists(const QString &name) const { return fileExists(name + QStringLiteral(".SMU")); }

    // Saves as the definitive return of the year. An existing target is replaced only when overwrite is
    // set. False when there is no working copy or the copy failed (nothing else is done then).
    bool saveAsDefinitive(const QString &year, bool overwrite);
    // Saves over an existing simulation (the maps are saved as its maps unless they already are).
    bool saveOverSimulation(const QString &name);
    // Saves as simulation name; an existing one is replaced only when replace is set.
    bool saveAsNewSimulation(const QString &name, bool replace);

private:
    bool copyTo(const QString &fileName);
    void finish();
    bool writeAnnexF(const QString &name);
    bool tableSteps(const std::function<bool()> &steps);

    DataModule &data_;
    bool deleteAfterSave_;
};

} // namespace tav
