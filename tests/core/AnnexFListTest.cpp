// The Annex F property list follows its document: read from the document's table when it is opened, written
// to the table of the name the declaration is saved as.

#include "app/MessageService.h"
#include "households/Simulations.h"
#include "store/DataModule.h"
#include "store/Table.h"
#include "store/TableDefs.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tav;

namespace {

class AnnexFListTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ScriptedMessages messages;
    MessageServiceGuard guard{&messages};
    DataModule data;

    void SetUp() override
    {
        data.openDatabases(dir.path());
        data.checkTables(false, true);
        data.createHouseholdFile("123456789");
        data.openDocument("Definitivo.IRS");
    }
    void add(const char *repFin, const char *tipo, int contit, double renda)
    {
        data.memAnxF().appendRow({repFin, "SANTA MARIA", "123", "A", tipo, contit, renda, QString()});
    }
    // RepFin, Tipo, Contit and Renda of every row, in order.
    std::vector<std::string> rows()
    {
        std::vector<std::string> out;
        const MemTable &t = data.memAnxF();
        for (int r = 0; r < t.rows.size(); ++r) {
            const QVariant contit = t.value(r, "Contit");
            out.push_back(QStringLiteral("%1 %2 %3%4 %5")
                              .arg(t.value(r, "RepFin").toString(), t.value(r, "Tipo").toString())
                              .arg(contit.toInt())
                              .arg(contit.typeId() == QMetaType::Int ? QString() : QStringLiteral("!"))
                              .arg(t.value(r, "Renda").toDouble())
                              .toStdString());
        }
        return out;
    }
    void reopen(const QString &fileName)
    {
        data.closeDocument();
        data.memAnxF().clear();
        data.setHouseholdDir(data.householdDirFor("123456789"));
        data.openDocument(fileName);
    }
};

TEST_F(AnnexFListTest, RowsFollowTheDefinitiveReturnAndEachSimulation)
{
    // Typed out of the order of the kind index: the order typed is the order kept.
    add("1106", "U", 100, 500);
    add("0303", "R", 50, 1000.25);
    add("1106", "S", 25, 200);
    const std::vector<std::string> definitive = rows();
    DocumentSaver saver(data, false);
    ASSERT_TRUE(saver.saveAsDefinitive("2001", true));

    data.memAnxF().rows.removeAt(1);
    add("0909", "U", 10, 75.5);
    const std::vector<std::string> simulation = rows();
    ASSERT_TRUE(saver.saveAsNewSimulation("Teste", false));

    reopen("Definitivo.IRS");
    EXPECT_EQ(rows(), definitive);
    EXPECT_EQ(rows()[1], "0303 R 50 1000.25");
    reopen("Teste.SMU");
    EXPECT_EQ(rows(), simulation);

    // Saved over the simulation that is open: its table holds the list as it is now.
    data.memAnxF().rows.removeAt(0);
    ASSERT_TRUE(saver.saveOverSimulation("Teste"));
    reopen("Teste.SMU");
    EXPECT_EQ(rows(), std::vector<std::string>(simulation.begin() + 1, simulation.end()));
    reopen("Definitivo.IRS");
    EXPECT_EQ(rows(), definitive);
}

TEST_F(AnnexFListTest, ANewSimulationStartsWithAnEmptyList)
{
    add("1106", "U", 100, 500);
    DocumentSaver saver(data, false);
    ASSERT_TRUE(saver.saveAsDefinitive("2001", true));
    reopen("Nova.smu");
    EXPECT_TRUE(rows().empty());
    reopen("Definitivo.IRS");
    EXPECT_EQ(rows().size(), 1u);
}

// Opening a document leaves its Annex F table exactly as declared: a table that already is so is kept as it
// stands (not written again), any other is made anew.

ino_t Inode(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Runs statements on a table file from outside, as another program or an older version would have.
void Change(const QString &file, const QStringList &statements)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outside"));
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        for (const QString &sql : statements) {
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("outside"));
}

// A fresh look at the table finds it as declared (as a rebuild leaves it).
bool TableAsDeclared(const QString &householdDir)
{
    Table t(householdDir, TableDefs::AnnexFProperties("Definitivo"));
    const bool same = t.openIfAsDeclared();
    t.close();
    return same;
}

class AnnexFTableOnOpenTest : public AnnexFListTest {
protected:
    QString tableFile() { return data.householdDir() + "Definitivo-AnxF.dat"; }
    // The table as declared, with one row, and the document closed.
    void resetTable()
    {
        reopen("Definitivo.IRS");
        data.memAnxF().clear();
        add("1106", "U", 100, 500.5);
        data.writeAnnexFTable("Definitivo");
        data.closeDocument();
    }
};

TEST_F(AnnexFTableOnOpenTest, ATableAsDeclaredIsKeptAsItStands)
{
    resetTable();
    const QString file = tableFile();
    const ino_t before = Inode(file);
    ASSERT_NE(before, ino_t(0));
    QFile idx(data.householdDir() + "Definitivo-AnxF.idx");
    ASSERT_TRUE(idx.open(QIODevice::WriteOnly));
    idx.close();
    reopen("Definitivo.IRS");
    EXPECT_EQ(Inode(file), before) << "the table was written again";
    EXPECT_FALSE(QFile::exists(data.householdDir() + "Definitivo-AnxF.idx")) << "the index file goes, as with a rebuild";
    EXPECT_EQ(rows(), std::vector<std::string>{"1106 U 100 500.5"});
}

TEST_F(AnnexFTableOnOpenTest, ATableThatDiffersIsMadeAnewAsDeclared)
{
    struct Case {
        const char *name;
        QStringList statements;
        std::function<void(const MemTable &)> check;
    };
    const auto keepsTheRow = [](const MemTable &t) {
        ASSERT_EQ(t.rows.size(), 1);
        EXPECT_EQ(t.value(0, "Freguesia").toString(), "SANTA MARIA");
    };
    const Case cases[] = {
        {"an older description", {"UPDATE tavessa_meta SET value = 'IRS - Anexo F' WHERE name = 'description'"}, keepsTheRow},
        {"another minor version", {"UPDATE tavessa_meta SET value = '1' WHERE name = 'minor'"}, keepsTheRow},
        {"another field list", // the rebuild takes over the fields the stored list names
         {"UPDATE tavessa_meta SET value = 'RepFin|T|4|0' WHERE name = 'fields'"},
         [](const MemTable &t) {
             ASSERT_EQ(t.rows.size(), 1);
             EXPECT_EQ(t.value(0, "RepFin").toString(), "1106");
         }},
        {"an index missing", {"DROP INDEX \"ix0_porTipo\""}, keepsTheRow},
        {"a column more", {"ALTER TABLE data ADD COLUMN Extra TEXT"}, keepsTheRow},
        {"a text longer than its field",
         {"UPDATE data SET Freguesia = 'SANTA MARIA DE BELEM E SAO FRANCISCO XAVIER'"},
         [](const MemTable &t) {
             ASSERT_EQ(t.rows.size(), 1);
             EXPECT_EQ(t.value(0, "Freguesia").toString(), "SANTA MARIA DE BELEM E SA"); // cut to 25
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetTable();
        const QString file = tableFile();
        Change(file, c.statements);
        ASSERT_FALSE(TableAsDeclared(data.householdDir()));
        const ino_t before = Inode(file);
        reopen("Definitivo.IRS");
        EXPECT_NE(Inode(file), before) << "the table was not made anew";
        c.check(data.memAnxF());
        data.closeDocument();
        EXPECT_TRUE(TableAsDeclared(data.householdDir()));
    }
}

} // namespace
