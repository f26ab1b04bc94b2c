#pragma once

#include "ReportDocument.h"

#include <QChar>
#include <QString>
#include <functional>

namespace tav {

class IniFile;
class TaxEngine;
struct CalculationState;

// What the results reports read: the engine state of the last run, the declaration document, which subjects
// are present, the open document's name ("Definitivo" or a simulation's) and the declaration year.
struct ResultsReportInput {
    const CalculationState *state = nullptr;
    const IniFile *document = nullptr;
    std::function<bool(QChar)> subjectPresent;
    QString documentName = QStringLiteral("Definitivo");
    QString year = QStringLiteral("2001");
};
// The input from an engine after a run (its document, its presence rule).
ResultsReportInput ResultsInputFrom(const TaxEngine &engine, const QString &documentName);

enum class ResultsLayout { Summary, Detailed };

// The document name of the report ("Impressão da Demonstração de Resultados").
QString ResultsReportName();
// The summary or the detailed statement of results.
report::Document BuildResultsReport(const ResultsReportInput &input, ResultsLayout layout);

// Texts of the household and subject blocks.
QString CivilStatusText(int estCivil);
QString DisabilityText(int value, bool over80);

} // namespace tav
