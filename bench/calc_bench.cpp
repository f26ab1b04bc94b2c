// The calculation: (a) RunCalculation alone on a realistic document with most annexes filled; (b) the work of
// `tavessa-cli calc --json` over 10,000 generated documents against only reading and parsing them, in this
// process and, when the tool is found beside this build, through the tool itself.
//
// Usage: calc_bench [--documents=N] [benchmark options]. The documents are generated in a temporary folder.

#include "calc/CalculationJson.h"
#include "document/DocumentConversion.h"
#include "document/IniFile.h"
#include "calc/TaxEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

int DocumentCount = 10000;

QString Amount(std::mt19937 &rng, int maximum)
{
    const double v = double(rng() % (maximum * 100)) / 100;
    return tav::FormatFloat(v);
}

// A return as the entry forms leave it: every box of every page that was opened, has-data flags, identification
// texts and the annex lists; amounts vary with the seed. Most annexes are filled for a couple with a dependant.
tav::IniFile RealisticDocument(unsigned seed)
{
    std::mt19937 rng(seed);
    tav::IniFile d;
    d.writeString("Criacao", "Data", "15-03-2002");
    const char *agregado[][2] = {{"Versao", "2001"}, {"SubVersao", "2"}, {"Ano", "2001"}, {"Nome_SujA", "João da Conceição"},
                                 {"NFC_A", "123456789"}, {"Nome_B", "Maria Fernanda Lopes"}, {"NFC_B", "987654321"},
                                 {"Nome_C", "Rita Lopes da Conceição"}, {"NFC_C", "234567891"}, {"EstCivil", "0"},
                                 {"DomFiscal", "0"}, {"Deficiente", "0"}, {"Deficiente_B", rng() % 5 ? "0" : "1"},
                                 {"DepsSemRendNaoDefs", "1"}, {"AscNFC1", "111222333"}, {"Rua", "Rua das Flores"},
                                 {"N_Andar", "12 3º Esq"}, {"Localidade", "Lisboa"}, {"CPostal", "1200195"},
                                 {"CodRepFin", "3085"}, {"NIB", "003500000001234567890"}, {"DataNascA", "25934"},
                                 {"DataNascB", "24109"}, {"DadosAgreg", "1"}, {"DadosCatAH", "1"}, {"DadosAbatDed", "1"}};
    for (const auto &kv : agregado)
        d.writeString("Agregado", QString::fromUtf8(kv[0]), QString::fromUtf8(kv[1]));

    for (const char *s : {"A", "B", "C", "D", "E"}) {
        const bool filled = *s <= 'C';
        for (int box = 201; box <= 203; ++box)
            d.writeString(QString("A") + s, QString("%1_%2").arg(box).arg(s), filled ? Amount(rng, box == 201 ? 40000 : 3000) : "0");
        for (int box = 211; box <= 213; ++box)
            d.writeString(QString("H") + s, QString("%1_%2").arg(box).arg(s), filled && *s == 'A' ? Amount(rng, 9000) : "0");
        for (int box : {204, 205, 206, 207, 208, 209, 210, 214, 215})
            d.writeString(QString("Ded_Esp_") + s, QString("%1_%2").arg(box).arg(s), filled ? Amount(rng, 900) : "0");
    }

    // Annex B, both activities of A, and organised accounts of B.
    for (const char *section : {"B1A", "B2A"}) {
        d.writeString(section, "NIPC", "501234567");
        d.writeString(section, "CodLstAnx", "1319");
        d.writeString(section, "Profissao", "Consultor");
        for (int k = 0; k <= 4; ++k)
            d.writeBool(section, QString("Dados%1").arg(k), true);
        for (int key = 12; key <= 70; ++key)
            d.writeString(section, QString::number(key), key < 31 || key > 51 ? Amount(rng, 5000) : "0");
    }
    for (int key = 101; key <= 258; ++key)
        d.writeString("B2B-Org", QString::number(key), Amount(rng, 20000));
    d.writeString("B2B-Org", "Prejuizos", Amount(rng, 1000));
    for (int key = 8; key <= 45; ++key)
        d.writeString("D1B", QString::number(key), key < 24 ? Amount(rng, 3000) : "0");

    for (int key = 5; key <= 40; ++key)
        d.writeString("Capitais", QString::number(key), Amount(rng, 2000));
    d.writeBool("Capitais", "Engloba", rng() % 2);
    for (const char *key : {"6", "7", "8", "9", "10", "11", "12", "13", "Prejuizos", "TotalUrbanos", "TotalRusticos",
                            "TotalCessao", "RendaTotal"})
        d.writeString("Prediais", key, Amount(rng, 6000));

    for (int n = 5; n <= 12; ++n) {
        d.writeString("Anexo-G", QString("ID%1").arg(n), "Fracção B, Rua do Carmo");
        d.writeString("Anexo-G", QString("DR%1").arg(n), QString::number(36900 + rng() % 300));
        d.writeString("Anexo-G", QString("DA%1").arg(n), QString::number(20000 + rng() % 15000));
        for (const char *p : {"VR", "VA", "DE"})
            d.writeString("Anexo-G", QString("%1%2").arg(p).arg(n), Amount(rng, 100000));
    }
    for (int key = 14; key <= 29; ++key)
        d.writeString("Anexo-G", QString::number(key), key == 14 ? "2001" : key == 15 ? "05" : Amount(rng, 50000));
    for (int n = 39; n <= 56; ++n) {
        d.writeString("Anexo-G", QString("IDBem%1").arg(n), "Acções BCP");
        d.writeString("Anexo-G", QString("RealData%1").arg(n), QString::number(36900 + rng() % 300));
        d.writeString("Anexo-G", QString("AqData%1").arg(n), QString::number(30000 + rng() % 6000));
        for (const char *p : {"RealValor", "AqValor", "DepEnc"})
            d.writeString("Anexo-G", QString("%1%2").arg(p).arg(n), Amount(rng, 10000));
    }
    for (const char *key : {"RealValorTotal", "AqValorTotal", "DepEncTotal", "58", "59", "60", "61", "62", "63", "67", "68", "69", "70"})
        d.writeString("Anexo-G", key, Amount(rng, 20000));

    const char *codes[] = {"701", "701", "702", "703", "705", "708", "709"};
    const char *holders[] = {"A-123456789", "B-987654321", "A-123456789", "A-123456789", "B-987654321", "A-123456789", "A-123456789"};
    for (int n = 1; n <= 7; ++n) {
        d.writeString("Anexo-H", QString("%1Cod").arg(n), codes[n - 1]);
        d.writeString("Anexo-H", QString("%1Tit").arg(n), holders[n - 1]);
        d.writeString("Anexo-H", QString("%1Val").arg(n), Amount(rng, 2000));
    }
    for (const char *key : {"741", "742", "743", "744", "751", "752", "4_Total", "501Val1", "501Val2", "7_Total"})
        d.writeString("Anexo-H", key, Amount(rng, 1500));
    d.writeString("Anexo-H-Benef", "701A", Amount(rng, 2000));
    d.writeString("Anexo-H-Benef", "701B", Amount(rng, 2000));
    for (int key = 229; key <= 241; ++key)
        d.writeString("Abatimentos", QString::number(key), Amount(rng, 3000));
    d.writeString("Abatimentos", "NumDepsEdu", "1");

    for (int n = 20; n <= 51; ++n) {
        d.writeString("JA", QString("%1_Ent").arg(n), n < 24 ? "Deutsche Bank, Frankfurt" : "");
        d.writeString("JA", QString("%1_Pa%2s").arg(n).arg(QChar(0xED)), n < 24 ? "276" : "");
        d.writeInteger("JA", QString("%1_Nat").arg(n), n < 24 ? 1 : -5);
        d.writeString("JA", QString("%1_Valor").arg(n), n < 24 ? Amount(rng, 3000) : "0");
        d.writeString("JA", QString("%1_Imp").arg(n), n < 24 ? Amount(rng, 300) : "0");
    }
    return d;
}

struct CalcJsonFixture {
    QTemporaryDir dir;
    QStringList files;
    qint64 bytes = 0;

    static CalcJsonFixture &instance()
    {
        static CalcJsonFixture fixture;
        return fixture;
    }

private:
    CalcJsonFixture()
    {
        for (int i = 0; i < DocumentCount; ++i) {
            const QString path = dir.filePath(QString("doc%1.irs").arg(i, 5, 10, QLatin1Char('0')));
            const tav::IniFile doc = RealisticDocument(unsigned(i) + 1);
            doc.saveAs(path);
            files << path;
            bytes += QFileInfo(path).size();
        }
    }
};

QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void RunCalculationAlone(benchmark::State &state)
{
    tav::IniFile doc = RealisticDocument(7);
    tav::TaxEngine engine;
    engine.setDocument(&doc);
    for (auto _ : state) {
        engine.RunCalculation(false);
        benchmark::DoNotOptimize(engine.state().FinalResult);
    }
}
BENCHMARK(RunCalculationAlone)->Unit(benchmark::kMicrosecond);

// The baseline: read every file and parse it into a document.
void ReadAndParse(benchmark::State &state)
{
    const CalcJsonFixture &fixture = CalcJsonFixture::instance();
    for (auto _ : state) {
        for (const QString &path : fixture.files) {
            tav::IniFile doc;
            doc.parse(ReadFile(path));
            benchmark::DoNotOptimize(doc);
        }
    }
    state.counters["documents"] = double(fixture.files.size());
    state.counters["MB"] = double(fixture.bytes) / 1e6;
}
BENCHMARK(ReadAndParse)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the command does per document: read, parse, convert, calculate, print one JSON line.
void CalcJson(benchmark::State &state)
{
    const CalcJsonFixture &fixture = CalcJsonFixture::instance();
    std::FILE *sink = std::fopen("/dev/null", "w");
    tav::TaxEngine engine;
    for (auto _ : state) {
        for (const QString &path : fixture.files) {
            tav::IniFile doc;
            doc.parse(ReadFile(path));
            tav::ConvertDocument(doc);
            engine.setDocument(&doc);
            engine.RunCalculation(false);
            std::string line = tav::CalculationJson(engine);
            line += '\n';
            std::fwrite(line.data(), 1, line.size(), sink);
        }
    }
    std::fclose(sink);
    state.counters["documents"] = double(fixture.files.size());
}
BENCHMARK(CalcJson)->Unit(benchmark::kMillisecond)->Iterations(3);

// The tool itself over the same files, when it is found beside this build (src/cli/tavessa-cli).
void CalcJsonThroughTheTool(benchmark::State &state)
{
    const QString tool = QDir(QCoreApplication::applicationDirPath()).filePath("../src/cli/tavessa-cli");
    if (!QFileInfo(tool).isExecutable()) {
        state.SkipWithError("tavessa-cli not found beside this build");
        return;
    }
    const CalcJsonFixture &fixture = CalcJsonFixture::instance();
    for (auto _ : state) {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(tool, QStringList{"calc", "--json"} + fixture.files);
        if (!process.waitForFinished(-1) || process.exitCode() != 0) {
            state.SkipWithError("tavessa-cli failed");
            return;
        }
    }
    state.counters["documents"] = double(fixture.files.size());
}
BENCHMARK(CalcJsonThroughTheTool)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::vector<char *> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--documents=", 12) == 0)
            DocumentCount = std::max(1, std::atoi(argv[i] + 12));
        else
            args.push_back(argv[i]);
    }
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
