// The compact form of a document the calculation reads through: every read gives what the document itself
// gives, from the file's bytes and from a document changed in memory.

#include "document/DocumentValues.h"
#include "document/IniFile.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace tav;

namespace {

struct Read {
    const char *section;
    const char *key;
};

// Every kind of read of one section and key, side by side.
void ExpectSameReads(const IniFile &document, const DocumentValues &values, const Read &r)
{
    const QString s = QString::fromUtf8(r.section), k = QString::fromUtf8(r.key);
    SCOPED_TRACE(std::string(r.section) + " / " + r.key);
    EXPECT_EQ(values.readString(s, k, "def"), document.readString(s, k, "def"));
    EXPECT_EQ(values.readInteger(s, k, -7), document.readInteger(s, k, -7));
    EXPECT_EQ(values.readBool(s, k, true), document.readBool(s, k, true));
    const double a = values.readFloat(s, k, -1.5), b = document.readFloat(s, k, -1.5);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << a << " " << b; // to the last bit
    EXPECT_EQ(values.readAmount(s, k), document.readAmount(s, k));
    EXPECT_EQ(values.valueExists(s, k), document.valueExists(s, k));
    EXPECT_EQ(values.sectionExists(s), document.sectionExists(s));
}

const QByteArray Text = QByteArray("stray=before any section\r\n"
                                   "[Agregado]\r\n"
                                   "Nome_SujA=Jo\xE3o da Concei\xE7\xE3o\r\n"
                                   "  NFC_A  =   123456789  \r\n"
                                   "EstCivil=0x3\r\n"
                                   "Obito=abc\r\n"
                                   "DomFiscal=-2\r\n"
                                   "Versao=2001\r\n"
                                   "versao=1999\r\n" // a second key of the name: the first is read
                                   ";201_A=5\r\n"
                                   "=7\r\n"
                                   "[AA]\r\n"
                                   "201_A=1234,56\r\n"
                                   "202_A=1234.56\r\n"
                                   "203_A=1,5E3\r\n"
                                   "204_A=99999999999999,99\r\n"
                                   "205_A=1E400\r\n"
                                   "206_A=-0,005\r\n"
                                   "207_A=+12,\r\n"
                                   "208_A=\x80\r\n"
                                   "209_A=12\r34\r\n"
                                   "210_A=\t 7,25\t\r\n"
                                   "[aa]\r\n" // a second section of the name: never read
                                   "201_A=1\r\n"
                                   "211_A=2\r\n"
                                   "[Vazia]\r\n"
                                   "; only a comment\r\n"
                                   "[  Pr\xE9" "dio  ]\r\n"
                                   "valor=3,5\n"
                                   "[Anexo-H\r\n"
                                   "1Cod=701")
                       + "\r\n[Longo]\r\nv=" + QByteArray(2100, '7') + "\r\n";

const Read Reads[] = {{"Agregado", "Nome_SujA"}, {"agregado", "nfc_a"}, {" Agregado ", " NFC_A "}, {"Agregado", "EstCivil"},
                      {"Agregado", "Obito"},     {"Agregado", "DomFiscal"}, {"Agregado", "VERSAO"},  {"Agregado", ";201_A"},
                      {"Agregado", "stray"},     {"Agregado", ""},          {"AA", "201_A"},       {"AA", "202_A"},
                      {"AA", "203_A"},           {"AA", "204_A"},           {"AA", "205_A"},       {"AA", "206_A"},
                      {"AA", "207_A"},           {"AA", "208_A"},           {"AA", "209_A"},       {"AA", "210_A"},
                      {"AA", "211_A"},           {"Vazia", "x"},            {"Pr\xC3\xA9" "dio", "VALOR"},
                      {"PR\xC3\x89" "DIO", "valor"},                        {"Anexo-H", "1Cod"},   {"Longo", "v"},
                      {"Missing", "201_A"},      {"", ""}};

TEST(DocumentValues, ReadsWhatTheDocumentReadsFromTheFileBytes)
{
    IniFile document;
    ASSERT_TRUE(document.parse(Text));
    DocumentValues values;
    ASSERT_TRUE(values.parse(Text));
    for (const Read &r : Reads)
        ExpectSameReads(document, values, r);
    // Amounts out of range are noted as the document notes them, each once.
    ASSERT_EQ(values.outOfRangeValues().size(), document.outOfRangeValues().size());
    for (size_t i = 0; i < values.outOfRangeValues().size(); ++i) {
        EXPECT_EQ(values.outOfRangeValues()[i].section, document.outOfRangeValues()[i].section);
        EXPECT_EQ(values.outOfRangeValues()[i].key, document.outOfRangeValues()[i].key);
        EXPECT_EQ(values.outOfRangeValues()[i].text, document.outOfRangeValues()[i].text);
    }
    EXPECT_EQ(values.outOfRangeValues().size(), 3u); // 204_A, 205_A and the long value
}

TEST(DocumentValues, ReadsADocumentChangedInMemoryAndNotesProblemsInIt)
{
    IniFile document;
    ASSERT_TRUE(document.parse(Text));
    document.writeString("Agregado", "Nome_B", QString::fromUtf8("Ana \xE2\x82\xAC \xE4\xB8\xAD")); // outside the code page
    document.writeFloat("AA", "201_A", 10.125);
    document.eraseSection("Vazia");
    document.deleteKey("AA", "202_A");
    document.writeString("Nova", "x", "1");
    const DocumentValues values(document);
    for (const Read &r : Reads)
        ExpectSameReads(document, values, r);
    for (const Read &r : {Read{"Agregado", "Nome_B"}, Read{"Nova", "x"}, Read{"Vazia", "x"}})
        ExpectSameReads(document, values, r);
    document.forgetOutOfRangeValues();
    values.readFloat("AA", "204_A");
    ASSERT_EQ(document.outOfRangeValues().size(), 1u); // the calculation's caller finds it in the document
    EXPECT_EQ(document.outOfRangeValues()[0].key, "204_A");
}

TEST(DocumentValues, RefusesWhatTheDocumentRefuses)
{
    QByteArray many = "[S]\r\n";
    for (int i = 0; i <= IniFile::MaxDocumentEntries; ++i)
        many += "k" + QByteArray::number(i) + "=1\r\n";
    IniFile document;
    DocumentValues values;
    EXPECT_FALSE(document.parse(many));
    EXPECT_FALSE(values.parse(many));
    EXPECT_FALSE(values.sectionExists("S"));
}

} // namespace
