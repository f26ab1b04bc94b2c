#include "text/Helpers.h"
#include "app/NifWarning.h"
#include "document/IniFile.h"
#include "document/MemTable.h"
#include "app/MessageService.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(Nif, CheckDigit)
{
    const std::pair<const char *, bool> cases[] = {
        {"123456789", true},
        {"123456780", false},
        {"12345678", false},   // fewer than nine characters
        {"100000002", true},   // s = 9, r = 9: check 2
        {"100000010", true},   // s = 11, r = 0: check 0
        {"100000100", true},   // s = 12, r = 1: only "0" among the digits
        {"100000101", false},
        // The check is the advisory warning of the forms, which take digits only: characters are not checked to
        // be digits (':' is 48 + 11 - 1) and only the first nine count. What names a file checks for nine digits
        // itself.
        {"10000010:", true},
        {"1234567890", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tav::NifValid(QString::fromLatin1(c.first)), c.second) << c.first;
}

TEST(Nif, CheckNifWarnsOnlyWhenAskedAndPassesEmptyText)
{
    tav::ScriptedMessages messages;
    tav::MessageServiceGuard guard(&messages);
    EXPECT_TRUE(tav::CheckNif("", true));
    EXPECT_FALSE(tav::CheckNif("123456780", false));
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_FALSE(tav::CheckNif("123456780", true));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, QString::fromUtf8("\rNº de Contribuinte possivelmente inválido."));
    EXPECT_EQ(messages.shown()[0].kind, tav::MessageKind::Warning);
}

TEST(Nib, CheckDigits)
{
    // Account numbers whose check digits are known apart from the program: the example account of the IBAN
    // registry, PT50 0002 0123 1234 5678 9015 4 (the NIB is the IBAN less "PT50"), and one worked by the
    // ISO 7064 mod 97-10 rule: 98 - (0035012300001234567 x 100 mod 97) = 77.
    const std::pair<const char *, bool> cases[] = {
        {"000201231234567890154", true},
        {"000201231234567890155", false},  // a wrong check digit
        {"000201231234567809154", false},  // two digits swapped
        {"003501230000123456777", true},
        {"003501230000123456770", false},
        {"00020123123456789015", false},   // 20 characters
        {"0002012312345678901541", true},  // characters after the 21st do not count
        {"0035012300001234567AB", false},  // check characters that are no digits read 0
    };
    for (const auto &c : cases)
        EXPECT_EQ(tav::NibValid(QString::fromLatin1(c.first)), c.second) << c.first;
}

struct PartCase {
    double x;
    bool fill, skipZero;
    const char *p1, *p2, *p3;
};

TEST(AmountPart, SplitsIntoTheBoxesOfTheForms)
{
    const PartCase cases[] = {
        {1234.5, false, false, "  1", "234", "50"},
        {-0.07, false, false, "  (", "  0", "07)"},
        {1000, false, false, "  1", "000", "00"},
        {0, true, false, "   ", "  0", "00"},
        {0, true, true, "", "", ""},
        {0, false, false, "   ", "   ", "  "},
        {5, false, false, "   ", "  5", "00"},
        {1234567.891, false, false, "1234", "567", "89"},
        {-1500, false, false, " (1", "500", "00)"},
    };
    for (const PartCase &c : cases) {
        EXPECT_EQ(tav::AmountPart(1, c.fill, c.skipZero, c.x), QString::fromLatin1(c.p1)) << c.x;
        EXPECT_EQ(tav::AmountPart(2, c.fill, c.skipZero, c.x), QString::fromLatin1(c.p2)) << c.x;
        EXPECT_EQ(tav::AmountPart(3, c.fill, c.skipZero, c.x), QString::fromLatin1(c.p3)) << c.x;
    }
    EXPECT_EQ(tav::AmountPart(4, false, false, 1), "");
}

TEST(TextHelpers, PaddingBlanksDatesAndFloats)
{
    EXPECT_EQ(tav::PadLeft("7", 3, '0'), "007");
    EXPECT_EQ(tav::PadRight("ab", 4, '.'), "ab..");
    EXPECT_EQ(tav::PadLeft("abcd", 2, ' '), "abcd");
    EXPECT_EQ(tav::Repeat(3, '-'), "---");
    EXPECT_EQ(tav::RemoveChar("1.234.567", '.'), "1234567");
    EXPECT_EQ(tav::ReplaceChar("1.5", '.', ','), "1,5");
    EXPECT_TRUE(tav::IsBlank(" \t\r\n"));
    EXPECT_TRUE(tav::IsBlank(""));
    EXPECT_FALSE(tav::IsBlank(" x"));
    EXPECT_EQ(tav::FloatOr("2,5", 0), 2.5);
    EXPECT_EQ(tav::FloatOr("2.5", -1), -1);
    EXPECT_TRUE(tav::IsDate("31-12-2001"));
    EXPECT_FALSE(tav::IsDate("31-02-2001"));
    const QDate d(2001, 3, 7);
    EXPECT_EQ(tav::DayText(d), "07");
    EXPECT_EQ(tav::MonthText(d), "03");
    EXPECT_EQ(tav::YearText(d), "2001");
    EXPECT_EQ(tav::DateToDayCount(QDate(1900, 1, 1)), 2);
    EXPECT_EQ(tav::DayCountToDate(36892), QDate(2001, 1, 1));
    EXPECT_EQ(tav::CreationDateText(d), "07-03-2001");
}

TEST(FindFileDirs, FindsEveryFolderHoldingTheNameInAnyCase)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("111/Ano2001");
    QDir(dir.path()).mkpath("222");
    QFile(dir.filePath("111/Ano2001/Definitivo.IRS")).open(QIODevice::WriteOnly);
    QFile(dir.filePath("222/DEFINITIVO.irs")).open(QIODevice::WriteOnly);
    QFile(dir.filePath("222/other.irs")).open(QIODevice::WriteOnly);
    QStringList found;
    tav::FindFileDirs(dir.path(), "definitivo.irs", found);
    found.sort();
    EXPECT_EQ(found, QStringList({dir.filePath("111/Ano2001") + "/", dir.filePath("222") + "/"}));
}

TEST(TableInSection, SavesAndLoadsRowsByFieldType)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("t.irs");
    tav::MemTable g1 = tav::MakeMemG1();
    g1.appendRow({QString::fromUtf8("Acções X"), 36892.0, 1500.25, 36500.0, 1000.0});
    g1.appendRow({"Y", 0.0, 0.0, 0.0, 12.5});
    tav::SaveTableToSection(g1, ini, "Accoes");

    QFile f(ini);
    f.open(QIODevice::ReadOnly);
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("Registos=2\r\nCampos=5\r\n1.IDBem=Ac\xE7\xF5" "es X\r\n1.RealData=36892\r\n1.RealValor=1500,25\r\n"));

    tav::MemTable back = tav::MakeMemG1();
    tav::LoadTableFromSection(back, ini, "Accoes");
    ASSERT_EQ(back.rows.size(), 2);
    EXPECT_EQ(back.value(0, "IDBem").toString(), QString::fromUtf8("Acções X"));
    EXPECT_EQ(back.value(0, "RealValor").toDouble(), 1500.25);
    EXPECT_EQ(back.value(1, "AqValor").toDouble(), 12.5);
}

TEST(TableInSection, RowCountWithoutRowKeysGivesEmptyRows)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("t.irs");
    QFile f(ini);
    f.open(QIODevice::WriteOnly);
    f.write("[Accoes]\r\nRegistos=2\r\nCampos=5\r\n");
    f.close();
    tav::MemTable t = tav::MakeMemG1();
    t.appendRow({"old", 0.0, 0.0, 0.0, 0.0});
    tav::LoadTableFromSection(t, ini, "Accoes");
    ASSERT_EQ(t.rows.size(), 2);
    EXPECT_EQ(t.value(0, "IDBem").toString(), "");
    EXPECT_EQ(t.value(1, "AqValor").toDouble(), 0);
    tav::LoadTableFromSection(t, ini, "Missing"); // no section: the table is left as it is
    EXPECT_EQ(t.rows.size(), 2);
}

} // namespace
