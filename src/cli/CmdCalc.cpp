// tavessa-cli calc: runs the calculation on declaration documents.

#include "Commands.h"

#include "calc/CalculationJson.h"
#include "document/DocumentConversion.h"
#include "document/DocumentValues.h"
#include "document/IniFile.h"
#include "text/Money.h"
#include "report/ReportRenderer.h"
#include "report/ResultsReport.h"
#include "calc/TaxEngine.h"
#include "document/DocumentNames.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

enum class Output { Summary, Json, Trace };

class StandardOutputTrace : public tav::TraceSink {
public:
    void write(const QByteArray &bytes) override { std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout); }
};

QString euros(double amount) { return tav::GroupedNumber(amount, 2) + QStringLiteral(" EUR"); }

QString labelled(const QString &label, const QString &value) { return QStringLiteral("  ") + label.leftJustified(34) + value; }

// What the command prints for one document, kept until the document's turn comes (documents are calculated
// on several threads and printed in the order given).
struct Outcome {
    bool immediate = false; // print errors at once (a single thread, whose trace goes straight to stdout)
    std::string out;
    QString errors;
    bool failed = false;
    void error(const QString &line)
    {
        if (immediate)
            PrintError(line);
        else
            errors += line + QLatin1Char('\n');
    }
    void print(const QString &line)
    {
        out += line.toStdString();
        out += '\n';
    }
};

void printSummary(Outcome &outcome, const QString &path, const tav::CalculationState &st)
{
    auto PrintOut = [&outcome](const QString &line) { outcome.print(line); };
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
bool storeWrittenKeys(Outcome &outcome, const QString &path, const QByteArray &original, const std::vector<tav::WrittenKey> &written)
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
    outcome.error(QStringLiteral("tavessa-cli calc: %1: %2").arg(path, target.errorText()));
    return false;
}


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

struct Options {
    Output output;
    bool write;
    bool report;
    QString pdf;
    bool detailed;
};

// Reads, calculates and prints one document into outcome. values is the thread's compact form, reused from
// one document to the next.
void calculate(tav::TaxEngine &engine, tav::DocumentValues &values, const QString &path, const Options &options, Outcome &outcome)
{
    QByteArray bytes;
    QString error;
    if (tav::ReadDocumentFile(path, &bytes, &error) != tav::DocumentRead::Ok) {
        outcome.error(QStringLiteral("tavessa-cli calc: ") + error);
        outcome.failed = true;
        return;
    }

    // A document of this layout is read once into the compact form the engine reads; one that needs the
    // conversion, or that the compact form refuses, goes through the full document first. Neither is bound
    // to its file, so neither the conversion nor the run writes to disk.
    tav::IniFile document;
    const QString household = tav::section::Household;
    const bool compact = !options.report && options.output != Output::Trace && values.parse(bytes)
                         && values.readInteger(household, QStringLiteral("Versao"), 0) >= tav::CurrentLayoutVersion
                         && values.readInteger(household, QStringLiteral("SubVersao"), 0) >= tav::CurrentLayoutSubVersion;
    if (!compact) {
        if (!document.parse(bytes)) {
            outcome.error(QStringLiteral("tavessa-cli calc: %1: %2").arg(path, document.errorText()));
            outcome.failed = true;
            return;
        }
    }
    // Every return has its cover page; a file without one is most likely not a declaration at all.
    if (!(compact ? values.sectionExists(household) : document.sectionExists(household)))
        outcome.error(QStringLiteral("tavessa-cli calc: aviso: %1: o documento não tem a secção [Agregado]; "
                                     "não parece ser uma declaração.").arg(path));
    if (compact) {
        engine.setValues(&values);
    } else {
        tav::ConvertDocument(document);
        engine.setDocument(&document);
    }
    engine.RunCalculation(options.output == Output::Trace);
    const std::vector<tav::IniFile::ValueProblem> &problems = compact ? values.outOfRangeValues() : document.outOfRangeValues();
    if (!problems.empty()) {
        // Amounts and counts the return cannot hold were taken as 0: the results would be wrong, so none is given.
        for (const tav::IniFile::ValueProblem &p : problems) {
            const QString limit = p.countLimit < 0
                ? QStringLiteral("montante fora dos limites da declaração (máximo %1)").arg(tav::GroupedNumber(tav::MaxAmount, 2))
                : QStringLiteral("número fora dos limites da declaração (de 0 a %1)").arg(p.countLimit);
            outcome.error(QStringLiteral("tavessa-cli calc: %1: [%2] %3 = %4: %5").arg(path, p.section, p.key, p.text.left(40), limit));
        }
        outcome.failed = true;
        engine.setDocument(nullptr);
        return;
    }

    if (options.output == Output::Json) {
        outcome.out += tav::CalculationJson(engine);
        outcome.out += '\n';
    } else if (options.report) {
        if (!writeReport(engine, path, options.pdf, options.detailed))
            outcome.failed = true;
    } else if (options.output == Output::Summary) {
        printSummary(outcome, path, engine.state());
    }
    if (options.write && !storeWrittenKeys(outcome, path, bytes, engine.writtenKeys()))
        outcome.failed = true;
    engine.setDocument(nullptr);
}

// Calculates the documents on the given number of threads, each with its own engine, and hands each outcome
// to emit on this thread in the order of the documents. Workers run at most a window of documents ahead of
// what was emitted, so memory stays bounded however many documents there are.
template <class Print>
void CalculateInOrder(const QStringList &documents, const Options &options, int threads, Print &&printOutcome)
{
    const qsizetype count = documents.size();
    constexpr qsizetype Window = 512;
    std::vector<Outcome> outcomes(size_t(std::min(count, Window)));
    std::vector<char> ready(outcomes.size(), 0);
    std::mutex mutex;
    std::condition_variable changed;
    qsizetype next = 0;    // the next document a worker takes
    qsizetype emitted = 0; // documents already emitted
    auto work = [&]() {
        tav::TaxEngine engine; // no trace sink: a traced run never comes here
        tav::DocumentValues values;
        for (;;) {
            qsizetype i;
            {
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [&]() { return next >= count || next - emitted < Window; });
                if (next >= count)
                    return;
                i = next++;
            }
            Outcome outcome;
            calculate(engine, values, documents[i], options, outcome);
            {
                std::lock_guard<std::mutex> lock(mutex);
                outcomes[size_t(i % Window)] = std::move(outcome);
                ready[size_t(i % Window)] = 1;
            }
            changed.notify_all();
        }
    };
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back(work);
    while (emitted < count) {
        Outcome outcome;
        {
            std::unique_lock<std::mutex> lock(mutex);
            const size_t slot = size_t(emitted % Window);
            changed.wait(lock, [&]() { return ready[slot] != 0; });
            outcome = std::move(outcomes[slot]);
            ready[slot] = 0;
        }
        printOutcome(outcome);
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++emitted;
        }
        changed.notify_all();
    }
    for (std::thread &w : workers)
        w.join();
}

int runCalc(const QCommandLineParser &parser)
{
    const QString command = QStringLiteral("calc");
    const bool json = parser.isSet(QStringLiteral("json"));
    const bool trace = parser.isSet(QStringLiteral("trace"));
    const bool write = parser.isSet(QStringLiteral("write"));
    const bool detailed = parser.isSet(QStringLiteral("detailed"));
    // A report is of one document, and takes the place of the other outputs.
    const bool report = parser.isSet(QStringLiteral("pdf"));
    const QStringList pdfs = parser.values(QStringLiteral("pdf"));
    const QString pdf = pdfs.value(0);
    const QStringList documents = parser.positionalArguments();
    if (json && trace)
        return UsageError(command, QStringLiteral("--json e --trace não se combinam"));
    if (report && (pdfs.size() != 1 || pdf.isEmpty() || pdf.startsWith(QLatin1Char('-'))))
        return UsageError(command, QStringLiteral("--pdf pede um só ficheiro"));
    if (report && (json || trace))
        return UsageError(command, QStringLiteral("--pdf não se combina com --json nem com --trace"));
    if (detailed && !report)
        return UsageError(command, QStringLiteral("--detailed só com --pdf"));
    if (documents.isEmpty())
        return UsageError(command, QStringLiteral("falta o documento"));
    if (report && documents.size() != 1)
        return UsageError(command, QStringLiteral("--pdf é de um só documento"));
    const Output output = json ? Output::Json : trace ? Output::Trace : Output::Summary;

    const Options options{output, write, report, pdf, detailed};
    bool failed = false;
    auto printOutcome = [&failed](Outcome &outcome) {
        if (!outcome.errors.isEmpty())
            std::fputs(outcome.errors.toUtf8().constData(), stderr);
        std::fwrite(outcome.out.data(), 1, outcome.out.size(), stdout);
        failed = failed || outcome.failed;
    };
    // A trace prints while the engine runs, and a report is of one document: those run here, one at a time.
    const int threads = output == Output::Trace || report ? 1 : std::min<int>(QThread::idealThreadCount(), int(documents.size()));
    if (threads <= 1) {
        StandardOutputTrace traceOutput;
        tav::CalculationEnvironment environment;
        environment.traceSink = &traceOutput;
        tav::TaxEngine engine(environment);
        tav::DocumentValues values;
        for (const QString &path : documents) {
            Outcome outcome;
            outcome.immediate = true;
            calculate(engine, values, path, options, outcome);
            printOutcome(outcome);
        }
    } else {
        CalculateInOrder(documents, options, threads, printOutcome);
    }
    return failed ? 1 : 0; // standard output is flushed and checked by the caller
}

} // namespace

static CommandRegistration reg(
    {QStringLiteral("calc"),
     QStringLiteral("Calcula declarações: uma linha de resumo por documento, os campos do cálculo em JSON ou o cálculo "
                    "detalhado; com --pdf escreve o apuramento de uma declaração num PDF (sai com 1 quando um documento não pode "
                    "ser lido ou calculado)."),
     {QStringLiteral("calc [--json] [--trace] [--write] DOCUMENTO..."), QStringLiteral("calc [--write] --pdf FICHEIRO [--detailed] DOCUMENTO")},
     {QCommandLineOption(QStringLiteral("json"), QStringLiteral("Escreve um objecto JSON por documento com os campos do cálculo.")),
      QCommandLineOption(QStringLiteral("trace"), QStringLiteral("Escreve o cálculo detalhado, passo a passo.")),
      QCommandLineOption(QStringLiteral("write"), QStringLiteral("Grava no documento os valores que o cálculo escreve; o resto do ficheiro fica como está.")),
      ValueOption(QStringLiteral("pdf"), QStringLiteral("Escreve a demonstração do apuramento neste ficheiro PDF."), QStringLiteral("FICHEIRO")),
      QCommandLineOption(QStringLiteral("detailed"), QStringLiteral("Com --pdf: a demonstração detalhada em vez do resumo."))},
     {{QStringLiteral("DOCUMENTO..."), QStringLiteral("As declarações (Definitivo.IRS, *.SMU).")}}},
    runCalc);
