/*
 * Tests a country list read from a "[Paises]" file of name=code lines. It checks how the file is
 * found in a directory, the order and length of what is loaded, and the three lookups: the row for
 * a typed code prefix, the row for a first letter, and exact code membership. A fixture writes an
 * eight-country file in Windows-1252 into a temporary directory and loads it before each test.
 * Other tests cover an empty directory, a list with no 999 row, and the list shipped with the
 * program, checked for its contents and byte format.
 */
#include "annex/CountryList.h"
#include "document/IniFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

using namespace tav;

namespace {

// Writes the text as Windows-1252 bytes, the encoding the shipped list is also checked to use;
// ASSERT_TRUE in a void helper only returns from the helper, so a failed open lets the calling
// test go on.
void WriteFile(const QString &path, const QString &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(EncodeWindows1252(text));
}

// Each test gets a fresh temporary directory and list; this file is named in lower case while the
// other tests write IRS.LST, so findIn is exercised with both cases of the name.
class CountryListFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    CountryList list;
    void SetUp() override
    {
        WriteFile(dir.path() + "/irs.lst",
                  QString::fromUtf8("[Paises]\r\nAfeganistão=004\r\nÁfrica do Sul=710\r\nAngola=024\r\nEspanha=724\r\n"
                                    "Portugal=620\r\nTimor Leste=626\r\nRepública Democrática Popular do Laos=418\r\n"
                                    "Outros países=999\r\n"));
        // load returns the number of countries read; the row indices in the tests below count on
        // these eight rows, with 999 last at row 7.
        ASSERT_EQ(list.load(CountryList::findIn(dir.path())), 8);
    }
};

TEST_F(CountryListFile, IsReadInFileOrderAndFoundWithoutRegardToCase)
{
    EXPECT_TRUE(CountryList::findIn(dir.path()).endsWith("/irs.lst"));
    EXPECT_EQ(list.countries()[0].nome, QString::fromUtf8("Afeganistão"));
    EXPECT_EQ(list.countries()[0].codigo, "004");
    EXPECT_EQ(list.countries()[7].codigo, "999");
    // The Laos name is too long: cut to 30 characters it ends in the blank after "Popular", and
    // dropping that blank leaves 29 characters.
    EXPECT_EQ(list.countries()[6].nome, QString::fromUtf8("República Democrática Popular")) << "names hold 30 characters, trailing blanks dropped";
}

TEST_F(CountryListFile, PositionsOnTheFirstCodeBeginningWithTheFieldText)
{
    struct Case {
        QString field;
        int row;
    } cases[] = {
        {"", 0},       // empty field: first row
        {"62", 4},     // 620 comes before 626
        {"626", 5},
        {"7", 1},      // 710 before 724 in file order
        {"02", 2},
        {" 72 ", 3},
        {"5", 7},      // no code begins with it: the fall-back row
        {"6201", 7},
        {"99", 7},
    };
    // positionFor trims the field (" 72 " finds 724 at row 3) and scans in file order for the
    // first code that begins with it; when none does it returns the row of code 999, so "6201",
    // longer than any code, lands there, and "99" lands there because 999 begins with it.
    for (const Case &c : cases)
        EXPECT_EQ(list.positionFor(c.field), c.row) << c.field.toStdString();
}

TEST_F(CountryListFile, LettersFindTheFirstCountryOfThatInitial)
{
    struct Case {
        QChar letter;
        int row;
    } cases[] = {{'a', 0}, {'A', 0}, {'E', 3}, {'p', 4}, {'t', 5}, {'R', 6}, {'o', 7}, {'Z', -1}, {'1', -1}};
    // The letter is matched without regard to case or accent against each name's initial, so 'a'
    // finds Afeganistão before África; 'R' finds the Laos row and 'o' the 999 row, while a letter
    // no name starts with, or a digit, gives -1.
    for (const Case &c : cases)
        EXPECT_EQ(list.indexForLetter(c.letter), c.row) << c.letter.toLatin1();
    // InitialLetter gives the unaccented upper-case first letter, so Á becomes A and í becomes I.
    EXPECT_EQ(InitialLetter(QString::fromUtf8("Áustria")), QChar('A'));
    EXPECT_EQ(InitialLetter(QString::fromUtf8("índia")), QChar('I'));
}

TEST_F(CountryListFile, OnlyExactCodesAreCodesOfTheList)
{
    // containsCode is whole-code equality: a prefix, a longer string and the empty string all
    // fail.
    EXPECT_TRUE(list.containsCode("620"));
    EXPECT_TRUE(list.containsCode("999"));
    EXPECT_FALSE(list.containsCode("62"));
    EXPECT_FALSE(list.containsCode("6200"));
    EXPECT_FALSE(list.containsCode(""));
}

TEST(CountryList, MissingOrEmptyFileLeavesTheListEmpty)
{
    QTemporaryDir dir;
    CountryList list;
    // With no list file, findIn returns a null string, and loading that yields zero rows; every
    // lookup on the empty list then finds nothing.
    EXPECT_EQ(CountryList::findIn(dir.path()), QString());
    EXPECT_EQ(list.load(CountryList::findIn(dir.path())), 0);
    EXPECT_EQ(list.positionFor("620"), -1);
    EXPECT_EQ(list.indexForLetter('P'), -1);
    EXPECT_FALSE(list.containsCode("620"));
    // An existing but empty file also loads zero rows.
    WriteFile(dir.path() + "/IRS.LST", "");
    EXPECT_EQ(list.load(CountryList::findIn(dir.path())), 0);
}

TEST(CountryList, WithoutFallbackRowAnUnknownCodeGoesToTheFirstRow)
{
    QTemporaryDir dir;
    WriteFile(dir.path() + "/IRS.LST", "[Paises]\r\nAngola=024\r\nPortugal=620\r\n");
    CountryList list;
    list.load(dir.path() + "/IRS.LST");
    // With no 999 row there is no fall-back row, so a prefix that matches no code gives row 0
    // rather than -1.
    EXPECT_EQ(list.positionFor("9"), 0);
}

// The list shipped with the program, generated at build time.
class ShippedCountryList : public ::testing::Test {
protected:
    CountryList list;
    QByteArray bytes;
    // byCode maps each code to its name; a repeated code would leave the map smaller than the
    // list, which the format test compares.
    QHash<QString, QString> byCode;
    void SetUp() override
    {
        // The macro gives the path of the generated list; the file is read once as raw bytes for
        // the format checks and once through load.
        QFile f(QStringLiteral(TAVESSA_COUNTRY_LIST_PATH));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << TAVESSA_COUNTRY_LIST_PATH;
        bytes = f.readAll();
        list.load(QStringLiteral(TAVESSA_COUNTRY_LIST_PATH));
        for (const Country &c : list.countries())
            byCode.insert(c.codigo, c.nome);
    }
};

TEST_F(ShippedCountryList, HoldsTheCountriesOf2001WithTheirNumericCodes)
{
    EXPECT_GT(list.size(), 230);
    struct Case {
        const char *code;
        const char *name;
    } present[] = {
        {"620", "Portugal"}, {"724", "Espanha"}, {"024", "Angola"}, {"076", "Brasil"}, {"508", "Moçambique"},
        {"132", "Cabo Verde"}, {"624", "Guiné-Bissáu"}, {"678", "São Tomé e Príncipe"}, {"446", "Macau"},
        {"276", "Alemanha"}, {"250", "França"}, {"826", "Reino Unido"}, {"840", "Estados Unidos"},
        {"891", "Jugoslávia"}, {"530", "Antilhas Holandesas"}, {"626", "Timor Leste"}, {"203", "República Checa"},
        {"818", "Egipto"}, {"999", "Outros países"},
    };
    for (const Case &c : present)
        EXPECT_EQ(byCode.value(c.code), QString::fromUtf8(c.name)) << c.code;
    EXPECT_EQ(list.countries().back().codigo, "999");
}

TEST_F(ShippedCountryList, LeavesOutCodesAssignedAfter2001)
{
    // South Sudan, Serbia, Montenegro, Åland, Guernsey, Isle of Man, Jersey, Curaçao, Sint Maarten,
    // Bonaire, Saint Barthélemy, Saint Martin.
    for (const char *code : {"728", "688", "499", "248", "831", "833", "832", "531", "534", "535", "652", "663"})
        EXPECT_FALSE(byCode.contains(code)) << code << " " << byCode.value(code).toStdString();
}

TEST_F(ShippedCountryList, NamesAndCodesFitTheListFormat)
{
    QSet<QString> names;
    const QRegularExpression code(QStringLiteral("^[0-9]{3}$"));
    for (const Country &c : list.countries()) {
        EXPECT_FALSE(c.nome.isEmpty());
        EXPECT_LE(c.nome.size(), CountryList::NameLength) << c.nome.toStdString();
        EXPECT_TRUE(code.match(c.codigo).hasMatch()) << c.codigo.toStdString();
        // Names are compared upper-cased, so two names that differ only in case count as one name
        // given twice.
        EXPECT_FALSE(names.contains(c.nome.toUpper())) << "twice: " << c.nome.toStdString();
        names.insert(c.nome.toUpper());
    }
    EXPECT_EQ(byCode.size(), list.size()) << "codes are unique";
    // Windows-1252 with CRLF lines: "Moçambique" holds the single byte 0xE7; no UTF-8 sequences.
    EXPECT_TRUE(bytes.startsWith("[Paises]\r\n"));
    EXPECT_TRUE(bytes.contains("Mo\xe7" "ambique=508\r\n"));
    EXPECT_FALSE(bytes.contains("\xc3\xa7")) << "no UTF-8";
    // Equal counts mean every line feed belongs to a CRLF pair and no line ends in a bare LF.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
}

TEST_F(ShippedCountryList, EveryLetterKeyFindsItsCountries)
{
    for (char letter : {'A', 'B', 'E', 'P', 'S', 'Z'})
        EXPECT_GE(list.indexForLetter(QChar(letter)), 0) << letter;
    const int row = list.positionFor("62");
    ASSERT_GE(row, 0);
    // positionFor must stop at the first row whose code begins with "62"; the loop below checks
    // that no earlier row does.
    EXPECT_TRUE(list.countries()[row].codigo.startsWith("62"));
    for (int i = 0; i < row; ++i)
        EXPECT_FALSE(list.countries()[i].codigo.startsWith("62")) << i;
    // No code begins with "000", so the field falls back to the row that indexOfCode finds for the
    // exact code 999.
    EXPECT_EQ(list.positionFor("000"), list.indexOfCode("999"));
}

} // namespace
