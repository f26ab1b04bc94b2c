// tavessa-cli map --pdf and tables --load Amortiza, run as separate processes on a data directory.

#include "PdfText.h"
#include "TestSupport.h"
#include "document/IniFile.h"
#include "store/DataModule.h"
#include "store/EnsureTable.h"
#include "store/TableDefs.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tav;

namespace {

test::ProgramOutput RunCli(const QStringList &args) { return test::RunProgram(QStringLiteral(TAVESSA_CLI_PATH), args); }

class MapPdfCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        data = dir.path() + "/data/";
        DataModule module;
        module.openDatabases(data);
        module.checkTables(false, false);
        module.createHouseholdFile(nif);
        household = module.householdDirFor(nif);
        IniFile doc(household + "Definitivo.IRS");
        doc.writeString("Agregado", "Nome_SujA", "EMPRESA DO TESTE");
        doc.writeString("Agregado", "NFC_A", nif);
        doc.flush();
        Table map(household, TableDefs::DepreciationMap("Definitivo"));
        EnsureTable(map, false);
        for (int i = 0; i < 25; ++i)
            map.insert({{"Sujeito", "A"}, {"Organizada", "N"}, {"Tipo", "C"}, {"Usado", i == 24}, {"Codigo", "0001"},
                        {"Descricao", QString("Bem %1").arg(i)}, {"ValAq", 1000.0}, {"ValoresEx", 125.0}});
        Table gains(household, TableDefs::CapitalGainsMap("Definitivo"));
        EnsureTable(gains, false);
        for (int i = 0; i < 29; ++i)
            gains.insert({{"Sujeito", "A"}, {"Organizada", "N"}, {"Tipo", "I"}, {"Descricao", QString("Venda %1").arg(i)}, {"ValorRe", 500.0},
                          {"AnoAq", 1990}, {"ValorAq", 1000.0}, {"ValAqReav", 1200.0}, {"RAPratic", 900.0}, {"ValorMVCnt", i % 2 ? 200.0 : -100.0},
                          {"RAFiscais", 900.0}, {"CoefDesv", 1.047}, {"ValLiqActu", 104.7}, {"ValorMVFisc", 395.3}});
    }
    QStringList mapArgs(const QStringList &extra) const
    {
        return QStringList{"map", "--data", data, "--nif", nif} + extra;
    }
    QTemporaryDir dir;
    QString data, household;
    const QString nif = test::MakeNif(12345678);
};

TEST_F(MapPdfCommand, WritesTheReportOfTheListedRows)
{
    struct Case {
        const char *map, *type, *file;
        QStringList options;
        QStringList texts;
        int pages;
    };
    // 24 new assets, the heading, the used one and 24 blank lines: two pages. 29 capital gains fill one.
    const Case cases[] = {
        {"RA", "C", "mapa-ra.pdf", {"--rules", "--left", "10"},
         {"EMPRESA DO TESTE", "BENS AQUIRIDOS EM ESTADO DE USO", "25.000,00", "(a) Imobilizado corpóreo"}, 2},
        {"MV", "I", "mapa-mv.pdf", {}, {"EMPRESA DO TESTE", "IMOBILIZADO INCORPÓREO [X]", "14.500,00", "SINAL / SALDO"}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.map);
        const QString pdf = dir.filePath(c.file);
        const auto o = RunCli(mapArgs(QStringList{"--map", c.map, "--subject", "A", "--regime", "N", "--type", c.type, "--pdf", pdf} + c.options));
        ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
        ASSERT_TRUE(QFileInfo(pdf).size() > 0);
        // Kept to look at when a folder for pictures is given.
        if (const QString keep = qEnvironmentVariable("TAVESSA_SCREENSHOT_DIR"); !keep.isEmpty())
            QFile::copy(pdf, keep + "/" + c.file);
        const QString text = test::PdfText(pdf);
        if (text.isEmpty())
            GTEST_SKIP() << "pdftotext missing";
        for (const QString &t : c.texts)
            EXPECT_TRUE(text.contains(t)) << t.toStdString();
        EXPECT_TRUE(text.contains(QRegularExpression(QString("%1 ?/ ?%1").arg(c.pages))));
        EXPECT_FALSE(text.contains(QRegularExpression(QString("%1 ?/ ?%1").arg(c.pages + 1))));
    }
}

TEST_F(MapPdfCommand, RefusesAnEmptyListAndWrongArguments)
{
    const QString pdf = dir.filePath("vazio.pdf");
    struct Case {
        QStringList args;
        int exit;
    };
    const Case cases[] = {
        {{"--map", "RA", "--subject", "A", "--regime", "S", "--type", "C", "--pdf", pdf}, 1}, // no rows of that regime
        {{"--map", "MV", "--subject", "A", "--regime", "N", "--type", "C", "--pdf", pdf}, 1}, // no capital gains map
        {{"--map", "RA", "--subject", "A", "--regime", "N", "--type", "F", "--pdf", pdf}, 2}, // F is not a depreciation type
        {{"--map", "XX", "--subject", "A", "--regime", "N", "--type", "C", "--pdf", pdf}, 2},
        {{"--map", "RA", "--subject", "Z", "--regime", "N", "--type", "C", "--pdf", pdf}, 2},
        {{"--map", "RA", "--subject", "A", "--regime", "N", "--type", "C"}, 2},
        {{"--map", "RA", "--subject", "A", "--regime", "N", "--type", "C", "--left", "abc", "--pdf", pdf}, 2},
        {{"--map", "RA", "--subject", "A", "--regime", "N", "--type", "C", "--simulation", "../x", "--pdf", pdf}, 2},
    };
    for (const Case &c : cases) {
        const auto o = RunCli(mapArgs(c.args));
        EXPECT_EQ(o.exitCode, c.exit) << c.args.join(' ').toStdString() << "\n" << o.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(pdf));
    }
    const auto empty = RunCli(mapArgs({"--map", "RA", "--subject", "B", "--regime", "N", "--type", "C", "--pdf", pdf}));
    EXPECT_TRUE(QString::fromUtf8(empty.err).contains(QString::fromUtf8("Não há dados para imprimir.")));
    const auto badNif = RunCli({"map", "--data", data, "--nif", "../../etc", "--map", "RA", "--subject", "A", "--regime", "N", "--type", "C",
                                "--pdf", pdf});
    EXPECT_EQ(badNif.exitCode, 2);
    // A valid check digit in the first nine characters is no plain number: the rest would still reach the path.
    for (const QString &nif2 : {nif + "/../" + nif, nif + "0", QString("10000010:")}) {
        const auto o = RunCli({"map", "--data", data, "--nif", nif2, "--map", "RA", "--subject", "A", "--regime", "N", "--type", "C", "--pdf", pdf});
        EXPECT_EQ(o.exitCode, 2) << nif2.toStdString();
        EXPECT_FALSE(QFileInfo::exists(pdf));
    }
}

TEST_F(MapPdfCommand, TablesLoadTheRatesWholeOrNotAtAll)
{
    const QString good = dir.filePath("taxas.csv"), bad = dir.filePath("erradas.csv");
    {
        QFile f(good);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Codigo,CodTabela,CodDivisao,CodGrupo,Descricao,TaxaAmort,Taxa89\n0001,1,,,\"Bem, primeiro\",12.5,\n0002,1,,,Segundo,20,\n");
    }
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Codigo,Descricao,TaxaAmort\n0003,Terceiro,5\n0004,Quarto,doze\n");
    }
    const auto loaded = RunCli({"tables", "--data", data, "--load", "Amortiza", good});
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err.toStdString();
    EXPECT_TRUE(loaded.out.contains("Amortiza: 2 linhas carregadas"));
    const auto refused = RunCli({"tables", "--data", data, "--load", "Amortiza", bad});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("Linha 3")) << refused.err.toStdString();
    DataModule module;
    module.openDatabases(data);
    module.checkTables(false, false);
    EXPECT_EQ(module.depreciationRates().rowCount(), 2);
    EXPECT_EQ(RunCli({"tables", "--data", data, "--load", "CCAE", good}).exitCode, 2);
}

} // namespace
