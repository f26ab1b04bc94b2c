#pragma once

#include "CalculationState.h"
#include "TaxEngine.h"

#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace tav {

class IniFile;

// One document calculated on its own: the engine's state and its JSON (as CalculationJson gives it), or
// why the file could not be calculated.
struct DocumentCalculation {
    bool ok = false;
    QString error; // with the path, ready to show
    CalculationState state;
    std::string json;
};

// Reads and converts the document file at path without binding it to its file, so that nothing a run
// writes reaches the disk. False with the reason (path included) when it cannot be read.
bool LoadDocumentFile(const QString &path, IniFile *document, QString *error);
// Calculates a document that is bound to no file. Amounts the return cannot hold fail it: they were taken
// as 0, so the results would be wrong (the error names them, without a path).
DocumentCalculation CalculateDocument(IniFile &document, const CalculationEnvironment &environment = {});
// Both of the above; the error names the path.
DocumentCalculation CalculateDocumentFile(const QString &path, const CalculationEnvironment &environment = {});

// One return of a household: the definitive one ("Definitivo") or a simulation (its name).
struct ComparedReturn {
    QString name;
    QString path;
    DocumentCalculation calculation;
};

// The definitive return (when saved) and every simulation of a household directory, each calculated from
// its saved file; the documents are not opened.
std::vector<ComparedReturn> CompareHousehold(const QString &householdDir, const CalculationEnvironment &environment = {});

// A choice the law leaves to the taxpayer: a flag of the document.
struct TaxOption {
    QString section;
    QString key;
    QString id() const { return section + QLatin1Char('/') + key; }
    bool operator==(const TaxOption &other) const { return section == other.section && key == other.key; }
};

// The choices worth varying for this document: aggregating the shares' income of Annex E when it holds
// some, aggregating the quadro 8 gains of Annex G when it holds some, and taxing each Annex B page under
// category A rules where that page allows it (services to a single entity, not an isolated act, a present
// subject) and holds income.
std::vector<TaxOption> AvailableOptions(const IniFile &document, const CalculationEnvironment &environment = {});

// The caption of a choice as the lists show it ("Englobar Anexo E", "Categoria A: B2 sujeito A").
QString OptionCaption(const TaxOption &option);

// The choices of a combination.
using OptionSettings = std::vector<std::pair<TaxOption, bool>>;

// The name a combination is offered under when saved as a simulation (at most 20 characters): the choices
// it takes, "E" and "G" for aggregating Annex E and Annex G income and "B" with the subject and the pages
// taxed under category A rules ("Opção E+G+BA12"); "Nenhuma opção" when it takes none.
QString OptionSimulationName(const OptionSettings &settings);

// Each choice doubles the combinations (every Annex B page of every subject may add one): beyond this many
// choices the list is refused rather than calculated.
inline constexpr int MaxVariedOptions = 8;

// One combination of the choices, calculated on a copy of the document with those flags set.
struct OptionOutcome {
    OptionSettings settings; // in the order of AvailableOptions
    DocumentCalculation calculation;
};

// Every combination of AvailableOptions, best first (the lowest tax to pay, then the highest refund);
// combinations of equal result keep the order in which they were made, and a combination that failed
// comes last. The document itself is not changed. A document whose amounts that decide the choices cannot
// be held, or with more than MaxVariedOptions choices, gives one failed outcome without settings that says
// why. The environment's cover-page storing and trace are not used for these runs.
std::vector<OptionOutcome> OptionCombinations(const IniFile &document, const CalculationEnvironment &environment = {});

// One line of the side-by-side figures of a calculation: its caption and its text.
struct ComparisonFigure {
    QString caption;
    std::function<QString(const CalculationState &)> text;
};
// Taxable income, quotient, rate, gross tax, deductions from the tax, withholdings, payments on account,
// autonomous taxation, the amount to pay or, in brackets, to receive, and that amount in escudos.
const std::vector<ComparisonFigure> &ComparisonFigures();
// The amount to pay, or in brackets the amount to receive.
QString ResultAmountText(double finalResult);
// The index of the best calculated result (the lowest tax to pay, then the highest refund); -1 when none.
int BestReturn(const std::vector<ComparedReturn> &returns);

} // namespace tav
