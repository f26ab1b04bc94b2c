#pragma once

#include "CalculationState.h"
#include "CalculationTrace.h"
#include "CapitalGains.h"

#include <QChar>
#include <QDate>
#include <QString>
#include <functional>
#include <vector>

namespace tav {

class IniFile;
class DocumentValues;

// What the engine needs from its caller. Every member may stay empty.
struct CalculationEnvironment {
    // Whether a subject takes part: the main window answers from its cover page. Empty: read from the
    // document ("Agregado": name and taxpayer number both non-empty), see SubjectPresentInDocument.
    std::function<bool(QChar letter)> SubjectPresent;
    // The devaluation coefficient table. Empty: the built-in rows.
    CoefficientLookup coefficientLookup;
    // Called at the start of a run so the main window stores its cover-page fields into the document.
    std::function<void()> storeCoverPage;
    // Where a traced run prints. Null: the trace is lost, as with a printer that cannot be opened.
    TraceSink *traceSink = nullptr;
    // The date that stands for an absent acquisition date. Empty: today.
    std::function<QDate()> today;
};

// The presence rule of the cover page applied to the document: the name (`Nome_SujA` for A, `Nome_B` …
// `Nome_E` for the others) and the taxpayer number (`NFC_A` … `NFC_E`) are both non-empty.
bool SubjectPresentInDocument(const IniFile &document, QChar letter);
bool SubjectPresentInDocument(const DocumentValues &document, QChar letter);

// A document key the engine wrote, with the value as written: an amount (rounded to cents) or a flag.
struct WrittenKey {
    QString section;
    QString key;
    bool isFlag = false;
    double value = 0; // the flag as 0 or 1
};

// The calculation engine: one pass over the open declaration document that fills the state read by the
// results screen, the main window and the cover page printing. The state stays until the next run.
//
//     TaxEngine engine(environment);
//     engine.setDocument(&document);
//     engine.RunCalculation(false);
//     engine.state().FinalResult;
class TaxEngine {
public:
    explicit TaxEngine(CalculationEnvironment environment = {});

    void setEnvironment(CalculationEnvironment environment);
    const CalculationEnvironment &environment() const { return environment_; }
    // The open document; null when none is open (a run then only clears the state). A run reads it through
    // its compact form, made afresh at the start of the run, and writes its keys into it.
    void setDocument(IniFile *document)
    {
        document_ = document;
        values_ = nullptr;
    }
    IniFile *document() const { return document_; }
    // Instead of a document: the compact form of one, for a caller that only wants the figures (the batch
    // calculation). The run writes nothing; writtenKeys() lists what it would have written.
    void setValues(const DocumentValues *values)
    {
        values_ = values;
        document_ = nullptr;
    }

    // The whole pass: income, capital gains, tax and result. Writes the disability benefits, the union dues
    // considered and the annex H flag "Dados5" into the document and flushes it.
    void RunCalculation(bool withTrace = false);
    // After a change of a subject's disability: zeroes "BenefA"/"BenefH" of every subject, recomputes the
    // category A and H gross income of the present subjects (which writes them again) and flushes.
    // The state of the last run is left as it was; the caller refreshes with a new run.
    void RecomputeDisabilityBenefits();

    // Capital gains of the open document (0 without one); see CapitalGainsForSelector.
    double CapitalGains(int selector) const;
    double DevaluationCoefficient(double saleDate, double acquisitionDate) const;
    // Annex H benefit amounts of the open document, for a subject letter or for the household.
    double AnnexHBenefit(const QString &code, QChar subject) const;
    double AnnexHBenefit(const QString &code) const;
    bool SubjectPresent(QChar letter) const;

    const CalculationState &state() const { return state_; }
    // The quadros of annex G as the last run computed them (the run writes no annex G key, so
    // CapitalGainsForSelector on them equals CapitalGains on the document).
    const CapitalGainsQuadros &capitalGainsOfLastRun() const { return gains_; }
    // The keys the last run (or disability recomputation) wrote, in the order of their first write, each
    // with its last value.
    const std::vector<WrittenKey> &writtenKeys() const { return written_; }

private:
    QDate today() const;

    CalculationEnvironment environment_;
    DevaluationCoefficients coefficients_;
    IniFile *document_ = nullptr;
    const DocumentValues *values_ = nullptr;
    CalculationState state_;
    CapitalGainsQuadros gains_;
    std::vector<WrittenKey> written_;
};

} // namespace tav
