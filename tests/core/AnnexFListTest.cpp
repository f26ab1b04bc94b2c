// The Annex F property list follows its document: read from the document's table when it is opened, written
// to the table of the name the declaration is saved as.

#include "app/MessageService.h"
#include "households/Simulations.h"
#include "store/DataModule.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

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

} // namespace
