// The command-line tool's help, version and usage errors: every command answers --help on stdout with its usage
// lines and the exit codes, every mistake in the arguments exits with 2 and says what was wrong, in Portuguese.
#include "TestSupport.h"

#include "app/Version.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using tav::test::ProgramOutput;

ProgramOutput Cli(const QStringList &args) { return tav::test::RunProgram(QStringLiteral(TAVESSA_CLI_PATH), args); }

// The commands the general help lists under "Comandos:".
QStringList ListedCommands(const QString &help)
{
    QStringList commands;
    const int start = help.indexOf(QStringLiteral("\nComandos:\n"));
    if (start < 0)
        return commands;
    const QString section = help.mid(start + 11, help.indexOf(QStringLiteral("\n\n"), start + 1) - start - 11);
    const QRegularExpression name(QStringLiteral("^  ([a-z][a-z-]+)  "), QRegularExpression::MultilineOption);
    for (auto it = name.globalMatch(section); it.hasNext();)
        commands << it.next().captured(1);
    return commands;
}

TEST(CliUsage, GeneralHelpAndVersion)
{
    for (const QString &option : {QStringLiteral("--help"), QStringLiteral("-h")}) {
        const ProgramOutput o = Cli({option});
        EXPECT_EQ(o.exitCode, 0) << option.toStdString();
        EXPECT_TRUE(o.err.isEmpty()) << o.err.toStdString();
        const QString help = QString::fromUtf8(o.out);
        EXPECT_TRUE(help.startsWith(QStringLiteral("Utilização: tavessa-cli COMANDO"))) << help.toStdString();
        for (const char *line : {"  0  concluído", "  1  o trabalho falhou", "  2  erro de utilização"})
            EXPECT_TRUE(help.contains(QString::fromUtf8(line))) << line;
    }
    const ProgramOutput version = Cli({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(version.out), QStringLiteral("tavessa-cli ") + tav::FileVersion() + QLatin1Char('\n'));
}

TEST(CliUsage, EveryCommandHasItsHelp)
{
    const QStringList commands = ListedCommands(QString::fromUtf8(Cli({"--help"}).out));
    for (const char *known : {"backup", "calc", "compare", "import-exchange", "import-previous", "list", "map", "options", "print",
                              "restore", "tables"})
        EXPECT_TRUE(commands.contains(QLatin1String(known))) << known << " is not listed";
    for (const QString &command : commands) {
        const ProgramOutput o = Cli({command, "--help"});
        EXPECT_EQ(o.exitCode, 0) << command.toStdString();
        EXPECT_TRUE(o.err.isEmpty()) << command.toStdString() << o.err.toStdString();
        const QString help = QString::fromUtf8(o.out);
        EXPECT_TRUE(help.startsWith(QStringLiteral("Utilização: tavessa-cli ") + command + QLatin1Char(' '))) << help.toStdString();
        EXPECT_TRUE(help.contains(QStringLiteral("\nOpções:\n  -h, --help ")) && help.contains(QStringLiteral("\nCódigos de saída:\n")))
            << help.toStdString();
        EXPECT_FALSE(help.contains(QStringLiteral("Usage")) || help.contains(QStringLiteral("Options:"))) << help.toStdString();
    }
}

// Each mistake: exit 2, nothing on stdout, the reason and the usage lines (of the command, when there is one) on
// stderr, and no English.
TEST(CliUsage, MistakesExitWithTwoAndSayWhy)
{
    struct Case {
        QStringList args;
        const char *reason;
    } cases[] = {
        {{}, "Utilização: tavessa-cli COMANDO"},
        {{"frob"}, "tavessa-cli: comando desconhecido 'frob'"},
        {{"--frob"}, "tavessa-cli: Opção desconhecida 'frob'."},
        {{"calc", "--frob", "x.irs"}, "tavessa-cli calc: Opção desconhecida 'frob'."},
        {{"calc", "x.irs", "--pdf"}, "tavessa-cli calc: Falta o valor depois de '--pdf'."},
        {{"calc", "--pdf", "--detailed", "x.irs"}, "tavessa-cli calc: --pdf pede um só ficheiro"},
        {{"calc", "--json", "--trace", "x.irs"}, "tavessa-cli calc: --json e --trace não se combinam"},
        {{"list", "--help=x"}, "tavessa-cli list: A opção '--help' não leva valor."},
        {{"list"}, "tavessa-cli list: list pede um só arquivo"},
        {{"tables", "--data", ".", "--load", "Amortiza"}, "--load pede a tabela e um ficheiro CSV"},
        {{"print", "x.irs", "--pdf", "x.pdf"}, "tavessa-cli print: indique --page ou --all"},
        {{"print", "x.irs", "--page", "1", "--left", "muito", "--pdf", "x.pdf"}, "--left pede um número"},
        {{"map", "--data", "."}, "tavessa-cli map: faltam argumentos"},
        {{"import-previous", "a", "b", "--data", "."}, "indique uma só pasta"},
        {{"restore", "--mode", "sempre", "a.001", "d"}, "modo desconhecido 'sempre'"},
    };
    for (const Case &c : cases) {
        const ProgramOutput o = Cli(c.args);
        const QString err = QString::fromUtf8(o.err);
        const std::string label = c.args.join(' ').toStdString();
        EXPECT_EQ(o.exitCode, 2) << label;
        EXPECT_TRUE(o.out.isEmpty()) << label;
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.reason))) << label << "\n" << err.toStdString();
        const QString command = c.args.isEmpty() || c.args[0].startsWith(QLatin1Char('-')) || c.args[0] == QLatin1String("frob")
                                    ? QStringLiteral("COMANDO")
                                    : c.args[0];
        EXPECT_TRUE(err.contains(QStringLiteral("Utilização: tavessa-cli ") + command)) << label << "\n" << err.toStdString();
        EXPECT_FALSE(err.contains(QStringLiteral("usage"), Qt::CaseInsensitive) || err.contains(QStringLiteral("unknown"), Qt::CaseInsensitive))
            << label << "\n" << err.toStdString();
    }
}

} // namespace
