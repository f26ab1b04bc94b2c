#pragma once

#include "document/DocumentConversion.h"
#include "document/IniFile.h"
#include "document/MemTable.h"
#include "Table.h"

#include <QString>
#include <memory>
#include <stdexcept>
#include <optional>
#include <vector>

namespace tav {

// A document that cannot be opened or saved; what() is the Portuguese reason (UTF-8) with the file's name.
class DocumentError : public std::runtime_error {
public:
    explicit DocumentError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// Owns every table and the one open declaration document for the whole run: the program database (data
// directory), the common database ("Comuns") and, while a document is open, the household database (the
// household directory) with the document's three tables.
class DataModule {
public:
    DataModule();
    ~DataModule();

    // Points the program and common databases at dataDir ("Comuns" is created when missing).
    void openDatabases(const QString &dataDir);
    const QString &dataDir() const { return dataDir_; }
    QString commonDir() const;

    // The table check: every program and common table ensured with force = rebuild. With messages, two
    // groups each in its own trap, engine errors reported in boxes; without, any error is thrown.
    void checkTables(bool rebuild, bool messages);
    // Start-up: the check with messages, then, when an error escapes, the forced check without; when that
    // fails too, a warning. Returns false when the tables still need a rebuild.
    bool startupTableCheck();
    // "Reconstruir &Ficheiros": asks, then rebuilds the open document's tables or every table.
    void rebuildFilesCommand();

    Table &households() { return *households_; }
    Table &representatives() { return *representatives_; }
    Table &coefficients() { return *coefficients_; }
    Table &printerMargins() { return *margins_; }
    Table &taxOffices() { return *taxOffices_; }
    Table &incomeCodes() { return *incomeCodes_; }
    Table &activityCodes() { return *activityCodes_; }
    Table &depreciationRates() { return *depreciationRates_; }
    std::vector<Table *> programTables();
    std::vector<Table *> commonTables();

    std::optional<double> coefficient(int taxYear, int year);

    // The declaration document.
    // Household directory: data directory + taxpayer number + "/Ano2001/" (existing spelling kept).
    QString householdDirFor(const QString &nif) const;
    void setHouseholdDir(const QString &dir) { householdDir_ = dir; }
    const QString &householdDir() const { return householdDir_; }
    // Opens fileName of the household directory through its working copy "trabalho.irs", opens its tables
    // and converts older layouts.
    ConversionResult openDocument(const QString &fileName);
    void closeDocument();                 // frees the document and disconnects the household database
    bool documentOpen() const { return documentOpen_; }
    IniFile &document() { return document_; }
    QString workingCopyPath() const;      // existing spelling, or "trabalho.irs"
    QString documentFileName() const { return documentFileName_; }
    bool flushDocument();
    void deleteWorkingCopy();
    // Creates the household directory of nif and its "Definitivo.IRS" with the creation date.
    void createHouseholdFile(const QString &nif);

    // The document's tables.
    Table *capitalGainsMap() { return capitalGains_.get(); }
    Table *depreciationMap() { return depreciation_.get(); }
    Table *annexFTable() { return annexF_.get(); }
    MemTable &memAnxF() { return memAnxF_; }
    MemTable &memG1() { return memG1_; }
    void openDocumentTables(const QString &documentFileName);
    void closeDocumentTables();
    void rebuildDocumentTables();
    // The map file steps; false when a copy failed (the files that were not copied stay as they were).
    bool snapshotMaps();
    bool revertMaps();
    bool saveMapsAs(const QString &name);
    void loadMemAnxF();
    void saveMemAnxF();
    // The Annex F table of document name (name + "-AnxF") made anew from the in-memory list; the open
    // Annex F table is that one afterwards.
    void writeAnnexFTable(const QString &name);
    // Flushes the document and copies the working copy over fileName of the household directory (the
    // existing spelling kept); false without a working copy or when the copy fails.
    bool saveWorkingCopyAs(const QString &fileName);
    // Whether the open capital-gains map is the one of document name.
    bool mapsBelongTo(const QString &name) const;
    // Deletes the snapshot files (".BAK", ".IDK") of the two maps.
    void deleteMapSnapshots();

    static QString documentTableBase(const QString &documentFileName); // "Definitivo" or the name

private:
    void ensureCoefficients();
    void ensureHouseholds(bool force);
    bool copyMapFiles(bool toSnapshot);

    QString dataDir_;
    QString householdDir_;
    std::unique_ptr<Table> households_, representatives_, coefficients_, margins_;
    std::unique_ptr<Table> taxOffices_, incomeCodes_, activityCodes_, depreciationRates_;
    std::unique_ptr<Table> capitalGains_, depreciation_, annexF_;
    IniFile document_;
    bool documentOpen_ = false;
    QString documentFileName_;
    MemTable memAnxF_;
    MemTable memG1_;
};

} // namespace tav
