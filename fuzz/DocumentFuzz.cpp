// Fuzz target: any bytes as a declaration document, through everything that reads one without a window:
// parsing, writing back, the conversion of older layouts, the calculation with its trace, the JSON and the
// annex counts.

#include "annex/AnnexCounts.h"
#include "calc/CalculationJson.h"
#include "document/DocumentConversion.h"
#include "document/IniFile.h"
#include "text/Money.h"
#include "calc/TaxEngine.h"

#include <QCoreApplication>
#include <QLocale>
#include <cstdint>
#include <cstdlib>

namespace {

class DiscardTrace : public tav::TraceSink {
public:
    void write(const QByteArray &bytes) override { total += bytes.size(); }
    qsizetype total = 0;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    QLocale::setDefault(QLocale::c());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    tav::IniFile document;
    if (!document.parse(bytes))
        return 0;
    // What is written back reads back as the same document.
    const QByteArray written = document.serialize();
    tav::IniFile again;
    if (!again.parse(written) || again.serialize() != written)
        std::abort();

    tav::ConvertDocument(document);
    DiscardTrace trace;
    tav::CalculationEnvironment environment;
    environment.traceSink = &trace;
    tav::TaxEngine engine(environment);
    engine.setDocument(&document);
    engine.RunCalculation(size % 2 == 1);
    const std::string json = tav::CalculationJson(engine);
    if (json.empty())
        std::abort();
    // The amount texts of the results, as the summary shows them.
    const tav::CalculationState &st = engine.state();
    (void)tav::EuroText(st.FinalResult);
    (void)tav::EscudoText(st.TaxableIncome);
    (void)tav::GroupedNumber(st.GrossTax, 2);
    (void)tav::ComputeAnnexCounts(document);
    (void)tav::StoredOrComputedAnnexCounts(document);
    engine.setDocument(nullptr);
    return 0;
}
