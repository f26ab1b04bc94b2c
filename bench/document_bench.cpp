// Opening a realistic declaration document (working copy, parse, conversion, the document's tables) and
// reading and writing 2,000 keys.
#include "store/DataModule.h"
#include "document/DocumentConversion.h"
#include "document/IniFile.h"
#include "app/MessageService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// About 2,000 keys over the sections of a full return.
QByteArray realisticDocument()
{
    tav::IniFile d;
    d.writeString("Criacao", "Data", "15-03-2002");
    d.writeInteger("Agregado", "Versao", 2001);
    d.writeInteger("Agregado", "SubVersao", 2);
    d.writeString("Agregado", "Nome_SujA", QString::fromUtf8("João da Conceição"));
    d.writeString("Agregado", "NFC_A", "123456789");
    const char *subjects[] = {"A", "B", "C", "D", "E"};
    int n = 0;
    for (const char *s : subjects) {
        for (const QString &prefix : {QString("A"), QString("H"), QString("Ded_Esp_"), QString("B1"), QString("B2"), QString("J")})
            for (int box = 1; box <= 40; ++box)
                d.writeFloat(prefix + s, QString("%1_%2").arg(200 + box).arg(s), 1234.56 + box + n++);
    }
    for (int i = 1; i <= 600; ++i)
        d.writeFloat(i % 2 ? "Anexo-H" : "Abatimentos", QString::number(100 + i), i * 1.25);
    return d.serialize();
}

class DocumentFixture : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State &) override
    {
        dir = std::make_unique<QTemporaryDir>();
        data = std::make_unique<tav::DataModule>();
        data->openDatabases(dir->path());
        data->checkTables(false, true);
        data->createHouseholdFile("123456789");
        QFile f(data->householdDir() + "Definitivo.IRS");
        f.open(QIODevice::WriteOnly);
        f.write(realisticDocument());
    }
    void TearDown(const benchmark::State &) override
    {
        data.reset();
        dir.reset();
    }
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<tav::DataModule> data;
};

BENCHMARK_F(DocumentFixture, OpenDocumentWithTables)(benchmark::State &state)
{
    for (auto _ : state)
        data->openDocument("Definitivo.IRS");
}

void ParseAndConvert(benchmark::State &state)
{
    const QByteArray bytes = realisticDocument();
    for (auto _ : state) {
        tav::IniFile d;
        d.parse(bytes);
        benchmark::DoNotOptimize(tav::ConvertDocument(d).changed);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(ParseAndConvert);

void ConvertOlderLayout(benchmark::State &state)
{
    QByteArray bytes = realisticDocument();
    bytes.replace("Versao=2001", "Versao=2000");
    for (auto _ : state) {
        tav::IniFile d;
        d.parse(bytes);
        benchmark::DoNotOptimize(tav::ConvertDocument(d).changed);
    }
}
BENCHMARK(ConvertOlderLayout);

void Read2000Keys(benchmark::State &state)
{
    tav::IniFile d;
    d.parse(realisticDocument());
    const QStringList sections = d.sectionNames();
    QVector<QPair<QString, QString>> keys;
    for (const QString &s : sections)
        for (const QString &k : d.readSection(s))
            keys.append({s.toUpper(), k.toLower()});
    keys.resize(std::min<int>(keys.size(), 2000));
    for (auto _ : state) {
        double sum = 0;
        for (const auto &k : keys)
            sum += d.readAmount(k.first, k.second);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["keys"] = keys.size();
}
BENCHMARK(Read2000Keys);

void Write2000KeysAndFlush(benchmark::State &state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        tav::IniFile d;
        d.setFileName(dir.filePath("trabalho.irs"));
        for (int i = 0; i < 2000; ++i)
            d.writeAmount(QString("S%1").arg(i / 100), QString("%1_A").arg(i), i * 1.01);
        d.flush();
    }
}
BENCHMARK(Write2000KeysAndFlush);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    tav::ScriptedMessages quiet;
    tav::MessageServiceGuard guard(&quiet);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
