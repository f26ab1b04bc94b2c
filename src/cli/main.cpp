#include "Commands.h"

#include "app/MessageService.h"
#include "app/Version.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QTranslator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <new>

namespace {

struct Command {
    CommandSpec spec;
    CommandFunction run;
};

std::map<QString, Command> &registry()
{
    static std::map<QString, Command> commands;
    return commands;
}

const QString Program = QStringLiteral("tavessa-cli");
const QString UsageLead = QStringLiteral("Utilização: ");

const char *const ExitCodesHelp = "Códigos de saída:\n"
                                  "  0  concluído\n"
                                  "  1  o trabalho falhou (ficheiro ilegível, cálculo impossível, erro de escrita, ...)\n"
                                  "  2  erro de utilização (comando, opção ou argumento inválido)\n";

// The parser's own texts (headings of the help, its error messages) in the language of every other text.
class ParserTexts : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        static const std::map<QByteArray, const char *> texts = {
            {"Usage: %1", "Utilização: %1"},
            {"[options]", "[opções]"},
            {"Options:", "Opções:"},
            {"Arguments:", "Argumentos:"},
            {"Unknown option '%1'.", "Opção desconhecida '%1'."},
            {"Unknown options: %1.", "Opções desconhecidas: %1."},
            {"Missing value after '%1'.", "Falta o valor depois de '%1'."},
            {"Unexpected value after '%1'.", "A opção '%1' não leva valor."},
        };
        if (std::strcmp(context, "QCommandLineParser") != 0)
            return QString();
        const auto it = texts.find(QByteArray(sourceText));
        return it == texts.end() ? QString() : QString::fromUtf8(it->second);
    }
};

// Message boxes of the core print to stderr and take their default answer: the tool never waits.
class ConsoleMessages : public tav::MessageService {
public:
    tav::MessageButton show(const tav::MessageRequest &request) override
    {
        QString text = request.text;
        text.replace(QLatin1Char('\r'), QString());
        PrintError(text.trimmed());
        if (request.buttons & int(tav::MessageButton::Ok))
            return tav::MessageButton::Ok;
        return tav::MessageButton::No;
    }
};

// Breaks text into lines of at most 79 columns, every line after the first indented by indent.
QString wrapped(const QString &text, int indent, int firstColumn = 0)
{
    QString out;
    int column = firstColumn;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (column > indent && column + 1 + word.size() > 79) {
            out += QLatin1Char('\n') + QString(indent, QLatin1Char(' '));
            column = indent;
        } else if (column > indent || (column == indent && !out.isEmpty() && !out.endsWith(QLatin1Char(' ')))) {
            out += QLatin1Char(' ');
            ++column;
        }
        out += word;
        column += int(word.size());
    }
    return out;
}

QCommandLineOption helpOption() { return QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Mostra esta ajuda.")); }

QString usageLines(const QStringList &synopsis)
{
    QString text;
    // A line that starts with a blank continues the line above it.
    const QString indent(UsageLead.size(), QLatin1Char(' '));
    for (int i = 0; i < synopsis.size(); ++i) {
        const bool continued = synopsis[i].startsWith(QLatin1Char(' '));
        text += (i == 0 ? UsageLead : indent) + (continued ? QString(Program.size(), QLatin1Char(' ')) : Program + QLatin1Char(' '))
                + synopsis[i].trimmed().prepend(continued ? QStringLiteral("  ") : QString()) + QLatin1Char('\n');
    }
    return text;
}

QStringList generalSynopsis()
{
    return {QStringLiteral("COMANDO [opções] [argumentos]"), QStringLiteral("COMANDO --help"), QStringLiteral("--help | --version")};
}

void printBriefUsage()
{
    QString text = usageLines(generalSynopsis());
    text += QStringLiteral("Comandos: ");
    QStringList names;
    for (const auto &c : registry())
        names << c.first;
    text += names.join(QStringLiteral(", ")) + QStringLiteral("\nMais informação: tavessa-cli --help");
    PrintError(text);
}

QString generalHelp()
{
    QString text = usageLines(generalSynopsis());
    text += QLatin1Char('\n')
            + wrapped(QStringLiteral("Trata as declarações Modelo 3 do IRS de 2001 sem janelas: verifica as tabelas, calcula, compara e "
                                     "imprime declarações, faz e repõe cópias de segurança e importa os dados do ano anterior."),
                      0)
            + QStringLiteral("\n\nComandos:\n");
    int width = 0;
    for (const auto &c : registry())
        width = std::max(width, int(c.first.size()));
    for (const auto &c : registry())
        text += QStringLiteral("  ") + c.first.leftJustified(width + 2) + wrapped(c.second.spec.description, width + 4, width + 4)
                + QLatin1Char('\n');
    text += QStringLiteral("\nOpções:\n"
                           "  -h, --help     Mostra esta ajuda.\n"
                           "  -v, --version  Mostra a versão do programa.\n\n");
    text += QString::fromUtf8(ExitCodesHelp);
    text += QStringLiteral("\nA ajuda de cada comando: tavessa-cli COMANDO --help");
    return text;
}

// The help of one command: its usage lines and description, then the options and arguments as the parser
// lays them out.
QString commandHelp(const CommandSpec &spec, const QCommandLineParser &parser)
{
    QString text = usageLines(spec.synopsis) + QLatin1Char('\n') + wrapped(spec.description, 0) + QLatin1Char('\n');
    const QString parsed = parser.helpText();
    const int options = parsed.indexOf(QStringLiteral("\nOpções:\n"));
    if (options >= 0)
        text += parsed.mid(options);
    return text + QLatin1Char('\n') + QString::fromUtf8(ExitCodesHelp).trimmed();
}

// What a command printed must have reached standard output whole (a full disk, a closed pipe): otherwise the
// command failed, whatever it returned.
int checkedStandardOutput(const QString &command, int status)
{
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int err = errno;
    if (flushed && !std::ferror(stdout))
        return status;
    // An earlier buffered write may have failed; its reason is then no longer known.
    PrintError(QStringLiteral("tavessa-cli %1: erro ao escrever na saída padrão").arg(command)
               + (flushed ? QString() : QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err))));
    return ExitFailed;
}

int runCommand(const Command &command, const QStringList &args)
{
    const CommandSpec &spec = command.spec;
    QCommandLineParser parser;
    const QCommandLineOption help = helpOption();
    parser.addOption(help);
    parser.addOptions(spec.options);
    for (const CommandArgument &a : spec.arguments)
        parser.addPositionalArgument(a.name, a.description);
    if (!parser.parse(QStringList{Program + QLatin1Char(' ') + spec.name} + args))
        return UsageError(spec.name, parser.errorText());
    if (parser.isSet(help)) {
        PrintOut(commandHelp(spec, parser));
        return ExitDone;
    }
    return command.run(parser);
}

} // namespace

CommandRegistration::CommandRegistration(CommandSpec spec, CommandFunction run)
{
    const QString name = spec.name;
    registry()[name] = Command{std::move(spec), std::move(run)};
}

int UsageError(const QString &command, const QString &why)
{
    QString text;
    if (!why.isEmpty())
        text = QStringLiteral("tavessa-cli %1: %2\n").arg(command, why);
    const auto it = registry().find(command);
    if (it != registry().end())
        text += usageLines(it->second.spec.synopsis);
    text += QStringLiteral("Mais informação: tavessa-cli %1 --help").arg(command);
    PrintError(text);
    return ExitUsage;
}

QCommandLineOption ValueOption(const QString &name, const QString &description, const QString &valueName)
{
    return QCommandLineOption(name, description, valueName);
}

void PrintOut(const QString &text)
{
    const QByteArray b = text.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
    std::fputc('\n', stdout);
}

void PrintError(const QString &text)
{
    const QByteArray b = text.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
    std::fputc('\n', stderr);
}

int main(int argc, char **argv)
{
    // Painting a report needs fonts, hence a GUI application; without a display it draws offscreen.
    bool paints = false;
    for (int i = 1; i < argc; ++i)
        paints = paints || std::strcmp(argv[i], "--pdf") == 0 || std::strncmp(argv[i], "--pdf=", 6) == 0;
    if (paints && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> application;
    if (paints)
        application = std::make_unique<QGuiApplication>(argc, argv);
    else
        application = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication &app = *application;
    QLocale::setDefault(QLocale::c());
    ParserTexts parserTexts;
    QCoreApplication::installTranslator(&parserTexts);
    ConsoleMessages messages;
    tav::MessageServiceGuard guard(&messages);

    // The tool's own options come before the command; everything after the command's name is the command's.
    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help = helpOption();
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("Mostra a versão do programa."));
    parser.addOption(help);
    parser.addOption(version);
    if (!parser.parse(app.arguments())) {
        PrintError(QStringLiteral("tavessa-cli: ") + parser.errorText());
        printBriefUsage();
        return ExitUsage;
    }
    if (parser.isSet(help)) {
        PrintOut(generalHelp());
        return checkedStandardOutput(QStringLiteral("--help"), ExitDone);
    }
    if (parser.isSet(version)) {
        PrintOut(Program + QLatin1Char(' ') + tav::FileVersion());
        return checkedStandardOutput(QStringLiteral("--version"), ExitDone);
    }
    QStringList args = parser.positionalArguments();
    if (args.isEmpty()) {
        printBriefUsage();
        return ExitUsage;
    }
    const QString name = args.takeFirst();
    const auto it = registry().find(name);
    if (it == registry().end()) {
        PrintError(QStringLiteral("tavessa-cli: comando desconhecido '%1'").arg(name));
        printBriefUsage();
        return ExitUsage;
    }
    try {
        return checkedStandardOutput(name, runCommand(it->second, args));
    } catch (const std::bad_alloc &) {
        PrintError(QStringLiteral("tavessa-cli %1: memória insuficiente para terminar o comando").arg(name));
    } catch (const std::exception &e) {
        PrintError(QStringLiteral("tavessa-cli %1: %2").arg(name, QString::fromUtf8(e.what())));
    }
    return ExitFailed;
}
