// tavessa-cli compare and options: several returns side by side, and the taxpayer's choices of one return.

#include "Commands.h"

#include "calc/CalculationJson.h"
#include "calc/Comparison.h"
#include "document/IniFile.h"
#include "text/Money.h"

#include <cstdio>

namespace {

void writeOut(const std::string &text) { std::fwrite(text.data(), 1, text.size(), stdout); }

// The fields of a calculation's JSON object after the ones a command puts first.
void appendCalculationFields(std::string &out, const std::string &calculationJson)
{
    if (calculationJson.size() > 2) { // "{}" has no field
        out += ',';
        out.append(calculationJson, 1, std::string::npos);
    } else {
        out += '}';
    }
}

double withheldAndPaid(const tav::CalculationState &st)
{
    double total = 0;
    for (int s = 0; s < tav::SubjectCount; ++s)
        for (int c = 0; c < tav::CategoryCount; ++c)
            total += st.Withholdings[s][c] + st.PaymentsOnAccount[s][c];
    return total;
}

QString resultText(double finalResult)
{
    const double shown = finalResult > 0 ? finalResult : -finalResult;
    return QStringLiteral("%1 %2 EUR (%3)")
        .arg(finalResult > 0 ? QStringLiteral("a pagar") : QStringLiteral("a receber"), tav::GroupedNumber(shown, 2), tav::EscudoText(shown));
}

void printFigures(const tav::CalculationState &st)
{
    PrintOut(QStringLiteral("  Rendimento Colectável %1 | Coeficiente %2 | Taxa %3 | Colecta %4 | Deduções %5 | Retenções e pagamentos %6 | Tributação autónoma %7")
                 .arg(tav::GroupedNumber(st.TaxableIncome, 2), QString::number(st.Quotient), tav::PercentText(st.RateApplied),
                      tav::GroupedNumber(st.GrossTax, 2), tav::GroupedNumber(st.DeductionsFromTax, 2),
                      tav::GroupedNumber(withheldAndPaid(st), 2), tav::GroupedNumber(st.AutonomousTax, 2)));
    PrintOut(QStringLiteral("  Imposto ") + resultText(st.FinalResult));
}

int runCompare(const QCommandLineParser &parser)
{
    const bool json = parser.isSet(QStringLiteral("json"));
    const QStringList documents = parser.positionalArguments();
    if (documents.isEmpty())
        return UsageError(QStringLiteral("compare"), QStringLiteral("falta o documento"));
    bool failed = false;
    std::string out = "[";
    for (const QString &path : documents) {
        const tav::DocumentCalculation calculation = tav::CalculateDocumentFile(path);
        if (!calculation.ok) {
            PrintError(QStringLiteral("tavessa-cli compare: ") + calculation.error);
            failed = true;
        }
        if (json) {
            // A document that failed keeps its place in the array, with the reason instead of the figures.
            if (out.size() > 1)
                out += ',';
            out += "{\"document\":";
            tav::AppendJsonString(out, path);
            if (calculation.ok) {
                appendCalculationFields(out, calculation.json);
            } else {
                out += ",\"error\":";
                tav::AppendJsonString(out, calculation.error);
                out += '}';
            }
        } else if (calculation.ok) {
            PrintOut(path);
            printFigures(calculation.state);
        }
    }
    if (json) {
        out += "]\n";
        writeOut(out);
    }
    std::fflush(stdout);
    return failed ? 1 : 0;
}

int runOptions(const QCommandLineParser &parser)
{
    const bool json = parser.isSet(QStringLiteral("json"));
    const QStringList documents = parser.positionalArguments();
    if (documents.size() != 1)
        return UsageError(QStringLiteral("options"), QStringLiteral("indique um só documento"));
    const QString &path = documents.front();
    tav::IniFile document;
    QString error;
    if (!tav::LoadDocumentFile(path, &document, &error)) {
        PrintError(QStringLiteral("tavessa-cli options: ") + error);
        return 1;
    }
    const std::vector<tav::OptionOutcome> outcomes = tav::OptionCombinations(document);
    // Every combination reads the same amounts, so one that failed means the document cannot be calculated.
    for (const tav::OptionOutcome &o : outcomes)
        if (!o.calculation.ok) {
            PrintError(QStringLiteral("tavessa-cli options: %1: %2").arg(path, o.calculation.error));
            return 1;
        }

    std::string out = "[";
    for (const tav::OptionOutcome &o : outcomes) {
        if (json) {
            if (out.size() > 1)
                out += ',';
            out += "{\"options\":{";
            for (size_t i = 0; i < o.settings.size(); ++i) {
                if (i)
                    out += ',';
                tav::AppendJsonString(out, o.settings[i].first.id());
                out += o.settings[i].second ? ":true" : ":false";
            }
            out += '}';
            appendCalculationFields(out, o.calculation.json);
        } else {
            QStringList settings;
            for (const auto &[option, set] : o.settings)
                settings << option.id() + (set ? QStringLiteral(" sim") : QStringLiteral(" não"));
            PrintOut(settings.isEmpty() ? QStringLiteral("(sem opções)") : settings.join(QStringLiteral(", ")));
            printFigures(o.calculation.state);
        }
    }
    if (json) {
        out += "]\n";
        writeOut(out);
    }
    std::fflush(stdout);
    return 0;
}

QCommandLineOption jsonOption()
{
    return QCommandLineOption(QStringLiteral("json"), QStringLiteral("Escreve um array JSON com os campos de calc --json."));
}

} // namespace

static CommandRegistration compareRegistration(
    {QStringLiteral("compare"),
     QStringLiteral("Mostra os valores de várias declarações lado a lado, pela ordem dada (sai com 1 quando um documento não pode "
                    "ser lido ou calculado)."),
     {QStringLiteral("compare [--json] DOCUMENTO...")},
     {jsonOption()},
     {{QStringLiteral("DOCUMENTO..."), QStringLiteral("As declarações (Definitivo.IRS, *.SMU).")}}},
    runCompare);
static CommandRegistration optionsRegistration(
    {QStringLiteral("options"),
     QStringLiteral("Calcula todas as combinações das opções do contribuinte numa declaração, da mais favorável à menos "
                    "favorável."),
     {QStringLiteral("options [--json] DOCUMENTO")},
     {jsonOption()},
     {{QStringLiteral("DOCUMENTO"), QStringLiteral("A declaração.")}}},
    runOptions);
