// The backup, restore and list commands of tavessa-cli, run as a user would.
#include "BackupTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <sys/stat.h>

using namespace backuptest;

namespace {

struct CliResult {
    int exitCode = -1;
    QString out;
    QString err;
};

class CliTest : public BackupTest {
protected:
    CliResult run(const QStringList &args, int timeoutMs = 60000)
    {
        QProcess p;
        p.setWorkingDirectory(dir_.path());
        p.start(QStringLiteral(TAVESSA_CLI_PATH), args);
        EXPECT_TRUE(p.waitForFinished(timeoutMs)) << args.join(QLatin1Char(' ')).toStdString();
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
};

TEST_F(CliTest, BackupListAndRestoreAcrossVolumes)
{
    writeFile(QStringLiteral("dados/123456789/Ano2001/Definitivo.IRS"), TextBytes(30000));
    writeFile(QStringLiteral("dados/123456789/Ano2001/T.DAT"), RandomBytes(50000, 1));
    writeFile(QStringLiteral("dados/987654321/Ano2001/Definitivo.IRS"), TextBytes(10));
    QDir().mkpath(path(QStringLiteral("copia")));
    const CliResult backup = run({QStringLiteral("backup"), QStringLiteral("--title"), QStringLiteral("Segurança"),
                                  QStringLiteral("--level"), QStringLiteral("max"), QStringLiteral("--max-size"),
                                  QStringLiteral("30000"), QStringLiteral("--file-list"), QStringLiteral("copia/COPSEG1.001"),
                                  QStringLiteral("dados/*.irs /s"), QStringLiteral("dados/123456789/ano2001/*.dat")});
    ASSERT_EQ(backup.exitCode, 0) << backup.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("copia/COPSEG1.003"))));

    const CliResult list = run({QStringLiteral("list"), QStringLiteral("copia/COPSEG1.001")});
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    const QStringList lines = list.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], QStringLiteral("Título: Segurança"));
    qint64 listLength = 0;
    for (int i = 3; i < lines.size(); ++i)
        listLength += lines[i].size() + 2;
    EXPECT_EQ(lines[1], QStringLiteral("Bytes: %1").arg(80010 + listLength)); // the files and the list text
    EXPECT_EQ(lines[2], QStringLiteral("Ficheiros: 3"));
    // Stored as spelled on disk, whatever the case of the specifications.
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("dados\\123456789\\Ano2001\\Definitivo.IRS\t")));
    EXPECT_TRUE(lines[5].endsWith(QStringLiteral("=50000")));

    writeFile(QStringLiteral("base/DADOS/123456789/ANO2001/definitivo.irs"), "antigo");
    const CliResult restore = run({QStringLiteral("restore"), QStringLiteral("--mode"), QStringLiteral("all"),
                                   QStringLiteral("--full-path"), QStringLiteral("copia/COPSEG1.001"), QStringLiteral("base")});
    ASSERT_EQ(restore.exitCode, 0) << restore.err.toStdString();
    EXPECT_EQ(readFile(QStringLiteral("base/DADOS/123456789/ANO2001/definitivo.irs")),
              readFile(QStringLiteral("dados/123456789/Ano2001/Definitivo.IRS")));
    // Existing folders and files of another case are written into; new ones take the stored names.
    EXPECT_EQ(readFile(QStringLiteral("base/DADOS/123456789/ANO2001/T.DAT")), readFile(QStringLiteral("dados/123456789/Ano2001/T.DAT")));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("base/DADOS/987654321/Ano2001/Definitivo.IRS"))));
    EXPECT_EQ(QDir(path(QStringLiteral("base/DADOS/123456789/ANO2001"))).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase),
              QStringList({QStringLiteral("definitivo.irs"), QStringLiteral("T.DAT")}));
}

TEST_F(CliTest, AMissingVolumeIsAnErrorInsteadOfAWait)
{
    writeFile(QStringLiteral("r.dat"), RandomBytes(60000, 2));
    ASSERT_EQ(run({QStringLiteral("backup"), QStringLiteral("--max-size"), QStringLiteral("20000"), QStringLiteral("a.001"),
                   QStringLiteral("r.dat")})
                  .exitCode,
              0);
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("a.002"))));
    const CliResult restore = run({QStringLiteral("restore"), QStringLiteral("a.001"), QStringLiteral("dest")});
    EXPECT_NE(restore.exitCode, 0);
    EXPECT_TRUE(restore.err.contains(QStringLiteral("Impossivel ler arquivo"))) << restore.err.toStdString();
    EXPECT_TRUE(restore.err.contains(QStringLiteral("a.002"))) << restore.err.toStdString();
}

// A FIFO would block the open, a device read endlessly or as an empty archive: only regular files are archives.
TEST_F(CliTest, AnArchiveThatIsNoRegularFileIsRefusedAtOnce)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("fifo.001"))).constData(), 0600), 0);
    for (const QString &archive : {path(QStringLiteral("fifo.001")), QStringLiteral("/dev/zero")}) {
        for (const QStringList &args : {QStringList{QStringLiteral("list"), archive},
                                        QStringList{QStringLiteral("restore"), archive, QStringLiteral("dest")}}) {
            const CliResult r = run(args, 10000);
            EXPECT_EQ(r.exitCode, 1) << args.join(QLatin1Char(' ')).toStdString();
            EXPECT_TRUE(r.err.contains(QStringLiteral("Impossivel ler arquivo: ") + archive)) << r.err.toStdString();
        }
    }
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("dest"))));
}

struct CliErrorCase {
    const char *label;
    QStringList args;
    QByteArray archive; // written as bad.001 first when not empty
    int exitCode;
    const char *stderrText;
};

void PrintTo(const CliErrorCase &c, std::ostream *os) { *os << c.label; }

class CliErrors : public CliTest, public ::testing::WithParamInterface<CliErrorCase> {};

TEST_P(CliErrors, ExitNonZeroWithTheErrorText)
{
    const CliErrorCase &c = GetParam();
    writeFile(QStringLiteral("a.irs"), "a");
    if (!c.archive.isEmpty())
        writeArchive(QStringLiteral("bad.001"), c.archive);
    const CliResult r = run(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.stderrText))) << r.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliErrors,
    ::testing::Values(
        CliErrorCase{"volume too small", {"backup", "--max-size", "16000", "x.001", "a.irs"}, {}, 1,
                     "Tamanho máximo de volume demasiado pequeno"},
        CliErrorCase{"archive folder missing", {"backup", "nao/existe/x.001", "a.irs"}, {}, 1, "Impossivel escrever arquivo"},
        CliErrorCase{"restore of a missing archive", {"restore", "nada.001", "dest"}, {}, 1, "Impossivel ler arquivo"},
        CliErrorCase{"list of a missing archive", {"list", "nada.001"}, {}, 1, "Impossivel ler arquivo"},
        CliErrorCase{"restore of garbage", {"restore", "bad.001", "dest"}, QByteArray(40, '\x7f'), 1, "Tipo de arquivo invalido"},
        CliErrorCase{"list of garbage", {"list", "bad.001"}, QByteArray(40, '\x7f'), 1, "Tipo de arquivo invalido"},
        CliErrorCase{"unsafe name",
                     {"restore", "--full-path", "bad.001", "dest"},
                     ArchiveBuilder().header("", 0, 1).entry("..\\x.irs", 0).segment().end().end().bytes(),
                     1,
                     "Nome de ficheiro inválido no arquivo: ..\\x.irs"},
        CliErrorCase{"unknown level", {"backup", "--level", "fast", "x.001", "a.irs"}, {}, 2, "nível de compressão desconhecido"},
        CliErrorCase{"unknown mode", {"restore", "--mode", "some", "x.001", "dest"}, {}, 2, "modo desconhecido"},
        CliErrorCase{"no specification", {"backup", "x.001"}, {}, 2, "backup pede"}),
    [](const ::testing::TestParamInfo<CliErrorCase> &info) {
        std::string name = info.param.label;
        for (char &ch : name)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

} // namespace
