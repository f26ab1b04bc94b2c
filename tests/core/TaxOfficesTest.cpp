// The tax offices that come with the program fill the common tax offices table.
#include "store/DataModule.h"
#include "app/MessageService.h"
#include "store/TableDefs.h"
#include "reference/TaxOffices.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tav;

namespace {

class TaxOfficesTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ScriptedMessages messages;
    MessageServiceGuard guard{&messages};
};

TEST_F(TaxOfficesTest, FreshDataDirectoryGetsEveryOfficeInBothCheckPasses)
{
    for (bool withMessages : {true, false}) {
        SCOPED_TRACE(withMessages ? "with messages" : "forced, without messages");
        QTemporaryDir data;
        DataModule module;
        module.openDatabases(data.path());
        module.checkTables(!withMessages, withMessages);
        Table &offices = module.taxOffices();
        EXPECT_EQ(offices.rowCount(), 355);
        struct Expected {
            const char *code, *name, *districtCode, *district;
        };
        const Expected rows[] = {
            {"0019", "AGUEDA", "01", "AVEIRO"},
            {"1503", "CASCAIS-1", "11", "LISBOA"},
            {"1457", "PORTO DE MOS", "10", "LEIRIA"},
        };
        for (const Expected &e : rows) {
            SCOPED_TRACE(e.code);
            const auto row = offices.findFirst("Codigo", QString(e.code));
            ASSERT_TRUE(row.has_value());
            EXPECT_EQ(row->value("Descricao").toString(), QString(e.name));
            EXPECT_EQ(row->value("Descricao2").toString(), QString(e.districtCode));
            EXPECT_EQ(row->value("Distrito").toString(), QString(e.district));
        }
        // Every row complete and within the field sizes.
        for (const QVariantMap &r : offices.rows()) {
            EXPECT_EQ(r.value("Codigo").toString().size(), 4);
            EXPECT_FALSE(r.value("Descricao").toString().isEmpty());
            EXPECT_LE(r.value("Descricao").toString().size(), 30);
            EXPECT_EQ(r.value("Descricao2").toString().size(), 2);
            EXPECT_FALSE(r.value("Distrito").toString().isEmpty());
        }
    }
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(TaxOfficesTest, ExistingRowsAreLeftAloneAndAnEmptiedTableIsFilledAgain)
{
    {
        DataModule module;
        module.openDatabases(dir.path());
        module.checkTables(false, true);
        QSqlQuery(module.taxOffices().connection()).exec("DELETE FROM data");
        module.taxOffices().insert({{"Codigo", "9999"}, {"Descricao", "PROPRIA"}, {"Descricao2", "99"}, {"Distrito", "X"}});
    }
    {
        DataModule module;
        module.openDatabases(dir.path());
        module.checkTables(false, true);
        EXPECT_EQ(module.taxOffices().rowCount(), 1);
        QSqlQuery(module.taxOffices().connection()).exec("DELETE FROM data");
    }
    DataModule module;
    module.openDatabases(dir.path());
    module.checkTables(false, true);
    EXPECT_EQ(module.taxOffices().rowCount(), 355);
}

TEST_F(TaxOfficesTest, NamesAreCutToTheFieldAndBadLinesSkipped)
{
    Table table(dir.path(), TableDefs::TaxOffices());
    table.createEmpty();
    table.open();
    const QByteArray csv = "code,name,district_code,district\n"
                           "0019,AGUEDA,01,AVEIRO\r\n"
                           "1234,SERVICO DE FINANCAS DE NOME MUITO COMPRIDO,11,LISBOA\n"
                           "12,CURTO,11,LISBOA\n"
                           "5678,SEM DISTRITO\n"
                           "0019,REPETIDO,01,AVEIRO\n"
                           "\n";
    EXPECT_EQ(FillTaxOffices(table, csv), 2);
    const auto row = table.findFirst("Codigo", QString("1234"));
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->value("Descricao").toString(), QString("SERVICO DE FINANCAS DE NOME MU"));
    EXPECT_EQ(table.findFirst("Codigo", QString("0019"))->value("Descricao").toString(), QString("AGUEDA"));
    // A table with rows is not touched.
    EXPECT_EQ(FillTaxOffices(table, "4321,OUTRO,02,BEJA\n"), 0);
    EXPECT_EQ(table.rowCount(), 2);
}

} // namespace
