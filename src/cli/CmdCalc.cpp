// tavessa-cli calc: runs the calculation on declaration documents.

#include "Commands.h"

#include "CalcConstants.h"
#include "CalculationJson.h"
#include "DocumentConversion.h"
#include "IniFile.h"
#include "Rounding.h"
#include "TaxEngine.h"

#include <QFile>
#include <cmath>
#include <cstdio>

namespace {

enum class Output { Summary, Json, Trace };

class StandardOutputTrace : public tav::TraceSink {
public:
    void write(const QByteArray &bytes) override { std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout); }
};

QString groupThousands(qint64 magnitude)
{
    QString digits = QString::number(magnitude);
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char('.'));
    return digits;
}

QString euros(double amount)
{
    const qint64 cents = std::llround(tav::Round2(amount) * 100);
    const qint64 magnitude = cents < 0 ? -cents : cents;
    return QStringLiteral("%1%2,%3 EUR")
        .arg(cents < 0 ? QStringLiteral("-") : QString(), groupThousands(magnitude / 100))
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

QString escudos(double amount)
{
    const qint64 whole = std::llround(tav::RoundDecimals(amount * tav::calc::EscudosPerEuro, 0));
    return (whole < 0 ? QStringLiteral("-") : QString()) + groupThousands(whole < 0 ? -whole : whole) + QLatin1Char('$');
}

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
    PrintOut(labelled(QStringLiteral("Taxa aplicada :"), QString::number(st.RateApplied, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')) +
                                                              QStringLiteral(" %")));
    PrintOut(labelled(QStringLiteral("Colecta total :"), euros(st.GrossTax)));
    PrintOut(labelled(QStringLiteral("Deduções à colecta :"), euros(st.DeductionsFromTax)));
    PrintOut(labelled(QStringLiteral("Retenções na fonte :"), euros(withheld)));
    PrintOut(labelled(QStringLiteral("Pagamentos por conta :"), euros(paid)));
    const bool toPay = st.FinalResult > 0;
    const double shown = toPay ? st.FinalResult : -st.FinalResult;
    PrintOut(labelled(toPay ? QStringLiteral("Imposto a pagar :") : QStringLiteral("Imposto a receber :"),
                      euros(shown) + QStringLiteral("  ") + escudos(shown)));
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

int runCalc(const QStringList &args)
{
    Output output = Output::Summary;
    bool write = false;
    QStringList documents;
    bool optionsEnded = false;
    for (const QString &arg : args) {
        if (!optionsEnded && arg.startsWith(QLatin1String("--"))) {
            if (arg == QLatin1String("--json") && output != Output::Trace)
                output = Output::Json;
            else if (arg == QLatin1String("--trace") && output != Output::Json)
                output = Output::Trace;
            else if (arg == QLatin1String("--write"))
                write = true;
            else if (arg == QLatin1String("--"))
                optionsEnded = true;
            else {
                PrintError(QStringLiteral("tavessa-cli calc: unknown or conflicting option '%1'").arg(arg));
                PrintError(QStringLiteral("usage: tavessa-cli calc [--json] [--trace] [--write] DOCUMENT..."));
                return 2;
            }
            continue;
        }
        documents << arg;
    }
    if (documents.isEmpty()) {
        PrintError(QStringLiteral("usage: tavessa-cli calc [--json] [--trace] [--write] DOCUMENT..."));
        return 2;
    }

    StandardOutputTrace traceOutput;
    tav::CalculationEnvironment environment;
    environment.traceSink = &traceOutput;
    tav::TaxEngine engine(environment);
    bool failed = false;
    std::string line;
    for (const QString &path : documents) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            PrintError(QStringLiteral("tavessa-cli calc: %1: %2").arg(path, file.errorString()));
            failed = true;
            continue;
        }
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            PrintError(QStringLiteral("tavessa-cli calc: %1: %2").arg(path, file.errorString()));
            failed = true;
            continue;
        }
        file.close();

        // The document is not bound to its file, so neither the conversion nor the run writes to disk.
        tav::IniFile document;
        document.parse(bytes);
        tav::ConvertDocument(document);
        engine.setDocument(&document);
        engine.RunCalculation(output == Output::Trace);

        if (output == Output::Json) {
            line = tav::CalculationJson(engine);
            line += '\n';
            std::fwrite(line.data(), 1, line.size(), stdout);
        } else if (output == Output::Summary) {
            printSummary(path, engine.state());
        }
        if (write && !storeWrittenKeys(path, bytes, engine.writtenKeys()))
            failed = true;
        engine.setDocument(nullptr);
    }
    std::fflush(stdout);
    return failed ? 1 : 0;
}

} // namespace

static CommandRegistration reg("calc", "calc [--json] [--trace] [--write] DOCUMENT...",
                               [](const QStringList &args) { return runCalc(args); });
