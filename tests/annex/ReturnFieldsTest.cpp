/*
 * Tests the rules behind the general-information panel and the category A/H and abatement boxes.
 * It covers postal code completeness, the keys accepted in bank account, telephone and digit
 * fields, and the account check. It also checks the order of panel validation and the field it
 * focuses, the civil status warning, moving an older domicile key, and the totals written back to
 * the document. Panel tests feed a map of control names to texts; document tests build an IniFile
 * with MakeDoc and read the amounts back.
 */
#include "annex/CategoryAHFields.h"
#include "DocSupport.h"
#include "annex/GeneralInfoFields.h"
#include "text/Helpers.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace tav;

namespace {

TEST(GeneralInfoRules, PostalCodeOfFourOrSevenDigitsIsComplete)
{
    const struct {
        const char *typed;
        bool incomplete;
    } cases[] = {{"", true},         {"1", true},        {"123", true},     {"1234", false}, {"1234-5", true},
                 {"1234-56", true},  {"1234-567", false}, {"1234-   ", false}, {"12  -   ", true}};
    // Only the digits are checked: four or seven are complete, so "1234-   " counts as four, while
    // empty, "1234-5" and "1234-56" are not.
    for (const auto &c : cases)
        EXPECT_EQ(PostalCodeIncomplete(DigitsOf(QString::fromLatin1(c.typed))), c.incomplete) << c.typed;
}

TEST(GeneralInfoRules, BankAccountNumberTyping)
{
    const struct {
        const char *current;
        char typed;
        bool accepted;
    } cases[] = {
        {"", '5', true},   {"", '.', true},   {"", '?', true},   {"", 'a', false},  {"", '-', false},
        {"0", '7', true},  {"0", '.', false}, {"0", '?', false}, {"?", '1', false}, {"?", '?', false},
        {".", '.', false}, {".", '0', false},
    };
    // A '.' or '?' is accepted only as the first character and nothing may follow it; after a
    // digit only digits are accepted, and letters and '-' never are.
    for (const auto &c : cases)
        EXPECT_EQ(NibKeyAccepted(QString::fromLatin1(c.current), QLatin1Char(c.typed)), c.accepted)
            << c.current << " + " << c.typed;
    // An empty number and the lone '.' or '?' markers are not checked; any digits are.
    EXPECT_FALSE(NibNeedsCheck(""));
    EXPECT_FALSE(NibNeedsCheck("."));
    EXPECT_FALSE(NibNeedsCheck("?"));
    EXPECT_TRUE(NibNeedsCheck("1"));
}

TEST(GeneralInfoRules, BankAccountNumberCheck)
{
    // The example account of the IBAN registry (PT50 0002 0123 1234 5678 9015 4), its check digits known.
    const QString valid = QStringLiteral("000201231234567890154");
    EXPECT_FALSE(NibSuspect(valid));
    // The check needs all 21 digits, so dropping the last one makes the number suspect.
    EXPECT_TRUE(NibSuspect(valid.left(20))); // 20 digits fail
    QString wrong = valid;
    // The last digit is changed to a different one, with 9 wrapping to 0, so the check digits no
    // longer agree.
    wrong[20] = wrong[20] == QLatin1Char('9') ? QLatin1Char('0') : QChar(wrong[20].unicode() + 1);
    EXPECT_TRUE(NibSuspect(wrong));
}

TEST(GeneralInfoRules, TelephoneAndDigitKeys)
{
    for (const char c : {'0', '9', ' ', '-', '/'})
        EXPECT_TRUE(TelephoneKey(QLatin1Char(c))) << c;
    for (const char c : {'a', '+', '.', '('})
        EXPECT_FALSE(TelephoneKey(QLatin1Char(c))) << c;
    EXPECT_TRUE(DigitKey(QLatin1Char('3')));
    EXPECT_FALSE(DigitKey(QLatin1Char(' ')));
}

PanelTexts Complete()
{
    // These texts pass every check; each case below spoils one of them.
    return {{"edtCodRepFin", "0019"}, {"edtConcRepFin", "AGUEDA"}, {"edtCPostal", "3750-000"}, {"edtCPLocal", "AGUEDA"}, {"rgDomFiscal", "0"}};
}
// rgDomFiscal holds the domicile choice as text, and this number turns on the checks of the
// representative abroad.
const QString Abroad = QString::number(DomicileAbroad);

TEST(GeneralInfoRules, ValidationAsksInItsOrderAndFocusesTheField)
{
    EXPECT_TRUE(GeneralInfoIssues(Complete()).empty());

    const struct {
        std::function<void(PanelTexts &)> change;
        const char *message;
        const char *focus;
    } cases[] = {
        {[](PanelTexts &e) { e["edtCodRepFin"] = "019"; }, "\rCódigo de Repartição Inválido.\n\rContinuar ?", "edtCodRepFin"},
        {[](PanelTexts &e) { e["edtConcRepFin"] = " "; }, "\rConcelho da Repartição de Finanças Incompleto.\n\rContinuar ?", "edtConcRepFin"},
        {[](PanelTexts &e) { e["edtCPostal"] = "3750-0  "; }, "\rCódigo Postal Incompleto.\n\rContinuar ?", "edtCPostal"},
        {[](PanelTexts &e) { e["edtCPLocal"].clear(); }, "\rCódigo Postal - Localidade Incompleto.\n\rContinuar ?", "edtCPLocal"},
        {[](PanelTexts &e) { e["rgDomFiscal"] = Abroad; },
         "\rNº Contribuinte do Representante se Residente(s) no Estrangeiro Incompleto.\n\rContinuar ?", "edtNFC_RepEstr"},
        {[](PanelTexts &e) { e["edtNFC_RepEstr"] = "12345678"; },
         "\rNº Contribuinte do Representante se Residente no Estrangeiro Incompleto.\n\rContinuar ?", "edtNFC_RepEstr"},
        {[](PanelTexts &e) { e["edtNFC_RepEstr"] = "123456789"; },
         "\rNome do Representante se Residente no Estrangeiro Incompleto.\n\rContinuar ?", "edtNome_RepEstr"},
        {[](PanelTexts &e) { e["edtNFC_Rep"] = "1"; },
         "\rNº Contribuinte do Representante ou Gestor de Negócios Incompleto.\n\rContinuar ?", "edtNFC_Rep"},
        {[](PanelTexts &e) { e["edtNFC_Rep"] = "123456789"; },
         "\rNome do Representante ou Gestor de Negócios Incompleto.\n\rContinuar ?", "edtNome_Rep"},
    };
    for (const auto &c : cases) {
        PanelTexts e = Complete();
        c.change(e);
        const auto issues = GeneralInfoIssues(e);
        // Each change must fail exactly one check, with that check's message and the control to
        // focus; an empty number abroad and a short one give differently worded messages.
        ASSERT_EQ(issues.size(), 1u) << c.message;
        EXPECT_EQ(issues[0].message, QString::fromUtf8(c.message));
        EXPECT_EQ(issues[0].focus, QString::fromLatin1(c.focus));
    }

    // Named representatives pass; everything missing asks in the order of the tests.
    PanelTexts named = Complete();
    named["rgDomFiscal"] = Abroad;
    named["edtNFC_RepEstr"] = named["edtNFC_Rep"] = "123456789";
    named["edtNome_RepEstr"] = named["edtNome_Rep"] = "X";
    EXPECT_TRUE(GeneralInfoIssues(named).empty());
    // With every text missing and domicile abroad, five issues come, from the finance office code
    // to the number abroad; the name abroad and the other representative are asked for only once
    // their numbers are typed.
    const PanelTexts empty = {{"rgDomFiscal", Abroad}};
    const auto all = GeneralInfoIssues(empty);
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0].focus, "edtCodRepFin");
    EXPECT_EQ(all[4].focus, "edtNFC_RepEstr");
}

TEST(GeneralInfoRules, CivilStatusAgreesWithSubjectB)
{
    const struct {
        int civil;
        bool b;
        bool married; // which warning: married without B, or single with B
        bool warns;
    } cases[] = {{0, true, false, false}, {3, true, false, false}, {1, false, false, false}, {2, false, false, false},
                 {1, true, false, true},  {2, true, false, true},  {0, false, true, true},   {3, false, true, true}};
    for (const auto &c : cases) {
        const QString w = CivilStatusWarning(c.civil, c.b);
        // Statuses 0 and 3 expect a subject B, and 1 and 2 do not; a warning comes only when B
        // disagrees, and its text tells which way.
        EXPECT_EQ(!w.isEmpty(), c.warns) << c.civil << c.b;
        if (c.warns)
            EXPECT_EQ(w.contains("não estão preenchidas"), c.married) << c.civil;
    }
}

TEST(GeneralInfoRules, OlderDomicileKeyMovesOnce)
{
    IniFile doc = MakeDoc({"Agregado/Acores=1"});
    EXPECT_EQ(StoredDomicile(doc), -1);
    // StoredDomicile reads -1 while only the older Acores key exists; TakeOlderDomicile returns
    // that key's value and removes the key, so a second call returns nothing.
    EXPECT_EQ(TakeOlderDomicile(doc), std::optional<int>(1));
    EXPECT_FALSE(doc.valueExists("Agregado", "Acores"));
    EXPECT_EQ(TakeOlderDomicile(doc), std::nullopt);
}

TEST(AbatementRules, TotalIsTheSumOfTheBoxesStored)
{
    IniFile doc = MakeDoc({"Abatimentos/229=10,5", "Abatimentos/240=0,25", "Abatimentos/241=999", "Abatimentos/NumDepsEdu=2"});
    // Amounts use a decimal comma; box 241 gets the total and its old 999 is replaced, NumDepsEdu
    // is not added, so 10,5 + 0,25 = 10.75.
    WriteAbatementTotal(doc);
    EXPECT_DOUBLE_EQ(doc.readAmount("Abatimentos", "241"), 10.75);
}

TEST(CategoryAHRules, BoxesAreKeptInTheirSections)
{
    const struct {
        int box;
        QChar subject;
        const char *section;
    } cases[] = {{201, 'A', "AA"}, {203, 'E', "AE"}, {204, 'B', "Ded_Esp_B"}, {210, 'C', "Ded_Esp_C"},
                 {211, 'D', "HD"}, {213, 'A', "HA"}, {214, 'A', "Ded_Esp_A"}, {215, 'E', "Ded_Esp_E"}};
    // Boxes 201 to 203 go under A plus the subject, 211 and 213 under H plus the subject, and the
    // other boxes shown under Ded_Esp_ plus the subject.
    for (const auto &c : cases)
        EXPECT_EQ(CategoryAHSection(c.box, c.subject), QString::fromLatin1(c.section)) << c.box;
    const auto fields = CategoryAHFields();
    ASSERT_EQ(fields.size(), 75u);
    QHash<QString, FieldSpec> byControl;
    for (const FieldSpec &f : fields) {
        // mid(1, 3) takes the three box digits that follow the leading 'C'; each field's sum group
        // is its subject's column number, A as 1 through E as 5.
        const int box = f.control.mid(1, 3).toInt();
        EXPECT_EQ(f.control, QStringLiteral("C%1_%2").arg(box).arg(f.subject));
        EXPECT_EQ(f.key, QStringLiteral("%1_%2").arg(box).arg(f.subject));
        EXPECT_EQ(f.sumGroup, SubjectColumnNumber(f.subject));
        byControl.insert(f.control, f);
    }
    // The fields write where the calculation and the printed form read them.
    const struct {
        const char *control, *section;
        int sumGroup;
    } known[] = {{"C201_A", "AA", 1}, {"C202_B", "AB", 2}, {"C203_E", "AE", 5},       {"C204_C", "Ded_Esp_C", 3},
                 {"C207_D", "Ded_Esp_D", 4}, {"C211_B", "HB", 2}, {"C213_C", "HC", 3}, {"C215_E", "Ded_Esp_E", 5}};
    for (const auto &k : known) {
        ASSERT_TRUE(byControl.contains(k.control)) << k.control;
        EXPECT_EQ(byControl.value(k.control).section, QString::fromLatin1(k.section)) << k.control;
        EXPECT_EQ(byControl.value(k.control).sumGroup, k.sumGroup) << k.control;
    }
}

TEST(CategoryAHRules, HouseholdTotalsCountOnlyTerminationAndCategoryADues)
{
    IniFile doc = MakeDoc({"Ded_Esp_A/205_A=100", "Ded_Esp_C/205_C=50,5", "Ded_Esp_B/206_B=20", "Ded_Esp_B/215_B=70",
                           "Ded_Esp_E/206_E=1,25"});
    // Ind_Total adds box 205 of every subject, 100 + 50.5 = 150.5, and Quot_Total adds box 206, 20
    // + 1.25 = 21.25; box 215 counts in neither, and both totals are written under Ded_Esp_A.
    WriteCategoryAHTotals(doc);
    EXPECT_DOUBLE_EQ(doc.readAmount("Ded_Esp_A", "Ind_Total"), 150.5);
    EXPECT_DOUBLE_EQ(doc.readAmount("Ded_Esp_A", "Quot_Total"), 21.25);
}

} // namespace
