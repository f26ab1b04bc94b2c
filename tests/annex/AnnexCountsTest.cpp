#include "annex/AnnexCounts.h"
#include "DocSupport.h"

#include <gtest/gtest.h>

using namespace tav;

namespace {

struct CountCase {
    const char *name;
    std::initializer_list<const char *> entries;
    const char *key;
    int expected;
};

TEST(AnnexCounts, ComputedFromTheHasDataFlags)
{
    const CountCase cases[] = {
        {"empty document", {}, "AnxB", 0},
        {"B general information only", {"B1A/Dados0=1", "B2C/Dados0=1"}, "AnxB", 0},
        {"B pages of three forms", {"B1A/Dados1=1", "B2C/Dados4=1", "B3E/Dados2=1", "B2A/Dados3=0"}, "AnxB", 3},
        {"B two flags one section", {"B2D/Dados1=1", "B2D/Dados2=1"}, "AnxB", 1},
        {"C is not B", {"B1A-Org/Dados1=1"}, "AnxB", 0},
        {"C organised", {"B1A-Org/Dados1=1", "B2B-Org/Dados4=1", "B1C-Org/Dados0=1"}, "AnxC", 2},
        {"C has no third form", {"B3A-Org/Dados1=1"}, "AnxC", 0},
        {"D", {"D1A/Dados1=1", "D2B/Dados2=1", "D1C/Dados0=1"}, "AnxD", 2},
        {"D pages 3 and 4 do not exist", {"D1A/Dados3=1", "D2A/Dados4=1"}, "AnxD", 0},
        {"E", {"Capitais/Dados=1"}, "AnxE", 1},
        {"E without flag", {"Capitais/X=1"}, "AnxE", 0},
        {"F", {"Prediais/Dados=1"}, "AnxF", 1},
        {"G any quadro", {"Anexo-G/Dados5=1"}, "AnxG", 1},
        {"G1 list alone is not G", {"Anexo-G/AnexoG1=1"}, "AnxG", 0},
        {"G1 no section", {}, "AnxG1", 0},
        {"G1 no rows", {"Accoes/Registos=0"}, "AnxG1", 0},
        {"G1 one row", {"Accoes/Registos=1"}, "AnxG1", 1},
        {"G1 31 rows", {"Accoes/Registos=31"}, "AnxG1", 1},
        {"G1 32 rows", {"Accoes/Registos=32"}, "AnxG1", 2},
        {"G1 62 rows", {"Accoes/Registos=62"}, "AnxG1", 2},
        {"G1 63 rows", {"Accoes/Registos=63"}, "AnxG1", 3},
        {"H 7A", {"Anexo-H/Dados7A=1"}, "AnxH", 1},
        {"H quadros 1-3 are no flags", {"Anexo-H/Dados1=1", "Anexo-H/Dados3=1"}, "AnxH", 0},
        {"I never computed", {"B1A/Dados1=1"}, "AnxI", 0},
        {"J per subject", {"JA/Dados=1", "JC/Dados=1", "JD/Dados=0"}, "AnxJ", 2},
        {"others never computed", {"JA/Dados=1"}, "Outros", 0},
    };
    for (const CountCase &c : cases) {
        const IniFile doc = MakeDoc(c.entries);
        EXPECT_EQ(ComputeAnnexCounts(doc).value(c.key), c.expected) << c.name;
    }
}

TEST(AnnexCounts, StoredCountsWinUntilRecomputed)
{
    IniFile doc = MakeDoc({"Capitais/Dados=1", "JA/Dados=1"});
    EXPECT_FALSE(AnnexCountsStored(doc));
    AnnexCounts computed = StoredOrComputedAnnexCounts(doc);
    EXPECT_EQ(computed.value("AnxE"), 1);
    EXPECT_EQ(computed.value("AnxJ"), 1);

    computed[8] = 2;  // AnxI typed by the user
    computed[10] = 5; // Outros
    WriteAnnexCounts(doc, computed);
    EXPECT_TRUE(AnnexCountsStored(doc));
    for (const char *key : AnnexCounts::keys())
        EXPECT_TRUE(doc.valueExists("Anexos", key)) << key;

    // Annexes added later do not change what was stored.
    doc.writeBool("Prediais", "Dados", true);
    EXPECT_EQ(StoredOrComputedAnnexCounts(doc), computed);
    EXPECT_EQ(ComputeAnnexCounts(doc).value("AnxF"), 1);
    EXPECT_EQ(ComputeAnnexCounts(doc).value("AnxI"), 0);
}

TEST(AnnexCounts, StoredValuesAreKeptInRange)
{
    const IniFile doc = MakeDoc({"Anexos/AnxB=250", "Anexos/AnxC=-4", "Anexos/AnxD=7"});
    const AnnexCounts c = ReadAnnexCounts(doc);
    EXPECT_EQ(c.value("AnxB"), 99);
    EXPECT_EQ(c.value("AnxC"), 0);
    EXPECT_EQ(c.value("AnxD"), 7);
    EXPECT_EQ(c.value("AnxE"), 0);
}

} // namespace
