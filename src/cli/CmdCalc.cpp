// tavessa-cli calc: runs the calculation on declaration documents.

#include "Commands.h"

#include "calc/CalculationJson.h"
#include "document/DocumentConversion.h"
#include "document/IniFile.h"
#include "text/Money.h"
#include "report/ReportRenderer.h"
#include "report/ResultsReport.h"
#include "calc/TaxEngine.h"
#include "document/DocumentNames.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

enum class Output { Summary, Json, Trace };

class StandardOutputTrace : public tav::TraceSink {
public:
    void write(const QByteArray &bytes) override { std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout); }
};

QString euros(double amount) { return tav::GroupedNumber(amount, 2) + QStringLiteral(" EUR"); }

QString labelled(const QString &label, const QString &value) { return QStringLiteral("  ") + label.leftJustified(34) + value; }

void printSummary(const QString &path, const tav::CalculationState &st)
{
    double withheld = 0, paid = 0;
    for (int s = 0; s < tav::SubjectCount; ++s)
        for (int c = 0; c < tav::CategoryCount; ++c) {
            withheld += st.Withholdings[s][c];
            paid += st.PaymentsOnAccount[s][c];
        }
    PrintOut(path);
    PrintOut(labelled(QStringLiteral("Rendimento Colectável :"), euros(st.TaxableIncome)));
    PrintOut(labelled(QStringLiteral("Coeficiente conjugal :"), QString::number(st.Quotient)));
    PrintOut(labelled(QStringLiteral("Taxa aplicada :"), tav::PercentText(st.RateApplied)));
    PrintOut(labelled(QStringLiteral("Colecta total :"), euros(st.GrossTax)));
    PrintOut(labelled(QStringLiteral("Deduções à colecta :"), euros(st.DeductionsFromTax)));
    PrintOut(labelled(QStringLiteral("Retenções na fonte :"), euros(withheld)));
    PrintOut(labelled(QStringLiteral("Pagamentos por conta :"), euros(paid)));
    const bool toPay = st.FinalResult > 0;
    const double shown = toPay ? st.FinalResult : -st.FinalResult;
    PrintOut(labelled(toPay ? QStringLiteral("Imposto a pagar :") : QStringLiteral("Imposto a receber :"),
                      euros(shown) + QStringLiteral("  ") + tav::EscudoText(shown)));
    if (st.MinimumIncomeApplied)
        PrintOut(QStringLiteral("  através do Mínimo de Existência (Art. 70º do CIRS)"));
}

// Stores the keys the run wrote into the file as it is on disk, and nothing else: a document of an older
// layout keeps its layout (the program converts it again when it opens it).
bool storeWrittenKeys(const QString &path, const QByteArray &original, const std::vector<tav::WrittenKey> &written)
{
    tav::IniFile target;
    target.parse(original);
    target.setFileName(path);
    for (const tav::WrittenKey &w : written) {
        if (w.isFlag)
            target.writeBool(w.section, w.key, w.value != 0);
        else
            target.writeAmount(w.section, w.key, w.value);
    }
    if (target.flush())
        return true;
    PrintError(QStringLiteral("tavessa-cli calc: %1: %2").arg(path, target.errorText()));
    return false;
}

const char *const Usage = "usage: tavessa-cli calc [--json] [--trace] [--write] DOCUMENT...\n"
                          "       tavessa-cli calc [--write] --pdf FILE [--detailed] DOCUMENT";

// The name a report gives the document: a simulation file ("*.SMU") is named after its file, any other
// file is the definitive return.
QString DocumentName(const QString &path)
{
    const QFileInfo info(path);
    if (info.suffix().compare(QLatin1String("smu"), Qt::CaseInsensitive) == 0)
        return info.completeBaseName();
    return QStringLiteral("Definitivo");
}

bool writeReport(const tav::TaxEngine &engine, const QString &documentPath, const QString &pdfPath, bool detailed)
{
    const tav::report::Document report = tav::BuildResultsReport(tav::ResultsInputFrom(engine, DocumentName(documentPath)),
                                                                 detailed ? tav::ResultsLayout::Detailed : tav::ResultsLayout::Summary);
    QString error;
    if (tav::report::WritePdf(report, pdfPath, &error))
        return true;
    PrintError(QStringLiteral("tavessa-cli calc: %1: %2").arg(pdfPath, error));
    return false;
}

int runCalc(const QStringList &args)
{
    Output output = Output::Summary;
    bool write = false;
    bool detailed = false;
    QString pdf;
    bool pdfGiven = false;
    QStringList documents;
    bool optionsEnded = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (!optionsEnded && arg.startsWith(QLatin1String("--"))) {
            if (arg == QLatin1String("--pdf") && !pdfGiven && i + 1 < args.size() && !args[i + 1].isEmpty() &&
                !args[i + 1].startsWith(QLatin1String("--"))) {
                pdf = args[++i];
                pdfGiven = true;
            } else if (arg == QLatin1String("--detailed"))
                detailed = true;
            else if (arg == QLatin1String("--json") && output != Output::Trace)
                output = Output::Json;
            else if (arg == QLatin1String("--trace") && output != Output::Json)
                output = Output::Trace;
            else if (arg == QLatin1String("--write"))
                write = true;
            else if (arg == QLatin1String("--"))
                optionsEnded = true;
            else {
                PrintError(QStringLiteral("tavessa-cli calc: unknown or conflicting option '%1'").arg(arg));
                PrintError(QString::fromUtf8(Usage));
                return 2;
            }
            continue;
        }
        documents << arg;
    }
    // A report is of one document, and takes the place of the other outputs.
    const bool report = pdfGiven;
    if (documents.isEmpty() || (report && (documents.size() != 1 || output != Output::Summary)) || (detailed && !report)) {
        PrintError(QString::fromUtf8(Usage));
        return 2;
    }

    StandardOutputTrace traceOutput;
    tav::CalculationEnvironment environment;
    environment.traceSink = &traceOutput;
    tav::TaxEngine engine(environment);
    bool failed = false;
    std::string line;
    for (const QString &path : documents) {
        QByteArray bytes;
        QString error;
        if (tav::ReadDocumentFile(path, &bytes, &error) != tav::DocumentRead::Ok) {
            PrintError(QStringLiteral("tavessa-cli calc: ") + error);
            failed = true;
            continue;
        }

        // The document is not bound to its file, so neither the conversion nor the run writes to disk.
        tav::IniFile document;
        if (!document.parse(bytes)) {
            PrintError(QStringLiteral("tavessa-cli calc: %1: %2").arg(path, document.errorText()));
            failed = true;
            continue;
        }
        // Every return has its cover page; a file without one is most likely not a declaration at all.
        if (!document.sectionExists(tav::section::Household))
            PrintError(QStringLiteral("tavessa-cli calc: aviso: %1: o documento não tem a secção [Agregado]; "
                                      "não parece ser uma declaração.").arg(path));
        tav::ConvertDocument(document);
        engine.setDocument(&document);
        engine.RunCalculation(output == Output::Trace);
        if (!document.outOfRangeValues().empty()) {
            // Amounts and counts the return cannot hold were taken as 0: the results would be wrong, so none is given.
            for (const tav::IniFile::ValueProblem &p : document.outOfRangeValues()) {
                const QString limit = p.countLimit < 0
                    ? QStringLiteral("montante fora dos limites da declaração (máximo %1)").arg(tav::GroupedNumber(tav::MaxAmount, 2))
                    : QStringLiteral("número fora dos limites da declaração (de 0 a %1)").arg(p.countLimit);
                PrintError(QStringLiteral("tavessa-cli calc: %1: [%2] %3 = %4: %5").arg(path, p.section, p.key, p.text.left(40), limit));
            }
            failed = true;
            engine.setDocument(nullptr);
            continue;
        }

        if (output == Output::Json) {
            line = tav::CalculationJson(engine);
            line += '\n';
            std::fwrite(line.data(), 1, line.size(), stdout);
        } else if (report) {
            if (!writeReport(engine, path, pdf, detailed))
                failed = true;
        } else if (output == Output::Summary) {
            printSummary(path, engine.state());
        }
        if (write && !storeWrittenKeys(path, bytes, engine.writtenKeys()))
            failed = true;
        engine.setDocument(nullptr);
    }
    return failed ? 1 : 0; // standard output is flushed and checked by the caller
}

} // namespace

static CommandRegistration reg("calc", "calc [--json] [--trace] [--write] DOCUMENT... | calc [--write] --pdf FILE [--detailed] DOCUMENT",
                               [](const QStringList &args) { return runCalc(args); });
