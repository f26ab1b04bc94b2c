#include "CalculationSteps.h"

#include "CalcConstants.h"
#include "JoinedName.h"
#include "text/Rounding.h"
#include "document/DocumentNames.h"

namespace tav::steps {

const QString &SubjectSection(const char *prefix, int subject, const char *suffix)
{
    const char letter = char('A' + subject);
    return JoinedName(prefix, std::string_view(&letter, 1), suffix);
}

const QString &SubjectKey(const char *prefix, int subject)
{
    const char letter = char('A' + subject);
    return JoinedName(prefix, std::string_view(&letter, 1));
}

void KeyWriter::writeAmount(const QString &section, const QString &key, double value)
{
    if (doc_)
        doc_->writeAmount(section, key, value);
    remember(section, key, false, Round2(value));
}

void KeyWriter::writeFlag(const QString &section, const QString &key, bool value)
{
    if (doc_)
        doc_->writeBool(section, key, value);
    remember(section, key, true, value ? 1 : 0);
}

void KeyWriter::remember(const QString &section, const QString &key, bool isFlag, double value)
{
    const QString id = (section + QLatin1Char('/') + key).toCaseFolded();
    auto it = index_.constFind(id);
    if (it != index_.constEnd()) {
        record_[*it].isFlag = isFlag;
        record_[*it].value = value;
        return;
    }
    index_.insert(id, int(record_.size()));
    record_.push_back(WrittenKey{section, key, isFlag, value});
}

RunContext::RunContext(const DocumentValues &document, CalculationState &state, KeyWriter &keyWriter, const DevaluationCoefficients &coefficientTable,
                       const QDate &todayDate, TracePrinter *tracePrinter)
    : doc(document), st(state), writer(keyWriter), coefficients(coefficientTable), today(todayDate), trace(tracePrinter)
{
}

void RunContext::readHousehold(const std::function<bool(QChar)> &subjectPresent)
{
    const QString household = section::Household;
    for (int s = 0; s < SubjectCount; ++s) {
        const QChar letter = SubjectLetter(s);
        present[s] = subjectPresent(letter);
        // 0 none, 1 disabled, 2 disabled of the armed forces.
        const QString disabilityKey = s == SubjectA ? QStringLiteral("Deficiente") : QStringLiteral("Deficiente_") + letter;
        const int disability = doc.readInteger(household, disabilityKey, 0);
        disabled[s] = disability == 1 || disability == 2;
        armedForces[s] = disability == 2;
        over80[s] = doc.readBool(household, QStringLiteral("Def80") + letter);
    }
    civilStatus = doc.readInteger(household, QStringLiteral("EstCivil"), 1);
    spouseDied = doc.readBool(household, QStringLiteral("Obito"));
    switch (doc.readInteger(household, QStringLiteral("DomFiscal"), 0)) {
    case 1:
        domicile = TaxDomicile::Azores;
        break;
    case 2:
        domicile = TaxDomicile::Madeira;
        break;
    case 3:
        domicile = TaxDomicile::Abroad;
        break;
    default:
        domicile = TaxDomicile::Mainland;
        break;
    }
}

double RunContext::disabilityCap(int subject, double cap) const
{
    return over80[subject] ? Round2(cap * calc::DisabilityOver80CapFactor) : cap;
}

void RunContext::traceLine(const QString &text) const
{
    if (trace)
        trace->line(text);
}

void RunContext::traceAmount(const QString &label, double value) const
{
    if (trace)
        trace->amount(label, value);
}

void AddResultRow(std::vector<ResultRow> &table, const QString &description, double declared, double accepted)
{
    if (declared != 0)
        table.push_back(ResultRow{description, declared, accepted});
}

} // namespace tav::steps

namespace tav {

double Sum(const SubjectCategoryTable &table)
{
    double total = 0;
    for (const auto &row : table)
        for (double v : row)
            total += v;
    return total;
}

double RowSum(const SubjectCategoryTable &table, int subject)
{
    double total = 0;
    for (double v : table[subject])
        total += v;
    return total;
}

double ColumnSum(const SubjectCategoryTable &table, int category)
{
    double total = 0;
    for (const auto &row : table)
        total += row[category];
    return total;
}

} // namespace tav
