// Importing an office of 10,000 households: from the previous edition (general information, and with the
// property tables) and from an exchange file of 10,000 records, each into an empty data directory; and, for
// comparison, copying the previous edition's folders with "cp -r". With --benchmark_repetitions=3 each run of the import with
// property tables pairs with a run of the copy, and the median of their ratios is printed.
#include "app/MessageService.h"
#include "app/Settings.h"
#include "document/IniFile.h"
#include "households/ExchangeImport.h"
#include "households/PreviousImport.h"
#include "store/DataModule.h"
#include "store/TableDefs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// TAVESSA_BENCH_HOUSEHOLDS sets a smaller office for a quick look.
const int kHouseholds = qEnvironmentVariableIntValue("TAVESSA_BENCH_HOUSEHOLDS") > 0
                            ? qEnvironmentVariableIntValue("TAVESSA_BENCH_HOUSEHOLDS") : 10000;
const int kWithProperties = kHouseholds / 10; // one household in ten has a property table

QString nifOf(int i) { return QString::number(100000000 + i * 7); }
QString nameOf(int i) { return QStringLiteral("JOSÉ MARIA CONCEIÇÃO %1").arg(i); }

// The previous edition's data directory and the exchange file, made once for the run (in
// TAVESSA_BENCH_OFFICE_DIR when set, which keeps them for running "tavessa-cli import-previous" over them and
// for later runs of the benchmark).
struct Office {
    QTemporaryDir dir;
    QString root = qEnvironmentVariableIsSet("TAVESSA_BENCH_OFFICE_DIR") ? qEnvironmentVariable("TAVESSA_BENCH_OFFICE_DIR") : dir.path();
    tav::ScriptedMessages messages;
    tav::MessageServiceGuard guard{&messages};

    QString previous() const { return root + "/quilmar/"; }
    QString exchange() const { return root + "/Agregado.2000"; }

    Office()
    {
        qputenv("TAVESSA_SETTINGS_DIR", (dir.path() + "/settings").toUtf8());
        tav::Settings::resetInstance();
        messages.setDefault(tav::MessageButton::YesToAll);
        // An office kept by an earlier run is used again as it is (it takes minutes to write).
        if (root != dir.path() && QFileInfo::exists(exchange()) && QFileInfo(exchange()).size() == qint64(kHouseholds) * tav::ExchangeRecordSize)
            return;
        QDir().mkpath(previous());
        tav::TableDef def = tav::TableDefs::Households();
        def.name = "IRSLista";
        tav::Table list(previous(), def);
        list.createEmpty();
        list.open();
        QSqlDatabase db = list.connection();
        db.transaction();
        QFile exchangeFile(exchange());
        exchangeFile.open(QIODevice::WriteOnly);
        for (int i = 0; i < kHouseholds; ++i) {
            list.insert({{"Num_Cont", nifOf(i)}, {"Nome", nameOf(i)}, {"Concluido", false}});
            const QString folder = previous() + nifOf(i) + "/";
            QDir().mkpath(folder);
            tav::IniFile doc;
            doc.setFileName(folder + "Definitivo.IRS");
            doc.writeString("Agregado", "NFC_A", nifOf(i));
            doc.writeString("Agregado", "Nome_SujA", nameOf(i));
            doc.writeString("Agregado", "Rua", "RUA DA PRAÇA");
            doc.writeString("BA", "CAE", "12345");
            // A return of a few kilobytes, as real ones are.
            for (int k = 0; k < 60; ++k)
                doc.writeFloat("Capitais", QStringLiteral("%1_A").arg(400 + k), 1234.56 + k);
            doc.flush(true);
            if (i % (kHouseholds / kWithProperties) == 0) {
                tav::Table t(folder, tav::TableDefs::AnnexFProperties("Definitivo"));
                t.createEmpty();
                t.open();
                t.insert({{"Artigo", "123"}, {"Tipo", "U"}, {"Renda", 500.0}, {"Sujeito", "A"}});
                t.close();
            }
            QByteArray record(int(tav::ExchangeRecordSize), ' ');
            record.replace(260, 9, nifOf(i).toLatin1());
            record.replace(205, 20, tav::EncodeWindows1252(nameOf(i)).left(20));
            record[51] = 2;
            exchangeFile.write(record);
        }
        db.commit();
        list.close();
    }
};

Office &office()
{
    static Office o;
    return o;
}

// A fresh data directory with its tables for one run of an import.
struct Target {
    QTemporaryDir dir;
    tav::DataModule data;
    Target()
    {
        data.openDatabases(dir.path() + "/");
        data.startupTableCheck();
    }
};

// Seconds of each run (--benchmark_repetitions), for the ratios printed at the end.
std::vector<double> previousWithPropertiesRuns;
std::vector<double> copyAndSyncRuns;

double secondsSince(const std::chrono::steady_clock::time_point &t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_PreviousEdition(benchmark::State &state)
{
    Office &o = office();
    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<Target>();
        state.ResumeTiming();
        tav::PreviousImportOptions options;
        options.allHouseholds = true;
        options.properties = state.range(0) != 0;
        const auto t0 = std::chrono::steady_clock::now();
        const tav::ImportSummary s = tav::ImportPrevious(target->data, o.previous(), options);
        if (options.properties)
            previousWithPropertiesRuns.push_back(secondsSince(t0));
        if (s.imported != kHouseholds) {
            std::fprintf(stderr, "imported %d of %d: %s\n", s.imported, kHouseholds, qPrintable(s.error));
            state.SkipWithError("not every household was imported");
        }
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kHouseholds);
}
BENCHMARK(BM_PreviousEdition)->Arg(0)->Arg(1)->ArgName("properties")->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_ExchangeFile(benchmark::State &state)
{
    Office &o = office();
    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<Target>();
        state.ResumeTiming();
        tav::ExchangeOptions options;
        options.askEach = false;
        options.messages = false;
        const tav::ImportSummary s = tav::ImportExchangeFile(target->data, o.exchange(), options);
        if (s.imported != kHouseholds)
            state.SkipWithError("not every record was imported");
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kHouseholds);
}
BENCHMARK(BM_ExchangeFile)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The same files copied by hand: the previous edition's folders with "cp -r".
void BM_CopyByHand(benchmark::State &state)
{
    Office &o = office();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir to;
        state.ResumeTiming();
        QProcess::execute("cp", {"-r", o.previous(), to.path() + "/copia"});
    }
    state.SetItemsProcessed(state.iterations() * kHouseholds);
}
BENCHMARK(BM_CopyByHand)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The copy by hand made as durable as the imports make their files: "cp -r" and then "sync".
void BM_CopyByHandAndSync(benchmark::State &state)
{
    Office &o = office();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir to;
        QProcess::execute("sync", {});
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        QProcess::execute("cp", {"-r", o.previous(), to.path() + "/copia"});
        QProcess::execute("sync", {});
        copyAndSyncRuns.push_back(secondsSince(t0));
    }
    state.SetItemsProcessed(state.iterations() * kHouseholds);
}
BENCHMARK(BM_CopyByHandAndSync)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    office();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The runs pair up in order; the median of their ratios is the figure.
    const size_t runs = std::min(previousWithPropertiesRuns.size(), copyAndSyncRuns.size());
    std::vector<double> ratios;
    for (size_t i = 0; i < runs; ++i) {
        ratios.push_back(previousWithPropertiesRuns[i] / copyAndSyncRuns[i]);
        std::printf("run %zu: previous edition with property tables %.2f s, cp -r + sync %.2f s: ratio %.2f\n", i + 1,
                    previousWithPropertiesRuns[i], copyAndSyncRuns[i], ratios.back());
    }
    if (!ratios.empty()) {
        std::sort(ratios.begin(), ratios.end());
        std::printf("median ratio of %zu runs %.2f (goal: at most 2.50)\n", runs, ratios[runs / 2]);
    }
    return 0;
}
