// tavessa-cli calc on documents that are not what a return looks like, and on a disk that fails: amounts out
// of range, files that are not regular, nonsense, and saves that cannot be completed.

#include "CalcTestSupport.h"
#include "TestSupport.h"
#include "calc/CalculationTrace.h"
#include "text/Helpers.h"
#include "text/Money.h"
#include "document/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <sys/stat.h>

using namespace tav;
using namespace calctest;

namespace {

using Output = test::ProgramOutput;

Output RunCli(const QStringList &args, int timeoutMs = 60000)
{
    return test::RunProgram(QStringLiteral(TAVESSA_CLI_PATH), QStringList{"calc"} + args, timeoutMs);
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class CalcHostileInput : public ::testing::Test {
protected:
    QString writeRaw(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QString write(const QString &name, const Entries &entries)
    {
        const QString path = dir.filePath(name);
        IniFile doc = MakeDocument(entries);
        EXPECT_TRUE(doc.saveAs(path));
        return path;
    }
    QTemporaryDir dir;
};

const Entries Current{"Agregado/Versao=2001", "Agregado/SubVersao=2"};

TEST_F(CalcHostileInput, AmountsBeyondTheReturnAreErrorsNamingFileSectionAndKey)
{
    struct Case {
        const char *value;
        bool refused;
    } cases[] = {
        {"1e308", true},
        {"99999999999999999999999", true},
        {"1E400", true}, // beyond any double
        {"-1000000000", true},
        {"999999999,99", false},
        {"-999999999,99", false},
        {"abc", false}, // unreadable: reads as 0, as always
    };
    for (const Case &c : cases) {
        const QString path = write("d.IRS", Current + Present('A') + Entries{std::string("AA/201_A=") + c.value});
        for (const QStringList &mode : {QStringList{}, QStringList{"--json"}}) {
            const Output o = RunCli(mode + QStringList{path});
            EXPECT_EQ(o.exitCode, c.refused ? 1 : 0) << c.value;
            EXPECT_EQ(o.err.contains("[AA] 201_A") && o.err.contains(path.toUtf8()), c.refused) << c.value << o.err.toStdString();
            EXPECT_FALSE(o.out.contains("-92.233.720")) << c.value;
            EXPECT_FALSE(o.out.contains("null")) << c.value << o.out.toStdString();
        }
    }
}

// Counts of dependants beyond what the return holds would overflow the deductions: refused like amounts.
TEST_F(CalcHostileInput, CountsBeyondTheReturnAreErrorsNamingFileSectionAndKey)
{
    struct Case {
        const char *entry;
        const char *named; // section and key in the message, or nullptr when the document computes
    } cases[] = {
        {"Agregado/DepsSemRendDefs=2147483647", "[Agregado] DepsSemRendDefs"},
        {"Agregado/DepsSemRendDefs80=16", "[Agregado] DepsSemRendDefs80"},
        {"Agregado/DepsSemRendNaoDefs=-5", "[Agregado] DepsSemRendNaoDefs"},
        {"Agregado/DepsSemRendNaoDefs=99999999999", "[Agregado] DepsSemRendNaoDefs"},
        {"Abatimentos/NumDepsEdu=100", "[Abatimentos] NumDepsEdu"},
        {"Abatimentos/NumDepsEdu=-1", "[Abatimentos] NumDepsEdu"},
        {"Agregado/DepsSemRendNaoDefs=15", nullptr},
        {"Abatimentos/NumDepsEdu=99", nullptr},
        {"Agregado/DepsSemRendDefs=x", nullptr}, // unreadable: reads as 0, as always
    };
    for (const Case &c : cases) {
        const QString path = write("d.IRS", Current + Present('A') + Entries{"AA/201_A=25000", "Agregado/DepsSemRendDefs80=1", c.entry});
        const Output o = RunCli({"--json", path});
        EXPECT_EQ(o.exitCode, c.named ? 1 : 0) << c.entry << o.err.toStdString();
        if (c.named) {
            EXPECT_TRUE(o.err.contains(c.named) && o.err.contains(path.toUtf8()) && o.err.contains("fora dos limites"))
                << c.entry << o.err.toStdString();
            EXPECT_TRUE(o.out.isEmpty()) << c.entry << o.out.toStdString();
        }
    }
}

TEST(AmountTexts, HugeValuesNeverOverflow)
{
    EXPECT_EQ(GroupedNumber(1e20, 2), "100.000.000.000.000.000.000,00");
    EXPECT_EQ(GroupedNumber(-1e19, 0), "-10.000.000.000.000.000.000");
    EXPECT_TRUE(GroupedNumber(1e308, 2).startsWith("100.000.000.000.000.00"));
    EXPECT_EQ(GroupedNumber(-9.3e18, 2), "-9.300.000.000.000.000.000,00");
    EXPECT_EQ(EuroText(1e20), "€ 100.000.000.000.000.000.000,00");
    EXPECT_EQ(GroupedNumber(1234.5, 2), "1.234,50");
    EXPECT_EQ(FormatTraceAmount(-1e19), "-10.000.000.000.000.000.000,00 EUR");
    EXPECT_EQ(FormatTraceAmount(1234.5), "1.234,50 EUR");
    EXPECT_EQ(AmountPart(1, false, false, 1e300).size(), 298);
    EXPECT_EQ(AmountPart(1, false, false, 1234567.89), "1234");
}

TEST_F(CalcHostileInput, OnlyRegularFilesAreReadAndNothingBlocks)
{
    const QString fifo = dir.filePath("pipe.IRS");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString &path : {fifo, QStringLiteral("/dev/zero"), dir.path()}) {
        const Output o = RunCli({"--json", path}, 20000);
        EXPECT_EQ(o.exitCode, 1) << path.toStdString();
        EXPECT_TRUE(o.err.contains("ficheiro comum")) << o.err.toStdString();
        EXPECT_TRUE(o.out.isEmpty());
    }
}

TEST_F(CalcHostileInput, TooLargeDocumentIsRefused)
{
    const QString path = writeRaw("big.IRS", "[Agregado]\r\n" + QByteArray(IniFile::MaxDocumentBytes, ';'));
    const Output o = RunCli({path});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_TRUE(o.err.contains("demasiado grande")) << o.err.toStdString();
}

// Nonsense computes an all-zero return: the tool says so on stderr and exits as before.
TEST_F(CalcHostileInput, DocumentsWithoutACoverPageAreWarnedAbout)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        bool warned;
    } cases[] = {
        {"empty", QByteArray(), true},
        {"garbage", QByteArray("\x89PNG\r\n\x1a\n\x00\x01garbage=1", 20), true},
        {"nul", QByteArray(64, '\0'), true},
        {"utf16", QByteArray("\xff\xfe[\0A\0g\0r\0e\0g\0a\0d\0o\0]\0\r\0\n\0N\0=\0\x31\0", 34), true},
        {"sectionless", "Versao=2001\r\nNome_SujA=Ana\r\n", true},
        {"other sections", "[AA]\r\n201_A=100\r\n", true},
        {"return", "[Agregado]\r\nVersao=2001\r\nSubVersao=2\r\n", false},
    };
    for (const Case &c : cases) {
        const QString path = writeRaw("doc.IRS", c.bytes);
        for (const QStringList &mode : {QStringList{}, QStringList{"--json"}}) {
            const Output o = RunCli(mode + QStringList{path});
            EXPECT_EQ(o.exitCode, 0) << c.name;
            EXPECT_EQ(o.err.contains("aviso") && o.err.contains("[Agregado]"), c.warned) << c.name << o.err.toStdString();
            EXPECT_FALSE(o.out.isEmpty()) << c.name;
        }
    }
}

// The real program under a failing disk, faults put in by strace (set up by scripts/setup.sh).
class CalcWriteUnderFault : public CalcHostileInput {
protected:
    void SetUp() override
    {
        strace = QStandardPaths::findExecutable("strace");
        if (strace.isEmpty())
            GTEST_SKIP() << "strace is not installed";
        if (test::RunProgram(strace, {"-o", "/dev/null", "true"}).exitCode != 0)
            GTEST_SKIP() << "strace cannot trace here";
    }
    Output runTraced(const QStringList &inject, const QStringList &args)
    {
        QStringList a{"-f", "-o", "/dev/null"};
        for (const QString &i : inject)
            a << "-e" << i;
        return test::RunProgram(strace, a + QStringList{QStringLiteral(TAVESSA_CLI_PATH), "calc"} + args);
    }
    QString strace;
};

TEST_F(CalcWriteUnderFault, FailedWriteOrSyncKeepsTheDocumentAndFails)
{
    struct Case {
        const char *inject;
        const char *message; // on stderr when the fault leaves stderr working
    } cases[] = {
        {"inject=write:error=ENOSPC:when=1+", nullptr}, // every write fails: stderr too
        {"inject=fdatasync:error=EIO", "Input/output error"},
        {"inject=rename:error=EXDEV", "Invalid cross-device link"},
    };
    for (const Case &c : cases) {
        const QString path = write("Definitivo.IRS", Current + Present('A') + Entries{"AA/201_A=25000"});
        const QByteArray before = bytesOf(path);
        const Output o = runTraced({c.inject}, {"--write", path});
        EXPECT_EQ(o.exitCode, 1) << c.inject;
        if (c.message)
            EXPECT_TRUE(o.err.contains(c.message) && o.err.contains(path.toUtf8())) << c.inject << o.err.toStdString();
        EXPECT_EQ(bytesOf(path), before) << c.inject;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Definitivo.IRS"}) << c.inject;
    }
}

TEST_F(CalcWriteUnderFault, SaveKilledBeforeTheRenameLeavesTheDocumentWhole)
{
    const QString path = write("Definitivo.IRS", Current + Present('A') + Entries{"AA/201_A=25000"});
    const QByteArray before = bytesOf(path);
    const Output o = runTraced({"inject=rename:signal=SIGKILL"}, {"--write", path});
    EXPECT_NE(o.exitCode, 0);
    EXPECT_EQ(bytesOf(path), before);
    // What is left beside it is recognised as the program's own leftover.
    const QStringList left = QDir(dir.path()).entryList(QDir::Files);
    ASSERT_EQ(left.size(), 2) << left.join(' ').toStdString();
    EXPECT_TRUE(IsSaveLeftoverName(left.filter("tavsave").value(0)));
    // The next save of the document removes it.
    EXPECT_EQ(RunCli({"--write", path}).exitCode, 0);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Definitivo.IRS"});
}

} // namespace
