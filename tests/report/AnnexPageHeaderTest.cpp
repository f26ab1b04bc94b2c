// The identification every annex page repeats: tax office by annex rule, code, year, taxpayer numbers and date,
// placed by the page or by the standard header.

#include "CalcTestSupport.h"

#include "report/AnnexPageHeader.h"
#include "report/PrintPages.h"

using namespace tav;
using namespace tav::report;
using namespace calctest;

namespace {

FormPage StandardPage(const IniFile &doc, TaxOfficeRule rule, PrintJob job = {})
{
    LayoutTable t(QStringLiteral("t"), AnnexLayoutMargin());
    AddStandardAnnexHeader(t, rule);
    AddAnnexSignature(t, QStringLiteral("9"), 250);
    PageSource s = DocumentPageSource(doc, job);
    s.today = QDate(2002, 4, 9);
    return t.layOut(s);
}

TEST(AnnexPageHeader, ElementsFollowTheirRules)
{
    const Entries office = {"Agregado/ConcRepFin=Lisboa", "Agregado/BFiscRepFin=3"};
    const Entries officeAlone = {"Agregado/ConcRepFin=Porto"};
    struct Case {
        const char *what;
        Entries entries;
        TaxOfficeRule rule;
        QString element;
        QString expected;
    } cases[] = {
        {"office and parish, D to G", office, TaxOfficeRule::OfficeAndParishWhenGiven, header::TaxOffice, "Lisboa - 3"},
        {"office alone without parish, D to G", officeAlone, TaxOfficeRule::OfficeAndParishWhenGiven, header::TaxOffice, "Porto"},
        {"office and parish, H and J", office, TaxOfficeRule::OfficeDashParish, header::TaxOffice, "Lisboa - 3"},
        {"dash even without parish, H and J", officeAlone, TaxOfficeRule::OfficeDashParish, header::TaxOffice, "Porto - "},
        {"code padded on the left", {"Agregado/CodRepFin=312"}, TaxOfficeRule::OfficeDashParish, header::TaxOfficeCode, " 312"},
        {"year from the document", {"Agregado/Ano=2000"}, TaxOfficeRule::OfficeDashParish, header::Year, "2000"},
        {"year in use by default", {}, TaxOfficeRule::OfficeDashParish, header::Year, "2001"},
        {"NIF of A padded on the left", {"Agregado/NFC_A=1234"}, TaxOfficeRule::OfficeDashParish, header::NifA, "     1234"},
        {"NIF of B without a name", {"Agregado/NFC_B=123456789"}, TaxOfficeRule::OfficeDashParish, header::NifB, ""},
        {"NIF of B with a name", Present('B'), TaxOfficeRule::OfficeDashParish, header::NifB, "100000001"},
        {"date", {}, TaxOfficeRule::OfficeDashParish, header::Date, "20020409"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const IniFile doc = MakeDocument(c.entries);
        EXPECT_EQ(StandardPage(doc, c.rule).dataText(c.element), c.expected);
    }
    PrintJob noDates;
    noDates.noDates = true;
    EXPECT_EQ(StandardPage(MakeDocument({}), TaxOfficeRule::OfficeDashParish, noDates).dataText(header::Date), QString());
}

TEST(AnnexPageHeader, APageShowsOnlyTheElementsItPlaces)
{
    LayoutTable t(QStringLiteral("t"), AnnexLayoutMargin());
    AnnexHeaderPlaces places;
    places.year = DigitsPlace{157, 14, 5.33};
    places.nifA = DigitsPlace{36.5, 41, 5.13};
    AddAnnexHeader(t, places);
    ASSERT_NE(t.row(header::Year), nullptr);
    EXPECT_DOUBLE_EQ(t.row(header::Year)->pitch, 5.33);
    EXPECT_EQ(t.row(header::Year)->boxes, 4);
    EXPECT_EQ(t.row(header::NifA)->boxes, 9);
    EXPECT_EQ(t.row(header::TaxOffice), nullptr);
    EXPECT_EQ(t.row(header::NifB), nullptr);
    EXPECT_EQ(t.row(header::Date), nullptr);
}

TEST(AnnexPageHeader, StandardHeaderBoxesStayInsideTheirQuadros)
{
    const FormPage page = StandardPage(MakeDocument(Present('A') + Present('B')), TaxOfficeRule::OfficeDashParish);
    // Every data box of the header lies above the page's own quadros and within the page's width.
    for (const QString &element : {header::TaxOffice, header::TaxOfficeCode, header::Year, header::NifA, header::NifB})
        for (const FormText *box : page.dataOf(element)) {
            SCOPED_TRACE(element.toStdString());
            EXPECT_LE(box->rect.bottom(), StandardHeaderBottom);
            EXPECT_LE(box->rect.right(), 196.0);
            EXPECT_GE(box->rect.left(), 0.0);
        }
}

} // namespace
