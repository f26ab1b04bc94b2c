#pragma once

// The steps of a calculation run, each a small function over the document and the state. Internal to the
// engine: TaxEngine::RunCalculation calls them in the order of the law's computation.

#include "CalculationState.h"
#include "CalculationTrace.h"
#include "CapitalGains.h"
#include "document/DocumentValues.h"
#include "document/IniFile.h"
#include "RateTable.h"
#include "TaxEngine.h"

#include <QHash>
#include <array>
#include <vector>

namespace tav::steps {

// Section names of one subject: "A" + s, "B1" + s + "-Org" and so on.
const QString &SubjectSection(const char *prefix, int subject, const char *suffix = "");
// A key of one subject's column: "201_" + s.
const QString &SubjectKey(const char *prefix, int subject);

// Records the keys a run writes while writing them into the document, when there is one (a run over the
// compact form alone only records them). No step reads back a key the run wrote.
class KeyWriter {
public:
    KeyWriter(IniFile *document, std::vector<WrittenKey> &record) : doc_(document), record_(record) {}
    void writeAmount(const QString &section, const QString &key, double value);
    void writeFlag(const QString &section, const QString &key, bool value);

private:
    void remember(const QString &section, const QString &key, bool isFlag, double value);
    IniFile *doc_;
    std::vector<WrittenKey> &record_;
    QHash<QString, int> index_;
};

// Everything one run reads and writes.
struct RunContext {
    RunContext(const DocumentValues &document, CalculationState &state, KeyWriter &writer, const DevaluationCoefficients &coefficients,
               const QDate &today, TracePrinter *trace);

    const DocumentValues &doc;
    CalculationState &st;
    KeyWriter &writer;
    const DevaluationCoefficients &coefficients;
    QDate today;
    TracePrinter *trace; // null: no trace

    // Read once at the start of the run.
    std::array<bool, SubjectCount> present{};
    std::array<bool, SubjectCount> disabled{};
    std::array<bool, SubjectCount> armedForces{};
    std::array<bool, SubjectCount> over80{};
    int civilStatus = 1;
    bool spouseDied = false;
    TaxDomicile domicile = TaxDomicile::Mainland;
    CapitalGainsQuadros gains;
    // Set by the category B step: the professional annex B is taxed at least at the simplified minimum.
    std::array<bool, SubjectCount> simplifiedMinimum{};

    void readHousehold(const std::function<bool(QChar)> &subjectPresent);

    double amount(const QString &section, const QString &key) const { return doc.readAmount(section, key); }
    double raw(const QString &section, const QString &key) const { return doc.readFloat(section, key, 0); }
    bool flag(const QString &section, const QString &key) const { return doc.readBool(section, key); }
    bool married() const { return civilStatus == 0 || civilStatus == 3; }
    // A disability cap, raised by 15% (rounded) for a degree above 79%.
    double disabilityCap(int subject, double cap) const;

    void traceLine(const QString &text) const;
    void traceAmount(const QString &label, double value) const;
};

// Income and specific deductions.
void AutonomousTaxation(RunContext &c);
void LossesOfEarlierYears(RunContext &c);
void CategoryAGross(RunContext &c, int subject);
void CategoryASpecificDeduction(RunContext &c, int subject);
void CategoryBGross(RunContext &c, int subject);
void CategoryBIsolatedActExpenses(RunContext &c, int subject);
void CategoryCGross(RunContext &c, int subject);
void CategoryDGross(RunContext &c, int subject);
void CategoryEGross(RunContext &c);
void CategoryFGross(RunContext &c);
void CategoryGGross(RunContext &c);
void CategoryHGross(RunContext &c, int subject);
void AnnexHPartlyExemptFlag(RunContext &c);
void CategoryHSpecificDeduction(RunContext &c, int subject);
void AgriculturalExemption(RunContext &c);
void NetIncome(RunContext &c);

// Tax, deductions from the tax and result.
void Abatements(RunContext &c);
void IsolatedActFlags(RunContext &c);
void TaxableIncome(RunContext &c);
void RateStep(RunContext &c);
void GrossTax(RunContext &c);
void DeductionsFromTax(RunContext &c);
void WithholdingsAndPayments(RunContext &c);
void TaxSurcharges(RunContext &c);
double MinimumIncomeRule(RunContext &c, double tax);
void SettleResult(RunContext &c);

// Appends a row to tblAbat or tblDed when the declared amount is not 0.
void AddResultRow(std::vector<ResultRow> &table, const QString &description, double declared, double accepted);

} // namespace tav::steps
