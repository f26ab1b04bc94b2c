// tavessa-cli calc: the JSON state, the trace, errors and --write, run as a separate process.

#include "CalcTestSupport.h"
#include "TestSupport.h"
#include "calc/CalculationJson.h"
#include "document/DocumentConversion.h"
#include "text/Rounding.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

using namespace tav;
using namespace calctest;

namespace {

using Output = test::ProgramOutput;

Output RunCli(const QStringList &args) { return test::RunProgram(QStringLiteral(TAVESSA_CLI_PATH), QStringList{"calc"} + args); }

class CalcCommand : public ::testing::Test {
protected:
    QString write(const QString &name, const Entries &entries)
    {
        const QString path = dir.filePath(name);
        IniFile doc = MakeDocument(entries);
        EXPECT_TRUE(doc.saveAs(path));
        return path;
    }
    static QByteArray bytesOf(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // What the engine gives in this process for the file, opened as the tool opens it.
    static std::string inProcessJson(const QString &path)
    {
        IniFile doc;
        doc.parse(bytesOf(path));
        ConvertDocument(doc);
        TaxEngine engine;
        engine.setDocument(&doc);
        engine.RunCalculation(false);
        return CalculationJson(engine);
    }

    QTemporaryDir dir;
};

const Entries Current{"Agregado/Versao=2001", "Agregado/SubVersao=2"};

const Entries Household = Current + Present('A') + Present('B') + Present('C') +
                          Entries{"Agregado/EstCivil=0", "Agregado/Deficiente_B=1", "AA/201_A=25000,55", "AA/203_A=3000",
                                  "AB/201_B=18000", "HA/211_A=4000", "Ded_Esp_A/206_A=120", "B2C/Dados1=1", "B2C/22=900",
                                  "Capitais/29=700", "Prediais/RendaTotal=2400", "Prediais/TotalUrbanos=2400", "Prediais/11=300",
                                  "Anexo-G/RealValorTotal=5000", "Anexo-G/AqValor39=3000", "Abatimentos/230=640",
                                  "Anexo-H-Benef/701A=500", "Anexo-H/741=1200", "Anexo-H/501Val1=10"};

TEST_F(CalcCommand, JsonReproducesTheEngineState)
{
    const QString first = write("household.irs", Household);
    const QString second = write("simple.irs", Current + Present('A') + Entries{"Capitais/29=10000"});
    const QString older = write("older.irs", Present('A') + Entries{"AA/201_1=12000"}); // an older layout, converted on open
    const Output o = RunCli({"--json", first, second, older});
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    const QList<QByteArray> lines = o.out.split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[3].isEmpty());
    EXPECT_EQ(lines[0].toStdString(), inProcessJson(first));
    EXPECT_EQ(lines[1].toStdString(), inProcessJson(second));
    EXPECT_EQ(lines[2].toStdString(), inProcessJson(older));

    const QJsonObject converted = QJsonDocument::fromJson(lines[2]).object();
    EXPECT_EQ(converted["GrossIncome"].toArray()[0].toArray()[0].toDouble(), 12000);
}

TEST_F(CalcCommand, JsonMembersAndShapes)
{
    const Output o = RunCli({"--json", write("household.irs", Household)});
    ASSERT_EQ(o.exitCode, 0);
    QJsonParseError error;
    const QJsonObject json = QJsonDocument::fromJson(o.out.trimmed(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError);

    QStringList expected{"GrossIncome", "GrossBeforeBenefits", "SpecificDeductions", "CarriedLosses", "NetIncome", "Withholdings",
                         "PaymentsOnAccount", "AgriculturalAsA", "AgriculturalB", "AgriculturalOrg", "BusinessReceipts",
                         "IsolatedActFlags", "CapitalGains", "AbatementsTotal", "TaxableIncome", "ExemptIncomeForRate", "Quotient",
                         "RateApplied", "ParcelApplied", "TaxByRates", "SpecialRateTax", "GrossTax", "DeductionsFromTax",
                         "TaxSurcharges", "AutonomousTax", "ResultBeforeAutonomous", "FinalResult", "MinimumIncomeApplied",
                         "tblAbat", "tblDed", "written"};
    QStringList keys = json.keys();
    expected.sort();
    keys.sort();
    EXPECT_EQ(keys, expected);

    const QJsonArray gross = json["GrossIncome"].toArray();
    ASSERT_EQ(gross.size(), 5);
    for (const QJsonValue &row : gross)
        EXPECT_EQ(row.toArray().size(), 8);
    EXPECT_EQ(gross[0].toArray()[0].toDouble(), 25000.55);
    EXPECT_EQ(json["AgriculturalB"].toArray().size(), 5);
    EXPECT_EQ(json["IsolatedActFlags"].toArray()[4].toArray().size(), 2);
    EXPECT_TRUE(json["IsolatedActFlags"].toArray()[0].toArray()[0].isBool());
    EXPECT_EQ(json["CapitalGains"].toObject().keys(), (QStringList{"0", "10", "4", "6", "8", "9"}));
    EXPECT_EQ(json["CapitalGains"].toObject()["8"].toDouble(), 2000);
    EXPECT_EQ(json["Quotient"].toDouble(), 2);
    EXPECT_TRUE(json["MinimumIncomeApplied"].isBool());

    const QJsonObject firstDeduction = json["tblDed"].toArray()[0].toObject();
    EXPECT_EQ(firstDeduction["Descricao"].toString(), QStringLiteral("Valor Base: Casado, Suj. B Deficiente"));
    EXPECT_EQ(firstDeduction["Indicado"].toDouble(), 167.09 + 250.63);
    EXPECT_EQ(json["tblAbat"].toArray()[0].toObject()["Descricao"].toString(), QStringLiteral("Rendas recebidas"));

    const QJsonObject written = json["written"].toObject();
    EXPECT_EQ(written["Ded_Esp_A/QSIND_A"].toDouble(), 180);
    EXPECT_EQ(written["Anexo-H/Dados5"].toBool(), true);
    EXPECT_TRUE(written.contains("Ded_Esp_C/QSINDH_C"));
}

TEST_F(CalcCommand, NumbersReadBackExactly)
{
    const Output o = RunCli({"--json", write("simple.irs", Current + Present('A') + Entries{"AA/201_A=7777,77"})});
    const QJsonObject json = QJsonDocument::fromJson(o.out.trimmed()).object();
    // 0.7 × 7777.77 gives 5444.439 → the minimum; the tax is not rounded by the engine.
    EXPECT_EQ(json["TaxByRates"].toDouble(), tav::Round2(7777.77 - 2887.4) * 14 / 100 - 79.81);
}

TEST_F(CalcCommand, FailuresAreReportedAndTheOthersComputed)
{
    const QString good = write("good.irs", Current + Present('A') + Entries{"Capitais/29=10000"});
    const QString missing = dir.filePath("missing.irs");
    const QString directory = dir.filePath("adir.irs");
    QDir().mkdir(directory);
    const Output o = RunCli({"--json", good, missing, directory, good});
    EXPECT_NE(o.exitCode, 0);
    EXPECT_EQ(o.out.count('\n'), 2);
    EXPECT_TRUE(o.err.contains(missing.toUtf8()));
    EXPECT_TRUE(o.err.contains(directory.toUtf8()));
}

TEST_F(CalcCommand, DocumentUntouchedWithoutWrite)
{
    const QString path = write("household.irs", Household);
    const QByteArray before = bytesOf(path);
    const Output summary = RunCli({path});
    const Output json = RunCli({"--json", path});
    EXPECT_EQ(summary.exitCode, 0);
    EXPECT_EQ(json.exitCode, 0);
    EXPECT_EQ(bytesOf(path), before);
}

TEST_F(CalcCommand, WriteStoresTheKeysTheRunWrote)
{
    const QString path = write("disabled.irs", Current + Present('A') + Entries{"Agregado/Deficiente=1", "AA/201_A=30000", "Nota/Texto=keep"});
    const Output o = RunCli({"--write", "--json", path});
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    IniFile stored(path);
    EXPECT_EQ(stored.readAmount("Agregado", "BenefAA"), 15000);
    EXPECT_EQ(stored.readAmount("Ded_Esp_A", "QSIND_A"), 0);
    EXPECT_TRUE(stored.valueExists("Anexo-H", "Dados5"));
    EXPECT_EQ(stored.readString("Nota", "Texto"), "keep");
    EXPECT_EQ(stored.readAmount("AA", "201_A"), 30000);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1); // no temporary file left behind
}

TEST_F(CalcCommand, TraceInsteadOfTheSummary)
{
    const Output o = RunCli({"--trace", write("simple.irs", Current + Present('A') + Entries{"AA/201_A=10000"})});
    ASSERT_EQ(o.exitCode, 0);
    EXPECT_TRUE(o.out.startsWith("INICIO DE CALCULOS ...\n\r\n\rRendimento Bruto Cat. A, Suj. A\n\r"));
    EXPECT_TRUE(o.out.endsWith("\n\r\f"));
}

TEST_F(CalcCommand, SummaryInEurosAndEscudos)
{
    const Output o = RunCli({write("simple.irs", Current + Present('A') + Entries{"Capitais/29=10000"})});
    ASSERT_EQ(o.exitCode, 0);
    const QString text = QString::fromUtf8(o.out);
    EXPECT_TRUE(text.contains(QStringLiteral("Rendimento Colectável :")));
    EXPECT_TRUE(text.contains(QStringLiteral("24,00 %")));
    // 1716.65 − 200.51 = 1516.14 euros, × 200.482 = 303 958.76 → 303.959$.
    EXPECT_TRUE(text.contains(QStringLiteral("Imposto a pagar :"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1.516,14 EUR  303.959$"))) << text.toStdString();
}

TEST_F(CalcCommand, UsageErrors)
{
    EXPECT_EQ(RunCli({}).exitCode, 2);
    EXPECT_EQ(RunCli({"--json", "--trace", "x.irs"}).exitCode, 2);
    EXPECT_EQ(RunCli({"--bogus", "x.irs"}).exitCode, 2);
}

} // namespace
