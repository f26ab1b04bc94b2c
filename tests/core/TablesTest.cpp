#include "store/DataModule.h"
#include "store/EnsureTable.h"
#include "app/MessageService.h"
#include "store/TableDefs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tav;

namespace {

class TablesTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ScriptedMessages messages;
    MessageServiceGuard guard{&messages};

    QString path(const QString &name) const { return dir.path() + "/" + name; }

    // Rewrites the structure version stored in a table file.
    void setStoredVersion(const QString &file, int major, int minor)
    {
        Table t(dir.path(), TableDef{});
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "edit");
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QString("UPDATE tavessa_meta SET value = '%1' WHERE name = 'major'").arg(major)));
        ASSERT_TRUE(q.exec(QString("UPDATE tavessa_meta SET value = '%1' WHERE name = 'minor'").arg(minor)));
        q.finish();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("edit");
    }
};

TEST_F(TablesTest, EmptyDataDirectoryGetsEveryTableAndTheCoefficients)
{
    DataModule data;
    data.openDatabases(dir.path());
    EXPECT_TRUE(data.startupTableCheck());
    EXPECT_TRUE(messages.shown().empty()) << messages.texts().join("|").toStdString();
    for (const char *f : {"tavessa.dat", "irscontr.dat", "irscoef3.dat", "defprn.dat", "Comuns/RepFin.dat", "Comuns/CCIRS.dat",
                          "Comuns/CCAE.dat", "Comuns/Amortiza.dat"})
        EXPECT_TRUE(QFileInfo::exists(path(f))) << f;
    EXPECT_EQ(data.coefficients().rowCount(), 302);
    EXPECT_EQ(data.households().storedMajor(), 2);
    EXPECT_EQ(data.households().storedMinor(), 1);
    EXPECT_EQ(data.households().storedDescription(), "Lista de Agregados");
}

TEST_F(TablesTest, CoefficientLookup)
{
    DataModule data;
    data.openDatabases(dir.path());
    data.checkTables(false, true);
    EXPECT_EQ(data.coefficient(2001, 1930), 137.48);
    EXPECT_EQ(data.coefficient(2001, 2001), 1.00);
    EXPECT_EQ(data.coefficient(1999, 1900), 3426.15);
    EXPECT_EQ(data.coefficient(2000, 1900), std::nullopt);
    EXPECT_EQ(data.coefficient(1998, 1990), std::nullopt);
}

TEST_F(TablesTest, OldCoefficientTableIsReplacedAfterAWarning)
{
    {
        DataModule data;
        data.openDatabases(dir.path());
        data.checkTables(false, true);
        QSqlQuery(data.coefficients().connection()).exec("DELETE FROM data WHERE Exercicio = 1999");
    }
    setStoredVersion(path("irscoef3.dat"), 2, 5);
    DataModule data;
    data.openDatabases(dir.path());
    data.checkTables(false, true);
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown()[0].kind, MessageKind::Warning);
    EXPECT_TRUE(messages.shown()[0].text.startsWith(QString::fromUtf8("É necessário actualizar uma ou mais tabelas.")));
    EXPECT_EQ(messages.shown()[1].text, "\rTabelas actualizadas.");
    EXPECT_EQ(data.coefficients().storedMajor(), 3);
    EXPECT_EQ(data.coefficients().rowCount(), 302);
}

TEST_F(TablesTest, HouseholdsListOfVersion20IsRebuiltKeepingRows)
{
    {
        DataModule data;
        data.openDatabases(dir.path());
        data.checkTables(false, true);
        data.households().insert({{"Num_Cont", "123456789"}, {"Nome", QString::fromUtf8("João")}, {"Concluido", true}});
        data.households().insert({{"Num_Cont", "500000000"}, {"Nome", "Ana"}});
    }
    setStoredVersion(path("tavessa.dat"), 2, 0);
    DataModule data;
    data.openDatabases(dir.path());
    data.checkTables(false, true);
    EXPECT_EQ(data.households().storedMinor(), 1);
    const auto rows = data.households().rows("idxNome");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value("Nome").toString(), "Ana");
    EXPECT_EQ(rows[1].value("Nome").toString(), QString::fromUtf8("João"));
    EXPECT_TRUE(rows[1].value("Concluido").toBool());
}

TEST_F(TablesTest, NewerStructureVersionIsRefusedWithItsTitle)
{
    Table t(dir.path(), TableDefs::Representatives());
    EnsureTable(t, false);
    t.close();
    setStoredVersion(t.filePath(), 9, 0);
    try {
        EnsureTable(t, false);
        FAIL() << "opened a newer table";
    } catch (const TableFailure &f) {
        EXPECT_EQ(f.message(), QString::fromUtf8("Lista de NFC de Representantes tem uma versão superior da usada neste programa.\n"
                                                 "Deve instalar uma versão do programa compatível com a versão do ficheiro"));
    }
    EXPECT_FALSE(t.isOpen());

    // At start-up the table is reported and left as it is, not rebuilt to the older structure.
    DataModule data;
    data.openDatabases(dir.path());
    EXPECT_FALSE(data.startupTableCheck());
    ASSERT_FALSE(messages.shown().empty());
    EXPECT_TRUE(messages.shown().back().text.contains(QString::fromUtf8("tem uma versão superior")));
    Table again(dir.path(), TableDefs::Representatives());
    again.open();
    EXPECT_EQ(again.storedMajor(), 9);
}

TEST_F(TablesTest, OlderFormatIsUpgradedOnceWithoutMessages)
{
    // A table file without the store's own bookkeeping: an older format.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "old");
        db.setDatabaseName(path("irscontr.dat"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("CREATE TABLE data (Num_Cont TEXT, Nome TEXT, Morada TEXT)"));
        ASSERT_TRUE(q.exec("INSERT INTO data VALUES ('123456789', 'Rep', 'Rua')"));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase("old");
    Table t(dir.path(), TableDefs::Representatives());
    EnsureTable(t, false);
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(t.storedMajor(), 2);
    ASSERT_EQ(t.rowCount(), 1);
    EXPECT_EQ(t.rows().at(0).value("Nome").toString(), "Rep");
}

TEST_F(TablesTest, DamagedTableIsRepairedAndTheDamagedFileKept)
{
    QFile f(path("irscontr.dat"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    Table t(dir.path(), TableDefs::Representatives());
    EnsureTable(t, false);
    EXPECT_TRUE(t.isOpen());
    EXPECT_EQ(t.rowCount(), 0);
    EXPECT_TRUE(QFileInfo::exists(path("irscontr.dat.bad")));
}

class RecordingObserver : public RebuildObserver {
public:
    QStringList events;
    void begin(const QString &title) override { events << "begin " + title; }
    void progress(int p) override { if (events.isEmpty() || !events.last().startsWith("p")) events << "p"; last = p; }
    void end() override { events << "end"; }
    int last = -1;
};

TEST_F(TablesTest, ForcedRebuildShowsTheRebuildWindowAndKeepsRows)
{
    Table t(dir.path(), TableDefs::Households());
    EnsureTable(t, false);
    for (int i = 0; i < 50; ++i)
        t.insert({{"Num_Cont", QString::number(100000000 + i)}, {"Nome", QString("N%1").arg(i)}});
    RecordingObserver observer;
    RebuildObserver *previous = InstallRebuildObserver(&observer);
    EnsureTable(t, true);
    InstallRebuildObserver(previous);
    EXPECT_EQ(observer.events, QStringList({"begin Lista de Agregados", "p", "end"}));
    EXPECT_EQ(observer.last, 100);
    EXPECT_EQ(t.rowCount(), 50);
}

TEST_F(TablesTest, CreatingAMissingTableShowsNoRebuildWindow)
{
    RecordingObserver observer;
    RebuildObserver *previous = InstallRebuildObserver(&observer);
    Table t(dir.path(), TableDefs::Households());
    EnsureTable(t, false);
    InstallRebuildObserver(previous);
    EXPECT_TRUE(observer.events.isEmpty());
}

TEST_F(TablesTest, ExclusiveUseIsSeenAcrossHandles)
{
    Table shared(dir.path(), TableDefs::Households());
    EnsureTable(shared, false);
    Table other(dir.path(), TableDefs::Households());
    other.open(); // two shared users
    other.close();
    try {
        EnsureTable(other, true); // a rebuild needs the table alone
        FAIL() << "rebuilt a table in use";
    } catch (const EngineError &e) {
        EXPECT_EQ(e.code(), EngineCode::FileInUse);
    }
    shared.close();
    EXPECT_NO_THROW(EnsureTable(other, true));
}

TEST_F(TablesTest, RebuildFromAnotherCopyOfTheProgramFindsTheTablesInUse)
{
    DataModule data;
    data.openDatabases(dir.path());
    data.checkTables(false, true);
    QProcess cli;
    cli.start(TAVESSA_CLI_PATH, {"tables", "--data", dir.path(), "--rebuild"});
    ASSERT_TRUE(cli.waitForFinished(30000));
    EXPECT_NE(cli.exitCode(), 0);
    EXPECT_TRUE(cli.readAllStandardError().contains("11013"));

    // The same command succeeds once this copy has let go.
    data.openDatabases(dir.path());
    cli.start(TAVESSA_CLI_PATH, {"tables", "--data", dir.path(), "--rebuild"});
    ASSERT_TRUE(cli.waitForFinished(30000));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    EXPECT_TRUE(cli.readAllStandardOutput().contains("irscoef3.dat\t3.0\t"));
}

TEST_F(TablesTest, TableCheckReportsRebuildConflictsWithTheirMessages)
{
    {
        DataModule data;
        data.openDatabases(dir.path());
        data.checkTables(false, true);
    }
    Table program(dir.path(), TableDefs::Representatives());
    Table common(path("Comuns"), TableDefs::IncomeCodes());
    program.open();
    common.open();
    DataModule data;
    data.openDatabases(dir.path());
    data.checkTables(true, true);
    EXPECT_EQ(messages.texts(),
              QStringList({QString::fromUtf8("Impossível reconstruir um ou mais ficheiros da aplicação.\n\rCertifique-se de que não há outros utilizadores a trabalhar com esta aplicação."),
                           QString::fromUtf8("Impossível reconstruir um ou mais ficheiros comuns.\n\rCertifique-se de que não estão a ser utilizados por outras aplicações.")}));
}

} // namespace
