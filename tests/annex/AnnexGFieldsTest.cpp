#include "DocSupport.h"
#include "annex/AnnexGFields.h"
#include "text/Helpers.h"

#include <gtest/gtest.h>

using namespace tav;

namespace {

TEST(AnnexGReinvestment, SaleYearIsZeroOrFrom1900To2100)
{
    const struct {
        int year;
        bool valid;
    } cases[] = {{0, true}, {1899, false}, {1900, true}, {2001, true}, {2100, true}, {2101, false}, {5, false}};
    for (const auto &c : cases)
        EXPECT_EQ(ReinvestmentYearValid(c.year), c.valid) << c.year;
}

TEST(AnnexGReinvestment, ShortfallThreeYearsAfterTheSale)
{
    const struct {
        std::initializer_list<const char *> keys;
        int block;
        bool shortfall;
    } cases[] = {
        {{"Anexo-G/14=1998", "Anexo-G/17=10000", "Anexo-G/18=5000", "Anexo-G/21=4999,99"}, 1, true},
        {{"Anexo-G/14=1998", "Anexo-G/17=10000", "Anexo-G/19=5000", "Anexo-G/20=5000"}, 1, false},
        {{"Anexo-G/14=2002", "Anexo-G/17=10000"}, 1, false},
        {{"Anexo-G/22=1998", "Anexo-G/25=10000", "Anexo-G/29=9999,99"}, 2, true},
        {{"Anexo-G/22=1998", "Anexo-G/25=10000", "Anexo-G/29=9999,99"}, 1, false},
        // The declaration year moves the year looked for.
        {{"Agregado/Ano=2002", "Anexo-G/14=1998", "Anexo-G/17=10000"}, 1, false},
        {{"Agregado/Ano=2002", "Anexo-G/14=1999", "Anexo-G/17=10000"}, 1, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReinvestmentShortfall(MakeDoc(c.keys), c.block), c.shortfall) << *c.keys.begin();
}

TEST(AnnexG1, SheetAndLineOfARow)
{
    const struct {
        int row, sheet, line;
    } cases[] = {{0, 1, 1}, {1, 1, 1}, {31, 1, 31}, {32, 2, 1}, {62, 2, 31}, {63, 3, 1}};
    for (const auto &c : cases) {
        EXPECT_EQ(G1SheetOf(c.row), c.sheet) << c.row;
        EXPECT_EQ(G1LineOf(c.row), c.line) << c.row;
    }
}

TEST(AnnexG1, RowChecksStopAtTheFirstFault)
{
    auto day = [](int y, int m, int d) { return QVariant(DateToDayCount(QDate(y, m, d))); };
    const struct {
        QVector<QVariant> row;
        const char *message;
        bool error;
    } cases[] = {
        {{"", day(2001, 3, 15), 10, day(2000, 3, 15), 5}, "\rO campo Identificação do Bem tem que ter um valor.", true},
        {{"ACME", 0.0, 10, day(2000, 3, 15), 5}, "\rO campo Data Realização tem que ter um valor.", true},
        {{"ACME", day(2000, 6, 1), 0.0, day(1999, 3, 15), 5}, "\rAno da Data de Realização inválido", false},
        {{"ACME", day(2001, 3, 15), 0.0, day(2000, 3, 15), 5}, "\rO campo Valor Realização tem que ter um valor.", true},
        {{"ACME", day(2001, 3, 14), 10, day(2000, 3, 15), 5},
         "\rA diferença entre a Data de Aquisição e a Data de Realização é inferior a 12 meses.", false},
        {{"ACME", day(2001, 3, 15), 10, day(2000, 3, 15), 0.0}, "\rO campo Valor Aquisição tem que ter um valor.", true},
        {{"ACME", day(2001, 3, 15), 10, day(2000, 3, 15), 5}, "", false},
    };
    for (const auto &c : cases) {
        const G1RowProblem p = CheckG1Row(c.row, 2001);
        EXPECT_EQ(p.message, QString::fromUtf8(c.message));
        EXPECT_EQ(p.error, c.error) << c.message;
    }
}

} // namespace
