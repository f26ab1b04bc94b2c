// The calculation: (a) RunCalculation alone on a realistic document with most annexes filled; (b) the work of
// `tavessa-cli calc --json` over 10,000 generated documents against only reading and parsing them, in this
// process and, when the tool is found beside this build, through the tool itself.
//
// Usage: calc_bench [--documents=N] [benchmark options]. The documents are generated in a temporary folder.

#include "calc/CalculationJson.h"
#include "document/DocumentConversion.h"
#include "document/IniFile.h"
#include "calc/TaxEngine.h"
#include "ReturnGenerator.h"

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

using bench::RealisticDocument;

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
