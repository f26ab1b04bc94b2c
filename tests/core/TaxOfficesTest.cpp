// The reference data that comes with the program fills the common tables: the tax offices, the income
// classification of article 151 ("CCIRS") and the activity codes ("CCAE").
#include "store/DataModule.h"
#include "app/MessageService.h"
#include "store/TableDefs.h"
#include "store/ActivityCodes.h"
#include "store/TaxOffices.h"

#include <QSqlQuery>
#include <functional>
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

// Checks the tables of a fresh data directory in both passes of the table check and hands over the module.
void ForBothCheckPasses(const std::function<void(DataModule &)> &check)
{
    for (bool withMessages : {true, false}) {
        SCOPED_TRACE(withMessages ? "with messages" : "forced, without messages");
        QTemporaryDir data;
        DataModule module;
        module.openDatabases(data.path());
        module.checkTables(!withMessages, withMessages);
        check(module);
    }
}

TEST_F(TaxOfficesTest, FreshDataDirectoryGetsEveryOfficeInBothCheckPasses)
{
    ForBothCheckPasses([](DataModule &module) {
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
    });
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(TaxOfficesTest, ExistingRowsAreLeftAloneAndAnEmptiedTableIsFilledAgain)
{
    const struct {
        const char *name;
        Table &(DataModule::*table)();
        QVariantMap own;
        int shipped;
    } cases[] = {
        {"tax offices", &DataModule::taxOffices, {{"Codigo", "9999"}, {"Descricao", "PROPRIA"}, {"Descricao2", "99"}, {"Distrito", "X"}}, 355},
        {"activity codes", &DataModule::activityCodes, {{"Codigo", "99999"}, {"Descricao", "PROPRIA"}}, 715},
        {"income codes", &DataModule::incomeCodes, {{"Codigo", "9999"}, {"Descricao", "PROPRIA"}}, 86},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir data;
        {
            DataModule module;
            module.openDatabases(data.path());
            module.checkTables(false, true);
            QSqlQuery((module.*c.table)().connection()).exec("DELETE FROM data");
            (module.*c.table)().insert(c.own);
        }
        {
            DataModule module;
            module.openDatabases(data.path());
            module.checkTables(false, true);
            EXPECT_EQ((module.*c.table)().rowCount(), 1);
            QSqlQuery((module.*c.table)().connection()).exec("DELETE FROM data");
        }
        DataModule module;
        module.openDatabases(data.path());
        module.checkTables(false, true);
        EXPECT_EQ((module.*c.table)().rowCount(), c.shipped);
    }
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

TEST_F(TaxOfficesTest, FreshDataDirectoryGetsBothCodeListsWithTheSpellingOf2001)
{
    ForBothCheckPasses([](DataModule &module) {
        EXPECT_EQ(module.incomeCodes().rowCount(), 86);
        EXPECT_EQ(module.activityCodes().rowCount(), 715); // the subclasses only
        const struct {
            Table *table;
            const char *code, *description;
        } rows[] = {
            {&module.incomeCodes(), "1001", "Arquitectos"},
            {&module.incomeCodes(), "1000", "Agentes técnicos de engenharia e arquitectura"},
            {&module.incomeCodes(), "4010", "Actuários"},
            {&module.incomeCodes(), "2010", "Artistas de teatro, bailado, cinema, rádio e televisão"},
            {&module.activityCodes(), "01111", "Cerealicultura"},
        };
        for (const auto &r : rows) {
            SCOPED_TRACE(r.code);
            EXPECT_EQ(CodeDescription(*r.table, r.code), QString::fromUtf8(r.description));
        }
        EXPECT_FALSE(CodeDescription(module.activityCodes(), "0111").has_value()); // a class, not a subclass
        EXPECT_FALSE(CodeDescription(module.incomeCodes(), "9999").has_value());
        for (const QVariantMap &r : module.activityCodes().rows()) {
            EXPECT_EQ(r.value("Codigo").toString().size(), 5);
            EXPECT_FALSE(r.value("Descricao").toString().isEmpty());
            EXPECT_LE(r.value("Descricao").toString().size(), 60);
        }
    });
    EXPECT_TRUE(messages.shown().empty());
}

TEST(CsvLineTest, QuotedFieldsKeepTheirCommasAndQuotes)
{
    const struct {
        const char *line;
        QStringList fields;
    } cases[] = {
        {"1001,1,Arquitectos", {"1001", "1", "Arquitectos"}},
        {"2010,2,\"Artistas de teatro, bailado\"", {"2010", "2", "Artistas de teatro, bailado"}},
        {"01,divisao,\"Dito \"\"assim\"\"\",x", {"01", "divisao", "Dito \"assim\"", "x"}},
        {"", {""}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(SplitCsvLine(QString::fromUtf8(c.line)), c.fields);
    }
}

} // namespace
