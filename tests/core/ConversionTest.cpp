#include "document/DocumentConversion.h"
#include "document/IniFile.h"

#include <gtest/gtest.h>

using tav::IniFile;

namespace {

IniFile document(const char *text)
{
    IniFile d;
    d.parse(QByteArray(text));
    return d;
}

TEST(Conversion, OlderLayoutMovesSpecificDeductionsAndMarksChanged)
{
    IniFile d = document("[Agregado]\r\nVersao=2000\r\n[Ded_Esp_A]\r\n207_5=10\r\n207_6=2,5\r\n207_1=100\r\n[AA]\r\n");
    const tav::ConversionResult r = tav::ConvertDocument(d);
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(d.readFloat("Ded_Esp_A", "208_A"), 12.5);
    EXPECT_EQ(d.readFloat("Ded_Esp_A", "204_A"), 100);
    EXPECT_TRUE(d.valueExists("Ded_Esp_A", "207_5")); // the old keys stay
    EXPECT_EQ(d.readInteger("Agregado", "Versao"), 2001);
    EXPECT_EQ(d.readInteger("Agregado", "SubVersao"), 2);
    EXPECT_EQ(d.readString("Agregado", "Ano"), "2001");
    EXPECT_EQ(d.readFloat("AA", "SujA_Total"), 112.5);
}

TEST(Conversion, CurrentLayoutIsLeftAlone)
{
    IniFile d = document("[Agregado]\r\nVersao=2001\r\nSubVersao=2\r\n[B3A]\r\nDados1=1\r\n");
    const QByteArray before = d.serialize();
    EXPECT_FALSE(tav::ConvertDocument(d).changed);
    EXPECT_EQ(d.serialize(), before);
}

TEST(Conversion, CategoriesAAndHAndSubjectTotals)
{
    IniFile d = document("[AB]\r\n202_1=1000\r\n202_2=200\r\n202_3=30\r\n[HB]\r\n202_4=4\r\n202_5=5\r\n[Ded_Esp_B]\r\n208_8=8\r\n");
    tav::ConvertDocument(d);
    EXPECT_EQ(d.readFloat("AB", "201_B"), 1000);
    EXPECT_EQ(d.readFloat("AB", "202_B"), 200);
    EXPECT_EQ(d.readFloat("AB", "203_B"), 30);
    EXPECT_EQ(d.readFloat("HB", "211_B"), 4);
    EXPECT_EQ(d.readFloat("HB", "213_B"), 5);
    EXPECT_EQ(d.readFloat("Ded_Esp_B", "214_B"), 8);
    EXPECT_EQ(d.readFloat("AA", "SujB_Total"), 1247);
}

TEST(Conversion, AbatementsAndAnnexHBenefits)
{
    IniFile d = document(
        "[Abatimentos]\r\n213=1\r\n214=2\r\n215=3\r\n216=10\r\n222=20\r\n223=4\r\n224=5\r\n226=6\r\n227=7\r\n228=8\r\n229=9\r\n"
        "230=11\r\n231=12\r\n232=13\r\n237=50\r\n2263=1\r\n2264=0\r\n2265=0,001\r\n2266=3\r\n"
        "[Anexo-H]\r\n1Cod=713\r\n1Tit=A\r\n1Val=100\r\n2Cod=704\r\n2Val=7\r\n3Cod=799\r\n3Val=1\r\n20Cod=701\r\n20Val=40\r\n"
        "7_Total=148\r\n404Tit1=x\r\n901=1\r\n902=2\r\n903=3\r\n908=8\r\n");
    tav::ConvertDocument(d);
    EXPECT_EQ(d.readFloat("Anexo-H", "741"), 2);
    EXPECT_EQ(d.readFloat("Anexo-H", "742"), 3);
    EXPECT_EQ(d.readFloat("Anexo-H", "743"), 12);
    EXPECT_EQ(d.readFloat("Anexo-H", "744"), 13);
    EXPECT_EQ(d.readInteger("Abatimentos", "NumDepsEdu"), 2);
    EXPECT_FALSE(d.valueExists("Abatimentos", "2263"));
    EXPECT_EQ(d.readFloat("Abatimentos", "238"), 50);   // the old 237
    EXPECT_EQ(d.readFloat("Abatimentos", "229"), 1);
    EXPECT_EQ(d.readFloat("Abatimentos", "230"), 30);
    EXPECT_EQ(d.readFloat("Abatimentos", "231"), 4);
    EXPECT_EQ(d.readFloat("Abatimentos", "232"), 11);
    EXPECT_EQ(d.readFloat("Abatimentos", "233"), 7);
    EXPECT_EQ(d.readFloat("Abatimentos", "234"), 8);
    EXPECT_EQ(d.readFloat("Abatimentos", "236"), 9);
    EXPECT_EQ(d.readFloat("Abatimentos", "237"), 11);
    EXPECT_EQ(d.readFloat("Abatimentos", "240"), 100);
    // 240 + 238 + a213 + a216..a230 = 100 + 50 + 1 + (10+20+4+5+6+7+8+9+11)
    EXPECT_EQ(d.readFloat("Abatimentos", "241"), 231);
    EXPECT_FALSE(d.valueExists("Abatimentos", "213"));

    EXPECT_FALSE(d.valueExists("Anexo-H", "1Cod"));    // 713 became an abatement
    EXPECT_EQ(d.readString("Anexo-H", "2Cod"), "703"); // recoded
    EXPECT_FALSE(d.valueExists("Anexo-H", "3Val"));    // unknown code: line deleted
    EXPECT_FALSE(d.valueExists("Anexo-H", "20Val"));   // lines 19..32 leave the total
    EXPECT_EQ(d.readFloat("Anexo-H", "7_Total"), 8);   // 148 - 100 - 40
    EXPECT_EQ(d.readString("Anexo-H", "403Tit1"), "x");
    EXPECT_EQ(d.readString("Anexo-H", "404Tit1"), "");
    EXPECT_FALSE(d.valueExists("Anexo-H", "408Tit1"));
    EXPECT_EQ(d.readFloat("Anexo-H", "901"), 3);
    EXPECT_EQ(d.readFloat("Anexo-H", "902"), 3);
    EXPECT_EQ(d.readFloat("Anexo-H", "906"), 8);
    EXPECT_FALSE(d.valueExists("Anexo-H", "908"));
}

TEST(Conversion, PreviousLayoutSectionsAreErased)
{
    IniFile d = document("[Agregado]\r\nVersao=2001\r\n[BA]\r\nx=1\r\n[CE-C1]\r\nx=1\r\n[Prediais]\r\nx=1\r\n[MaisValias-Quadro7]\r\nx=1\r\n[B1A]\r\nx=1\r\n");
    EXPECT_TRUE(tav::ConvertDocument(d).changed);
    EXPECT_EQ(d.sectionNames(), QStringList({"Agregado", "B1A"}));
}

struct SheetCase {
    const char *name;
    const char *sections; // of subject C
    const char *expectB1, *expectB2; // value of key "x" afterwards
    bool b3Left;
    bool isolatedIn1, isolatedIn2;
};

TEST(Conversion, ThirdActivitySheetGoesToAFreeSheet)
{
    const SheetCase cases[] = {
        {"only B3: to B2", "[B3C]\r\nDados1=1\r\nx=3\r\n", "", "3", false, false, true},
        {"B1 taken: to B2", "[B1C]\r\nDados2=1\r\nx=1\r\n[B3C]\r\nDados1=1\r\nx=3\r\n", "1", "3", false, false, true},
        {"B2 taken: to B1", "[B2C]\r\nDados4=1\r\nx=2\r\n[B3C]\r\nDados3=1\r\nx=3\r\n", "3", "2", false, true, false},
        {"both taken: erased", "[B1C]\r\nDados1=1\r\nx=1\r\n[B2C]\r\nDados1=1\r\nx=2\r\n[B3C]\r\nDados1=1\r\nx=3\r\n", "1", "2", false, false, false},
        {"B3 without data: kept", "[B3C]\r\nDados1=0\r\nx=3\r\n", "", "", true, false, false},
    };
    for (const SheetCase &c : cases) {
        IniFile d = document((QByteArray("[Agregado]\r\nVersao=2001\r\nSubVersao=1\r\n") + c.sections).constData());
        const tav::ConversionResult r = tav::ConvertDocument(d);
        EXPECT_TRUE(r.changed) << c.name;
        EXPECT_EQ(d.readString("B1C", "x"), c.expectB1) << c.name;
        EXPECT_EQ(d.readString("B2C", "x"), c.expectB2) << c.name;
        EXPECT_EQ(d.sectionExists("B3C"), c.b3Left) << c.name;
        EXPECT_EQ(d.readBool("B1C", "ActoIsol"), c.isolatedIn1) << c.name;
        EXPECT_EQ(d.readBool("B2C", "ActoIsol"), c.isolatedIn2) << c.name;
        EXPECT_EQ(r.isolatedActMoved, !c.b3Left) << c.name;
    }
}

TEST(Conversion, NewDocumentRunsEveryStageWithEmptyValues)
{
    IniFile d = document("[Criacao]\r\nData=01-02-2002\r\n");
    EXPECT_TRUE(tav::ConvertDocument(d).changed);
    EXPECT_EQ(d.readString("Ded_Esp_A", "208_A"), "0");
    EXPECT_EQ(d.readString("Anexo-H", "403Tit1"), "");
    EXPECT_TRUE(d.valueExists("Anexo-H", "403Tit1"));
    EXPECT_EQ(d.readInteger("Agregado", "SubVersao"), 2);
    EXPECT_FALSE(tav::ConvertDocument(d).changed);
}

} // namespace
