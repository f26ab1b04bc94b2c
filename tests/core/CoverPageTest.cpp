#include "households/CoverPage.h"
#include "document/IniFile.h"
#include "households/Simulations.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tav;

TEST(TaxDisplayTest, TextsAndStatesFollowTheSignOfTheResult)
{
    struct Case {
        double result;
        TaxDisplay::State state;
        const char *caption, *euros, *escudos;
    };
    const Case cases[] = {
        {1234.56, TaxDisplay::State::ToPay, "A pagar :", "€ 1.234,56", "247.507$"},
        {-1234.56, TaxDisplay::State::ToReceive, "A receber :", "€ 1.234,56", "247.507$"},
        {0, TaxDisplay::State::Nothing, "Nada a pagar", "Nada a receber", ""},
        {0.5, TaxDisplay::State::ToPay, "A pagar :", "€ 0,50", "100$"},
        {1234567.891, TaxDisplay::State::ToPay, "A pagar :", "€ 1.234.567,89", "247.508.640$"},
    };
    for (const Case &c : cases) {
        const TaxDisplay d = MakeTaxDisplay(c.result);
        EXPECT_EQ(d.state, c.state) << c.result;
        EXPECT_EQ(d.caption, QString::fromUtf8(c.caption)) << c.result;
        EXPECT_EQ(d.euros, QString::fromUtf8(c.euros)) << c.result;
        EXPECT_EQ(d.escudos, QString::fromUtf8(c.escudos)) << c.result;
    }
}

TEST(SubjectStripTest, AnnexNamedForEachCategoryAndKind)
{
    struct Case {
        char category;
        bool organised, annexD;
        const char *type, *line;
    };
    const Case cases[] = {
        {'B', false, false, "Contabilidade Não Organizada", "Categoria B - Anexo B"},
        {'B', true, false, "Contabilidade Organizada", "Categoria B - Anexo C"},
        {'D', false, true, "", "Categoria D - Anexo D"},
        {'C', false, false, "Contabilidade Não Organizada", "Categoria C - Anexo B1"},
        {'J', false, false, "", "Categoria J - Anexo J"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SubjectStripTypeText(QLatin1Char(c.category), c.organised, c.annexD), QString::fromUtf8(c.type));
        EXPECT_EQ(SubjectStripCategoryText(QLatin1Char(c.category), c.organised, c.annexD), QString::fromUtf8(c.line));
    }
    EXPECT_EQ(SubjectShortName(QLatin1Char('B')), QString("Sujeito B"));
    EXPECT_EQ(SubjectShortName(QLatin1Char('E')), QString("Dep. 3"));
}

TEST(CoverPageTest, LoadTakesSubjectAFromTheListAndValidatesTheYear)
{
    IniFile doc;
    doc.writeString("Agregado", "NFC_A", "999999990");
    doc.writeString("Agregado", "Nome_SujA", "OLD NAME");
    doc.writeString("Agregado", "Ano", "1994");
    doc.writeInteger("Agregado", "Deficiente", 7);
    doc.writeString("Agregado", "Nome_B", "RUI");
    doc.writeString("Agregado", "NFC_B", "123456789");
    doc.writeInteger("Agregado", "Deficiente_B", 2);
    doc.writeBool("Agregado", "Def80B", true);
    const CoverPageData cover = LoadCoverPage(doc, "111111111", "ANA");
    EXPECT_EQ(cover.year, QString("2001"));
    EXPECT_EQ(cover.subject(QLatin1Char('A')).nif, QString("111111111"));
    EXPECT_EQ(cover.subject(QLatin1Char('A')).disability, -1); // unknown value: none chosen
    EXPECT_EQ(cover.subject(QLatin1Char('B')).disability, 2);
    EXPECT_TRUE(cover.subject(QLatin1Char('B')).def80);
    EXPECT_TRUE(cover.present(QLatin1Char('B')));
    EXPECT_FALSE(cover.present(QLatin1Char('C')));

    IniFile out;
    CoverPageData stored = cover;
    stored.subject(QLatin1Char('C')).def80 = true; // not disabled: never stored as true
    StoreCoverPage(out, stored);
    EXPECT_EQ(out.readString("Agregado", "Nome_SujA"), QString("ANA"));
    EXPECT_EQ(out.readInteger("Agregado", "Deficiente"), 0);
    EXPECT_FALSE(out.readBool("Agregado", "Def80C"));
    EXPECT_TRUE(out.readBool("Agregado", "Def80B"));
    EXPECT_EQ(out.readString("Agregado", "Ano"), QString("2001"));
}

// Another program's exchange file may hold names in lower case: the cover page shows them, and writes them back,
// upper case, as it does every name.
TEST(CoverPageTest, NamesShowUpperCase)
{
    IniFile doc;
    doc.writeString("Agregado", "Nome_B", QString::fromUtf8("rui conceição"));
    doc.writeString("Agregado", "NFC_B", "123456789");
    doc.writeString("Agregado", "Nome_C", "Filho");
    const CoverPageData cover = LoadCoverPage(doc, "111111111", "ana silva");
    EXPECT_EQ(cover.subject(QLatin1Char('A')).name, QString("ANA SILVA"));
    EXPECT_EQ(cover.subject(QLatin1Char('B')).name, QString::fromUtf8("RUI CONCEIÇÃO"));
    EXPECT_EQ(cover.subject(QLatin1Char('C')).name, QString("FILHO"));
    IniFile out;
    StoreCoverPage(out, cover);
    EXPECT_EQ(out.readString("Agregado", "Nome_SujA"), QString("ANA SILVA"));
    EXPECT_EQ(out.readString("Agregado", "Nome_B"), QString::fromUtf8("RUI CONCEIÇÃO"));
}

TEST(SimulationsTest, NamesAndChoices)
{
    for (QChar c : QString::fromUtf8("!\"#$%&'*/:;<>?@[\\]{|}£§«»"))
        EXPECT_FALSE(SimulationCharAllowed(c)) << QString(c).toStdString();
    for (QChar c : QString::fromUtf8("aZ09 -_.çã()"))
        EXPECT_TRUE(SimulationCharAllowed(c)) << QString(c).toStdString();

    QTemporaryDir dir;
    for (const char *name : {"beta.smu", "Alfa.SMU", "Definitivo.IRS", "Gama.SMU.bak"})
        QFile(dir.path() + "/" + name).open(QIODevice::WriteOnly);
    EXPECT_EQ(ListSimulations(dir.path()), QStringList({"Alfa", "beta"}));

    IniFile doc;
    EXPECT_FALSE(PreferSaveAsSimulation(doc, "Definitivo"));
    EXPECT_TRUE(PreferSaveAsSimulation(doc, "Teste"));
    EXPECT_EQ(NewSimulationSuggestion(doc, "Definitivo"), QString());
    EXPECT_EQ(NewSimulationSuggestion(doc, "Teste"), QString("Teste"));
    doc.writeBool("Agregado", "DecSubst", true);
    EXPECT_TRUE(PreferSaveAsSimulation(doc, "Definitivo"));
    EXPECT_EQ(NewSimulationSuggestion(doc, "Teste"), QString::fromUtf8("Substituição"));
    EXPECT_EQ(DefinitiveTargetFile("2001"), QString("Definitivo.IRS"));
    EXPECT_EQ(DefinitiveTargetFile("1999"), QString("Ano 1999.SMU"));
}
