// The households list with 10,000 households: from opening the tables to a list ready to show, ordering by
// name, one step of the incremental search, and rebuilding the list from 10,000 household folders.
#include "store/DataModule.h"
#include "households/Households.h"
#include "document/IniFile.h"
#include "app/MessageService.h"
#include "app/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kHouseholds = 10000;

QString nifOf(int i) { return QString::number(100000000 + i * 7); }

QString nameOf(int i)
{
    static const char *first[] = {"ANA", "JOAO", "MARIA", "JOSE", "MANUEL", "RITA", "PEDRO", "SOFIA", "LUIS", "INES"};
    static const char *last[] = {"SILVA", "SANTOS", "FERREIRA", "PEREIRA", "OLIVEIRA", "COSTA", "RODRIGUES", "MARTINS", "SOUSA", "FERNANDES"};
    return QString("%1 %2 %3 %4").arg(first[i % 10], last[(i / 10) % 10], last[(i / 100) % 10]).arg(i);
}

// A data directory with the tables, 10,000 rows and 10,000 household folders, made once for the run.
struct Population {
    QTemporaryDir dir;
    tav::ScriptedMessages messages;
    tav::MessageServiceGuard guard{&messages};

    Population()
    {
        qputenv("TAVESSA_SETTINGS_DIR", (dir.path() + "/settings").toUtf8());
        tav::Settings::resetInstance();
        tav::DataModule data;
        data.openDatabases(dataDir());
        data.startupTableCheck();
        QSqlDatabase db = data.households().connection();
        db.transaction();
        for (int i = 0; i < kHouseholds; ++i) {
            data.households().insert({{"Num_Cont", nifOf(i)}, {"Nome", nameOf(i)}, {"Concluido", i % 3 == 0}});
            const QString householdDir = dataDir() + nifOf(i) + "/Ano2001/";
            QDir().mkpath(householdDir);
            tav::IniFile doc;
            doc.setFileName(householdDir + "Definitivo.IRS");
            doc.writeString("Criacao", "Data", "01-03-2002");
            doc.writeInteger("Agregado", "Versao", 2001);
            doc.writeInteger("Agregado", "SubVersao", 2);
            doc.writeString("Agregado", "NFC_A", nifOf(i));
            doc.writeString("Agregado", "Nome_SujA", nameOf(i));
            for (int k = 0; k < 40; ++k)
                doc.writeFloat("AA", QString("%1_A").arg(201 + k), 1000.5 + k);
            doc.flush(true);
            if (i % 3 == 0) {
                tav::IniFile status;
                status.setFileName(householdDir + "Tavessa.LOG");
                status.writeBool("Estado", "Concluido", true);
                status.flush(true);
            }
        }
        db.commit();
    }
    QString dataDir() const { return dir.path() + "/data/"; }
};

Population &population()
{
    static Population p;
    return p;
}

// Start-up to a usable list: open the databases, run the table check, load the rows in the stored order.
void BM_OpenTablesToUsableList(benchmark::State &state)
{
    Population &p = population();
    for (auto _ : state) {
        tav::DataModule data;
        data.openDatabases(p.dataDir());
        data.startupTableCheck();
        tav::Households households(data);
        const auto rows = households.rows(tav::HouseholdOrder::ByNif);
        if (rows.size() != kHouseholds)
            state.SkipWithError("rows missing");
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_OpenTablesToUsableList)->Unit(benchmark::kMillisecond);

class OpenList : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State &) override
    {
        data = std::make_unique<tav::DataModule>();
        data->openDatabases(population().dataDir());
        data->startupTableCheck();
        households = std::make_unique<tav::Households>(*data);
    }
    void TearDown(const benchmark::State &) override
    {
        households.reset();
        data.reset();
    }
    std::unique_ptr<tav::DataModule> data;
    std::unique_ptr<tav::Households> households;
};

// A click on the title " Nome Sujeito A": the whole list again in name order.
BENCHMARK_DEFINE_F(OpenList, OrderByName)(benchmark::State &state)
{
    for (auto _ : state) {
        const auto rows = households->rows(tav::HouseholdOrder::ByName);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK_REGISTER_F(OpenList, OrderByName)->Unit(benchmark::kMillisecond);

// One key typed in the search field, for a name near the end of the list (the worst case of the scan).
BENCHMARK_DEFINE_F(OpenList, IncrementalSearchStep)(benchmark::State &state)
{
    const auto rows = households->rows(tav::HouseholdOrder::ByName);
    const QString text = QStringLiteral("sofia sousa sil");
    for (auto _ : state) {
        const int row = tav::Households::incrementalSearch(rows, tav::HouseholdOrder::ByName, text);
        benchmark::DoNotOptimize(row);
    }
}
BENCHMARK_REGISTER_F(OpenList, IncrementalSearchStep)->Unit(benchmark::kMicrosecond);

// "&Reconstruir": the table deleted and filled again from 10,000 household folders.
BENCHMARK_DEFINE_F(OpenList, RebuildFromFolders)(benchmark::State &state)
{
    for (auto _ : state) {
        const int count = households->rebuildFromFolders();
        if (count != kHouseholds)
            state.SkipWithError("rows missing after the rebuild");
    }
}
BENCHMARK_REGISTER_F(OpenList, RebuildFromFolders)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    population();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
