#include "Commands.h"

#include "app/MessageService.h"
#include "app/Version.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <map>
#include <memory>

namespace {

struct Command {
    QString usage;
    CommandFunction run;
};

std::map<QString, Command> &registry()
{
    static std::map<QString, Command> commands;
    return commands;
}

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

void printUsage()
{
    PrintError(QStringLiteral("usage: tavessa-cli --version"));
    for (const auto &c : registry())
        PrintError(QStringLiteral("       tavessa-cli ") + c.second.usage);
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
    return 1;
}

} // namespace

CommandRegistration::CommandRegistration(const char *name, const char *usage, CommandFunction run)
{
    registry()[QString::fromUtf8(name)] = Command{QString::fromUtf8(usage), std::move(run)};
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
        paints = paints || std::strcmp(argv[i], "--pdf") == 0;
    if (paints && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> application;
    if (paints)
        application = std::make_unique<QGuiApplication>(argc, argv);
    else
        application = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication &app = *application;
    QLocale::setDefault(QLocale::c());
    ConsoleMessages messages;
    tav::MessageServiceGuard guard(&messages);

    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        printUsage();
        return 2;
    }
    const QString name = args.takeFirst();
    if (name == QLatin1String("--version")) {
        PrintOut(QStringLiteral("tavessa-cli ") + tav::FileVersion());
        return checkedStandardOutput(name, 0);
    }
    auto it = registry().find(name);
    if (it == registry().end()) {
        PrintError(QStringLiteral("tavessa-cli: unknown command '%1'").arg(name));
        printUsage();
        return 2;
    }
    try {
        return checkedStandardOutput(name, it->second.run(args));
    } catch (const std::bad_alloc &) {
        PrintError(QStringLiteral("tavessa-cli %1: memória insuficiente para terminar o comando").arg(name));
    } catch (const std::exception &e) {
        PrintError(QStringLiteral("tavessa-cli %1: %2").arg(name, QString::fromUtf8(e.what())));
    }
    return 1;
}
