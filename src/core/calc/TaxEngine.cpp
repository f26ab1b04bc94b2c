#include "TaxEngine.h"

#include "AnnexHBenefits.h"
#include "CalculationSteps.h"
#include "document/DocumentValues.h"
#include "document/IniFile.h"
#include "document/DocumentNames.h"

#include <memory>

namespace tav {

namespace {

template <class Document>
bool SubjectPresentIn(const Document &document, QChar letter)
{
    const QString household = section::Household;
    const QString nameKey = letter == QLatin1Char('A') ? QStringLiteral("Nome_SujA") : QStringLiteral("Nome_") + letter;
    return !document.readString(household, nameKey).isEmpty() &&
           !document.readString(household, QStringLiteral("NFC_") + letter).isEmpty();
}

} // namespace

bool SubjectPresentInDocument(const IniFile &document, QChar letter) { return SubjectPresentIn(document, letter); }
bool SubjectPresentInDocument(const DocumentValues &document, QChar letter) { return SubjectPresentIn(document, letter); }

TaxEngine::TaxEngine(CalculationEnvironment environment)
    : environment_(std::move(environment)), coefficients_(environment_.coefficientLookup)
{
}

void TaxEngine::setEnvironment(CalculationEnvironment environment)
{
    environment_ = std::move(environment);
    coefficients_ = DevaluationCoefficients(environment_.coefficientLookup);
}

QDate TaxEngine::today() const { return environment_.today ? environment_.today() : QDate::currentDate(); }

bool TaxEngine::SubjectPresent(QChar letter) const
{
    if (environment_.SubjectPresent)
        return environment_.SubjectPresent(letter);
    if (values_)
        return SubjectPresentInDocument(*values_, letter);
    return document_ && SubjectPresentInDocument(*document_, letter);
}

double TaxEngine::CapitalGains(int selector) const
{
    if (values_)
        return tav::CapitalGains(*values_, selector, coefficients_, today());
    return document_ ? tav::CapitalGains(*document_, selector, coefficients_, today()) : 0;
}

double TaxEngine::DevaluationCoefficient(double saleDate, double acquisitionDate) const
{
    return coefficients_.DevaluationCoefficient(saleDate, acquisitionDate);
}

double TaxEngine::AnnexHBenefit(const QString &code, QChar subject) const
{
    if (values_)
        return tav::AnnexHBenefit(*values_, code, subject);
    return document_ ? tav::AnnexHBenefit(*document_, code, subject) : 0;
}

double TaxEngine::AnnexHBenefit(const QString &code) const
{
    if (values_)
        return tav::AnnexHBenefit(*values_, code);
    return document_ ? tav::AnnexHBenefit(*document_, code) : 0;
}

void TaxEngine::RunCalculation(bool withTrace)
{
    using namespace steps;

    // Start of a run: the trace, the cover page into the document, everything cleared.
    std::unique_ptr<TracePrinter> trace;
    if (withTrace)
        trace = std::make_unique<TracePrinter>(environment_.traceSink);
    state_.MinimumIncomeApplied = false;
    if (trace)
        trace->line(QStringLiteral("INICIO DE CALCULOS ..."));
    if (environment_.storeCoverPage)
        environment_.storeCoverPage();
    state_.clear();
    gains_ = CapitalGainsQuadros();
    written_.clear();
    if (!document_ && !values_)
        return;

    // The document is read through its compact form, made once the cover page is in it.
    std::unique_ptr<DocumentValues> ownValues;
    if (document_)
        ownValues = std::make_unique<DocumentValues>(*document_);
    const DocumentValues &values = ownValues ? *ownValues : *values_;
    KeyWriter writer(document_, written_);
    RunContext c(values, state_, writer, coefficients_, today(), trace.get());
    c.readHousehold([this, &values](QChar letter) {
        return environment_.SubjectPresent ? environment_.SubjectPresent(letter) : SubjectPresentInDocument(values, letter);
    });
    c.gains = gains_ = ComputeCapitalGains(values, coefficients_, c.today);
    auto forPresent = [&](void (*step)(RunContext &, int)) {
        for (int s = 0; s < SubjectCount; ++s)
            if (c.present[s])
                step(c, s);
    };
    auto forEveryRow = [&](void (*step)(RunContext &, int)) {
        for (int s = 0; s < SubjectCount; ++s)
            step(c, s);
    };

    // Income and specific deductions.
    AutonomousTaxation(c);                      // 2
    LossesOfEarlierYears(c);
    forPresent(CategoryAGross);                 // 3
    forPresent(CategoryASpecificDeduction);     // 4
    state_.AgriculturalB.fill(0);               // 5
    forPresent(CategoryBGross);
    forPresent(CategoryBIsolatedActExpenses);   // 6
    forEveryRow(CategoryCGross);                // 7
    forEveryRow(CategoryDGross);                // 8
    CategoryEGross(c);                          // 9
    CategoryFGross(c);                          // 10
    CategoryGGross(c);                          // 11
    forPresent(CategoryHGross);                 // 12
    AnnexHPartlyExemptFlag(c);
    forPresent(CategoryHSpecificDeduction);     // 13
    AgriculturalExemption(c);                   // 14
    NetIncome(c);                               // 16

    // Tax and result.
    Abatements(c);
    IsolatedActFlags(c);
    TaxableIncome(c);
    RateStep(c);
    GrossTax(c);
    DeductionsFromTax(c);
    WithholdingsAndPayments(c);
    TaxSurcharges(c);
    SettleResult(c);

    if (document_)
        document_->flush(); // the run wrote benefits, union dues and a flag
    if (trace)
        trace->finish();
}

void TaxEngine::RecomputeDisabilityBenefits()
{
    if (!document_)
        return;
    using namespace steps;
    written_.clear();
    KeyWriter writer(document_, written_);
    CalculationState scratch; // the figures of the last run stay as they are
    const DocumentValues values(*document_);
    RunContext c(values, scratch, writer, coefficients_, today(), nullptr);
    c.readHousehold([this, &values](QChar letter) {
        return environment_.SubjectPresent ? environment_.SubjectPresent(letter) : SubjectPresentInDocument(values, letter);
    });
    const QString household = section::Household;
    for (int s = 0; s < SubjectCount; ++s) {
        writer.writeAmount(household, QStringLiteral("BenefA") + SubjectLetter(s), 0);
        writer.writeAmount(household, QStringLiteral("BenefH") + SubjectLetter(s), 0);
    }
    for (int s = 0; s < SubjectCount; ++s) {
        if (!c.present[s])
            continue;
        CategoryAGross(c, s);
        CategoryHGross(c, s);
    }
    document_->flush();
}

} // namespace tav
