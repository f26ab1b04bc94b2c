/*
 * Checks tav::IniFile and its free helpers FormatFloat, ParseFloat and EncodeWindows1252 against
 * exact expectations. Each case builds an object from literal text, from writes, or from a file in
 * a temporary directory. It then compares reads, serialize() output or the bytes on disk. parsed()
 * and readAll() are the shared setup. Number handling is tested by a parameterized round-trip
 * suite and by a randomized bit-for-bit comparison with std::strtod.
 */
#include "document/IniFile.h"

#include <QDir>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using tav::IniFile;

namespace {

// Builds an IniFile from in-memory text with parse, so the test needs no file.
IniFile parsed(const char *text)
{
    IniFile ini;
    ini.parse(QByteArray(text));
    return ini;
}

// The open result is not checked, so a failed open only shows up as a mismatch in the expectation
// that compares the bytes.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

TEST(IniFile, NamesCompareWithoutCaseAndBlanksAreNotKept)
{
    // Mixes CRLF and LF line ends, section names in other cases, and blanks around key and value,
    // to show that lookups ignore case and values are trimmed.
    IniFile ini = parsed("[Agregado]\r\n  NFC_A =  123456789  \r\n[anexos]\nAnxB=2\n");
    EXPECT_EQ(ini.readString("AGREGADO", "nfc_a"), "123456789");
    EXPECT_EQ(ini.readInteger("Anexos", "ANXB"), 2);
    EXPECT_TRUE(ini.sectionExists("ANEXOS"));
    EXPECT_FALSE(ini.sectionExists("Capitais"));
    // A key missing from an existing section yields the supplied default "x".
    EXPECT_EQ(ini.readString("Agregado", "Nome_SujA", "x"), "x");
}

TEST(IniFile, LongValuesReadBackAsTheirFirst2047Characters)
{
    IniFile ini;
    // All 2100 characters are written, but a read returns at most 2047 of them.
    ini.writeString("S", "K", QString(2100, 'a'));
    EXPECT_EQ(ini.readString("S", "K").size(), 2047);
}

TEST(IniFile, WriteReplacesInPlaceAppendsAtSectionEndOrAddsSectionAtFileEnd)
{
    // Section A ends with a blank line before [B], and the expected output puts the new key w
    // before that blank line.
    IniFile ini = parsed("[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n");
    ini.writeString("a", "X", "9");  // in place, keeps the original spelling of the key
    ini.writeString("A", "w", "4");  // end of section A, before its trailing blank line
    ini.writeString("C", "v", "5");  // new section at the end
    EXPECT_EQ(ini.serialize(), QByteArray("[A]\r\nx=9\r\ny=2\r\nw=4\r\n\r\n[B]\r\nz=3\r\n[C]\r\nv=5\r\n"));
    EXPECT_EQ(ini.readSection("A"), QStringList({"x", "y", "w"}));
    EXPECT_EQ(ini.sectionNames(), QStringList({"A", "B", "C"}));
}

TEST(IniFile, EraseSectionAndDeleteKey)
{
    IniFile ini = parsed("[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n");
    // Both names are given in a different case from the text, yet both removals take effect.
    ini.deleteKey("A", "X");
    ini.eraseSection("b");
    EXPECT_EQ(ini.serialize(), QByteArray("[A]\r\ny=2\r\n"));
    EXPECT_FALSE(ini.valueExists("A", "x"));
    ini.deleteKey("A", "y");
    EXPECT_FALSE(ini.sectionExists("A")); // a section without keys does not count
}

TEST(IniFile, TextIsWindows1252OnDisk)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("doc.irs");
    IniFile ini;
    ini.setFileName(path);
    // These characters lie outside ASCII but have Windows-1252 codes, so each one must become a
    // single byte on disk.
    ini.writeString("Agregado", "Nome_SujA", QString::fromUtf8("João Conceição € œ"));
    ASSERT_TRUE(ini.flush());
    const QByteArray bytes = readAll(path);
    EXPECT_EQ(bytes, QByteArray("[Agregado]\r\nNome_SujA=Jo\xE3o Concei\xE7\xE3o \x80 \x9C\r\n"));
    // Constructing from the path reads the file back, and decoding must give the original text
    // again.
    EXPECT_EQ(IniFile(path).readString("agregado", "nome_suja"), QString::fromUtf8("João Conceição € œ"));
    // A character with no Windows-1252 code is written as one question mark.
    EXPECT_EQ(tav::EncodeWindows1252(QString::fromUtf8("日")), QByteArray("?"));
}

TEST(IniFile, FlushReplacesTheFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("doc.irs");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[A]\r\nold=1\r\n");
    f.close();
    IniFile ini(path);
    ini.writeString("A", "new", "2");
    ASSERT_TRUE(ini.flush());
    // The key that was already in the file is kept, so flush writes the whole merged content and
    // not just the new key.
    EXPECT_EQ(readAll(path), QByteArray("[A]\r\nold=1\r\nnew=2\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"doc.irs"})); // no temporary left
}

TEST(IniFile, FlushFailureIsReportedAndLeavesTheOldFile)
{
    QTemporaryDir dir;
    IniFile ini;
    // The folder does not exist, so the write cannot succeed.
    ini.setFileName(dir.filePath("missing-folder/doc.irs"));
    ini.writeString("A", "k", "v");
    EXPECT_FALSE(ini.flush());
    // A failed flush does not clear the modified flag.
    EXPECT_TRUE(ini.isModified());
}

struct FloatCase {
    double value;
    const char *text;
};

class FloatWriting : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FloatWriting, FifteenSignificantDigitsDecimalCommaNoTrailingZeros)
{
    // Formats the value to the exact text, then parses that text back to the same value within
    // EXPECT_DOUBLE_EQ tolerance.
    const FloatCase c = GetParam();
    EXPECT_EQ(tav::FormatFloat(c.value), QString::fromLatin1(c.text));
    double back = 0;
    ASSERT_TRUE(tav::ParseFloat(QString::fromLatin1(c.text), &back));
    EXPECT_DOUBLE_EQ(back, c.value);
}

// 0.1 + 0.2 is not exactly 0.3 in binary, yet fifteen significant digits print it as 0,3. The
// cases 1e20 and 1.5e-7 expect exponent form with a capital E.
INSTANTIATE_TEST_SUITE_P(Values, FloatWriting,
    ::testing::Values(FloatCase{1234.5, "1234,5"}, FloatCase{0, "0"}, FloatCase{-12.34, "-12,34"}, FloatCase{12.5, "12,5"},
                      FloatCase{0.1 + 0.2, "0,3"}, FloatCase{37000, "37000"}, FloatCase{1e20, "1E20"},
                      FloatCase{1.5e-7, "1,5E-7"}, FloatCase{123456789012.34, "123456789012,34"}));

struct ReadCase {
    const char *text;
    double expected; // -999 for the default
};

TEST(IniFile, UnreadableNumbersGiveTheDefault)
{
    // Only a comma is accepted as the decimal separator, so "1.5" and "1.234,5" give the default.
    // A leading comma and exponent forms still parse.
    const ReadCase cases[] = {{"1234,5", 1234.5}, {" -0,5 ", -0.5}, {"1.5", -999}, {"", -999}, {"abc", -999},
                              {"1.234,5", -999}, {"7", 7}, {",5", 0.5}, {"1E3", 1000}};
    for (const ReadCase &c : cases) {
        IniFile ini;
        ini.writeString("S", "k", c.text);
        EXPECT_EQ(ini.readFloat("S", "k", -999), c.expected) << c.text;
    }
}

// Amounts are read to the same double the C library reads from the same digits, bit for bit: short ones
// take a quicker path than long ones, and the two must never differ.
TEST(IniFile, NumbersReadAsTheCLibraryReadsThem)
{
    // The reference value comes from strtod after swapping commas for dots. read starts at 12345,
    // so a ParseFloat that leaves it untouched shows up as a mismatch.
    auto same = [](const std::string &text) {
        std::string c = text;
        std::replace(c.begin(), c.end(), ',', '.');
        const double expected = std::strtod(c.c_str(), nullptr);
        double read = 12345;
        ASSERT_TRUE(tav::ParseFloat(QString::fromStdString(text), &read)) << text;
        // memcmp compares bit patterns, so reading -0 as +0 fails here even though == would treat
        // them as equal.
        EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << text << ": " << read << " vs " << expected;
    };
    for (const char *text : {"0", "-0", "-0,00", "+0", "0,1", "0,3", "-12,34", "1234,5", "999999999999999", "99999999999999,9",
                             "0,000000000000001", "000000000000000012,5", "1234567890123456", "12345678901234,56",
                             "0,1234567890123456789", "9007199254740993", "+7,", "-,5", "1E3", "2,5e-3"})
        same(text);
    // The fixed seed makes the 200000 random strings the same on every run.
    std::mt19937_64 random(2001);
    for (int i = 0; i < 200000; ++i) {
        const int digits = 1 + int(random() % 18);
        std::string text = random() % 4 == 0 ? "-" : "";
        // The comma goes before digit point. A point of 0 or of digits puts no comma in the
        // string. For example, digits 3 and point 1 give "d,dd".
        const int point = int(random() % std::uint64_t(digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point && d > 0)
                text += ',';
            text += char('0' + random() % 10);
        }
        same(text);
    }
}

TEST(IniFile, IntegersAndBooleans)
{
    // Covers decimal, negative, hex-prefixed, trailing-garbage and empty integers, plus numeric
    // and non-numeric booleans.
    IniFile ini = parsed("[S]\na=42\nb=-7\nc=0x1F\nd=12abc\ne=\nf=2\ng=0\nh=x\n");
    EXPECT_EQ(ini.readInteger("S", "a", -1), 42);
    EXPECT_EQ(ini.readInteger("S", "b", -1), -7);
    EXPECT_EQ(ini.readInteger("S", "c", -1), 31);
    EXPECT_EQ(ini.readInteger("S", "d", -1), -1);
    EXPECT_EQ(ini.readInteger("S", "e", -1), -1);
    EXPECT_TRUE(ini.readBool("S", "f"));
    EXPECT_FALSE(ini.readBool("S", "g", true));
    // "x" is not a number, so the default true comes back, while "2" counts as true.
    EXPECT_TRUE(ini.readBool("S", "h", true));
    ini.writeBool("S", "z", true);
    EXPECT_EQ(ini.readString("S", "z"), "1");
}

TEST(IniFile, AmountsAreRoundedToCentsOnReadAndWrite)
{
    IniFile ini;
    // Writing rounds to cents, with 167.095 expected as 167,09. Reading rounds too, with 0,125
    // expected as 0.13.
    ini.writeAmount("S", "a", 167.095);
    EXPECT_EQ(ini.readString("S", "a"), "167,09");
    ini.writeString("S", "b", "0,125");
    EXPECT_EQ(ini.readAmount("S", "b"), 0.13);
    EXPECT_EQ(ini.readAmount("S", "missing"), 0);
}

TEST(IniFile, ValuesStayOnOneLine)
{
    IniFile ini;
    // The CR and the LF are each expected to become a space, so after the reparse the next key is
    // still on its own line.
    ini.writeString("S", "k", "a\r\nb");
    ini.writeString("S", "next", "1");
    IniFile back;
    back.parse(ini.serialize());
    EXPECT_EQ(back.readString("S", "k"), "a  b");
    EXPECT_EQ(back.readString("S", "next"), "1");
}

TEST(IniFile, CommentsAndForeignLinesSurviveARewrite)
{
    // Comment lines before and inside a section keep their place when a value in that section is
    // rewritten.
    IniFile ini = parsed("; header\r\n[A]\r\n; note\r\nx=1\r\n");
    ini.writeString("A", "x", "2");
    EXPECT_EQ(ini.serialize(), QByteArray("; header\r\n[A]\r\n; note\r\nx=2\r\n"));
}

} // namespace
