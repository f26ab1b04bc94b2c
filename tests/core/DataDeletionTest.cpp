#include "document/DataDeletion.h"
#include "document/IniFile.h"

#include <gtest/gtest.h>

using namespace tav;

namespace {

// A return with data in every part the deletion dialog names, and a few keys it must leave alone.
IniFile FullReturn()
{
    IniFile d;
    d.parse("[Agregado]\r\nNFC_A=123456789\r\nDadosCatAH=1\r\nDadosAbatDed=1\r\n"
            "[Abatimentos]\r\nDados=1\r\n"
            "[AA]\r\n201_A=100\r\n[AB]\r\n201_B=50\r\n[HA]\r\n211_A=10\r\n[HC]\r\n211_C=5\r\n"
            "[Ded_Esp_A]\r\nInd_Total=3\r\n[Ded_Esp_B]\r\nx=1\r\n"
            "[Capitais]\r\nDados=1\r\n[Prediais]\r\nDados=1\r\n"
            "[Accoes]\r\nRegistos=2\r\n"
            "[Anexo-G]\r\nDados1=1\r\nAccoes=1\r\nAnexoG1=1\r\n"
            "[Anexo-H]\r\nDados4=1\r\n[Anexo-H-Benef]\r\nX1A=100\r\n"
            "[B1A]\r\nDados0=1\r\n[B2C]\r\nDados1=1\r\n[B1B-Org]\r\nDados1=1\r\n[B2E-Org]\r\nDados1=1\r\n"
            "[D1A]\r\nx=1\r\n[D2D]\r\nx=1\r\n[JA]\r\nx=1\r\n[JE]\r\nx=1\r\n");
    return d;
}

int BoxIndex(const QString &testSection)
{
    const QVector<DeletionBox> &boxes = DeletionBoxes();
    for (int i = 0; i < boxes.size(); ++i)
        if (boxes[i].testSection == testSection)
            return i;
    ADD_FAILURE() << "no box for " << testSection.toStdString();
    return -1;
}

QVector<bool> Checked(const QStringList &testSections)
{
    QVector<bool> checked(DeletionBoxes().size(), false);
    for (const QString &s : testSections)
        checked[BoxIndex(s)] = true;
    return checked;
}

QStringList Sections(const IniFile &d) { return d.sectionNames(); }

} // namespace

TEST(DataDeletionTest, EachBoxErasesItsSectionsAndNothingElse)
{
    struct Case {
        const char *box;
        QStringList erased;
    };
    const Case cases[] = {
        {"Abatimentos", {"Abatimentos"}},
        {"AA", {"AA", "AB", "HA", "HC", "Ded_Esp_A", "Ded_Esp_B"}},
        {"Capitais", {"Capitais"}},
        {"Prediais", {"Prediais"}},
        {"Accoes", {"Accoes"}},
        {"Anexo-H", {"Anexo-H", "Anexo-H-Benef"}},
        {"B1A", {"B1A"}},
        {"B2C", {"B2C"}},
        {"B1B-Org", {"B1B-Org"}},
        {"B2E-Org", {"B2E-Org"}},
        {"D1A", {"D1A"}},
        {"D2D", {"D2D"}},
        {"JA", {"JA"}},
        {"JE", {"JE"}},
    };
    for (const Case &c : cases) {
        IniFile d = FullReturn();
        const QStringList before = Sections(d);
        const bool emptyList = EraseCheckedData(d, Checked({c.box}));
        QStringList expected = before;
        for (const QString &s : c.erased)
            expected.removeAll(s);
        EXPECT_EQ(Sections(d), expected) << c.box;
        EXPECT_EQ(emptyList, QString(c.box) == "Prediais") << c.box;
        const int i = BoxIndex(c.box);
        EXPECT_FALSE(DeletionAvailable(d, DeletionBoxes()[i])) << c.box;
    }
}

TEST(DataDeletionTest, CategoriesAAndHAndAbatementsReleaseTheirCoverPageFlags)
{
    IniFile d = FullReturn();
    EraseCheckedData(d, Checked({"AA"}));
    EXPECT_FALSE(d.readBool("Agregado", "DadosCatAH"));
    EXPECT_TRUE(d.readBool("Agregado", "DadosAbatDed"));
    EraseCheckedData(d, Checked({"Abatimentos"}));
    EXPECT_FALSE(d.readBool("Agregado", "DadosAbatDed"));
    EXPECT_EQ(d.readString("Agregado", "NFC_A"), "123456789");
}

TEST(DataDeletionTest, AnnexGAndItsListKeepEachOthersKeys)
{
    {
        // Annex G alone: the list and its two flags stay, the rest of the annex goes.
        IniFile d = FullReturn();
        EraseCheckedData(d, Checked({"Anexo-G"}));
        EXPECT_TRUE(d.sectionExists("Accoes"));
        EXPECT_EQ(d.readSection("Anexo-G"), QStringList({"Accoes", "AnexoG1"}));
        EXPECT_TRUE(d.readBool("Anexo-G", "Accoes"));
        EXPECT_TRUE(d.readBool("Anexo-G", "AnexoG1"));
        // What remains is the list's, so Annex G has nothing left to offer; the list still has.
        EXPECT_FALSE(DeletionAvailable(d, DeletionBoxes()[BoxIndex("Anexo-G")]));
        EXPECT_TRUE(DeletionAvailable(d, DeletionBoxes()[BoxIndex("Accoes")]));
    }
    {
        // The list alone: its flags turn false, the rest of Annex G stays.
        IniFile d = FullReturn();
        EraseCheckedData(d, Checked({"Accoes"}));
        EXPECT_FALSE(d.sectionExists("Accoes"));
        EXPECT_TRUE(d.readBool("Anexo-G", "Dados1"));
        EXPECT_FALSE(d.readBool("Anexo-G", "Accoes", true));
        EXPECT_FALSE(d.readBool("Anexo-G", "AnexoG1", true));
    }
    {
        // Both: the list goes first, so the flags kept by Annex G are false.
        IniFile d = FullReturn();
        EraseCheckedData(d, Checked({"Anexo-G", "Accoes"}));
        EXPECT_FALSE(d.sectionExists("Accoes"));
        EXPECT_FALSE(d.valueExists("Anexo-G", "Dados1"));
        EXPECT_FALSE(d.readBool("Anexo-G", "Accoes", true));
        EXPECT_FALSE(d.readBool("Anexo-G", "AnexoG1", true));
    }
    {
        // Annex G without a list: no flags appear.
        IniFile d;
        d.parse("[Anexo-G]\r\nDados1=1\r\n");
        EraseCheckedData(d, Checked({"Anexo-G"}));
        EXPECT_FALSE(d.sectionExists("Anexo-G"));
    }
}

TEST(DataDeletionTest, BoxesAreOfferedOnlyForPartsHoldingData)
{
    IniFile d;
    d.parse("[AB]\r\n201_B=50\r\n[Anexo-G]\r\nAccoes=0\r\nAnexoG1=0\r\n[Anexo-H]\r\n[B1A]\r\nDados0=1\r\n");
    QStringList offered;
    for (const DeletionBox &box : DeletionBoxes())
        if (DeletionAvailable(d, box))
            offered << box.testSection;
    // "AB" without "AA", an empty Annex H and the G1 flags alone offer nothing.
    EXPECT_EQ(offered, QStringList({"B1A"}));
}

// What a calculation or a form opened and closed unchanged leaves behind is not data to offer: a section counts
// only with a non-zero amount, a text or a set flag.
TEST(DataDeletionTest, ASectionOfZerosIsNotOffered)
{
    const struct {
        const char *section;
        const char *keys;
        bool offered;
    } cases[] = {
        {"Anexo-H", "403Tit1=\r\n403Val1=0\r\n906Val=0,00\r\nDados5=0\r\n", false},
        {"Anexo-H", "403Tit1=\r\n403Val1=0,01\r\n", true},
        {"Anexo-H", "1Tit=A-123456789\r\n1Val=0\r\n", true},
        {"Anexo-H", "Dados7=1\r\n", true},
        {"Capitais", "Dados=0\r\nE1=0\r\n", false},
        {"Capitais", "E1=-3,5\r\n", true},
        {"JA", "20_Ent=\r\n20_Nat=-5\r\n20_Valor=0\r\nTot_Valor=0\r\nDados=0\r\n", false},
        {"JA", "20_Nat=-4\r\n", true},
        {"B1A", "Data Cessacao=0\r\nNIPC=\r\n", false},
        {"B1A", "Data Cessacao=37000\r\n", true},
    };
    for (const auto &c : cases) {
        IniFile d;
        d.parse(QStringLiteral("[%1]\r\n%2").arg(c.section, c.keys).toLatin1());
        bool offered = false;
        for (const DeletionBox &box : DeletionBoxes())
            if (box.testSection == c.section)
                offered = DeletionAvailable(d, box);
        EXPECT_EQ(offered, c.offered) << c.section << ": " << c.keys;
    }
}

TEST(DataDeletionTest, TheTableNamesEveryPartOnce)
{
    QStringList sections, names;
    for (const DeletionBox &box : DeletionBoxes()) {
        sections << box.testSection;
        names << box.name;
    }
    EXPECT_EQ(sections.size(), 7 + 7 * 5);
    EXPECT_EQ(sections.removeDuplicates(), 0);
    EXPECT_EQ(names.removeDuplicates(), 0);
    // The list before Annex G: the order of erasure.
    EXPECT_LT(BoxIndex("Accoes"), BoxIndex("Anexo-G"));
}
