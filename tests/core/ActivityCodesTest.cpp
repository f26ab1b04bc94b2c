// The income classification (article 151) and the activity codes (CAE Rev. 2) that come with the program fill the
// common "CCIRS" and "CCAE" tables.
#include "app/MessageService.h"
#include "reference/ActivityCodes.h"
#include "store/DataModule.h"
#include "store/TableDefs.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tav;

namespace {

class ActivityCodesTest : public ::testing::Test {
protected:
    ScriptedMessages messages;
    MessageServiceGuard guard{&messages};
};

TEST_F(ActivityCodesTest, FreshDataDirectoryGetsBothListsWithTheSpellingOf2001)
{
    for (bool withMessages : {true, false}) {
        SCOPED_TRACE(withMessages ? "with messages" : "forced, without messages");
        QTemporaryDir data;
        DataModule module;
        module.openDatabases(data.path());
        module.checkTables(!withMessages, withMessages);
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
    }
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(ActivityCodesTest, ExistingRowsAreLeftAloneAndAnEmptiedTableIsFilledAgain)
{
    QTemporaryDir data;
    {
        DataModule module;
        module.openDatabases(data.path());
        module.checkTables(false, true);
        QSqlQuery(module.activityCodes().connection()).exec("DELETE FROM data");
        module.activityCodes().insert({{"Codigo", "99999"}, {"Descricao", "PROPRIA"}});
    }
    {
        DataModule module;
        module.openDatabases(data.path());
        module.checkTables(false, true);
        EXPECT_EQ(module.activityCodes().rowCount(), 1);
        QSqlQuery(module.activityCodes().connection()).exec("DELETE FROM data");
    }
    DataModule module;
    module.openDatabases(data.path());
    module.checkTables(false, true);
    EXPECT_EQ(module.activityCodes().rowCount(), 715);
    EXPECT_EQ(module.incomeCodes().rowCount(), 86);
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
