// tavessa-cli calc --pdf: the statement of results as a PDF file, run as a separate process.

#include "CalcTestSupport.h"
#include "PdfText.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace tav;
using namespace calctest;

namespace {

using Output = test::ProgramOutput;

Output RunCli(const QStringList &args) { return test::RunProgram(QStringLiteral(TAVESSA_CLI_PATH), QStringList{"calc"} + args); }

using test::PdfText;

class CalcPdfCommand : public ::testing::Test {
protected:
    QString write(const QString &name, const Entries &entries)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(MakeDocument(entries).saveAs(path));
        return path;
    }
    QTemporaryDir dir;
};

const Entries Single{"Agregado/Versao=2001", "Agregado/SubVersao=2", "Agregado/Nome_SujA=Maria Silva", "Agregado/NFC_A=123456789",
                     "Capitais/29=10000", "Abatimentos/230=100"};

TEST_F(CalcPdfCommand, WritesTheStatementAsPdf)
{
    struct Case {
        QStringList options;
        QString file;
        QStringList expected;
        QStringList absent;
    } cases[] = {
        {{"--detailed"},
         "Definitivo.IRS",
         {"DEMONSTRAÇÃO DETALHADA DE RESULTADOS (ANO 2001)", "Definitivo", "Maria Silva", "Rendimentos", "Deduções à Colecta",
          "Despesas Saúde", "Cálculo do Imposto", "Imposto a pagar :", "€ 1.486,14", "297.944$", "Tavessa 3.8.2001.68"},
         {}},
        {{},
         "Teste.SMU",
         {"DEMONSTRAÇÃO DE RESULTADOS (ANO 2001)", "Simulação: Teste", "Cálculo do Imposto", "€ 1.486,14"},
         {"DETALHADA", "Rendimentos\n"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const QString document = write(c.file, Single);
        const QString pdf = dir.filePath(c.file + ".pdf");
        const Output o = RunCli(c.options + QStringList{"--pdf", pdf, document});
        ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.read(5).startsWith("%PDF"));
        const QString text = PdfText(pdf);
        if (text.isEmpty())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        for (const QString &e : c.expected)
            EXPECT_TRUE(text.contains(e)) << e.toStdString() << "\n" << text.toStdString();
        for (const QString &a : c.absent)
            EXPECT_FALSE(text.contains(a)) << a.toStdString();
    }
}

TEST_F(CalcPdfCommand, UsageAndWriteErrors)
{
    const QString document = write("Definitivo.IRS", Single);
    const QString pdf = dir.filePath("out.pdf");
    const QStringList usage[] = {{"--detailed", document},
                                 {"--pdf", pdf, document, document},
                                 {"--pdf", pdf, "--json", document},
                                 {"--pdf", pdf, "--trace", document},
                                 {document, "--pdf"},
                                 {"--pdf", "--detailed", document}};
    for (const QStringList &args : usage)
        EXPECT_EQ(RunCli(args).exitCode, 2) << args.join(' ').toStdString();
    EXPECT_FALSE(QFile::exists(pdf));

    const Output unwritable = RunCli({"--pdf", dir.filePath("no/such/dir/out.pdf"), document});
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_TRUE(unwritable.err.contains("out.pdf"));
}

// A PDF that cannot be written whole (a full disk) fails the command and leaves the file that was there.
TEST_F(CalcPdfCommand, AFailedPdfWriteFailsAndKeepsTheOldFile)
{
    const QString strace = QStandardPaths::findExecutable("strace");
    if (strace.isEmpty() || test::RunProgram(strace, {"-o", "/dev/null", "true"}).exitCode != 0)
        GTEST_SKIP() << "strace cannot trace here";
    const QString document = write("Definitivo.IRS", Single);
    const QString pdf = dir.filePath("out.pdf");
    const QStringList commands[] = {{"calc", "--pdf", pdf, document}, {"print", document, "--page", "1", "--pdf", pdf}};
    for (const QStringList &command : commands) {
        SCOPED_TRACE(command.first().toStdString());
        {
            QFile old(pdf);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
            old.write("the old report");
        }
        const Output o = test::RunProgram(strace, QStringList{"-f", "-o", "/dev/null", "-e", "inject=write:error=ENOSPC:when=1+",
                                                              QStringLiteral(TAVESSA_CLI_PATH)} + command);
        EXPECT_EQ(o.exitCode, 1);
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "the old report");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"Definitivo.IRS", "out.pdf"}));
        // Unhindered, the same command writes the report.
        ASSERT_EQ(test::RunProgram(QStringLiteral(TAVESSA_CLI_PATH), command).exitCode, 0);
        file.close();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.read(5).startsWith("%PDF"));
    }
}

// What a command prints must arrive: a full standard output is a failure with a message.
TEST_F(CalcPdfCommand, AFullStandardOutputFailsTheCommand)
{
    const QString document = write("Definitivo.IRS", Single);
    const QStringList commands[] = {{"calc", "--json", document}, {"calc", document}, {"--version"}};
    for (const QStringList &command : commands) {
        QProcess process;
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        process.start(QStringLiteral(TAVESSA_CLI_PATH), command);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 1) << command.join(' ').toStdString();
        const QByteArray err = process.readAllStandardError();
        EXPECT_TRUE(err.contains("saída padrão")) << command.join(' ').toStdString() << err.toStdString();
    }
}

} // namespace
