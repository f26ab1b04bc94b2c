#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The commands of tavessa-cli. Each command file registers itself with a static CommandRegistration: its name,
// its usage lines and options, and what it runs once its arguments were parsed. A command returns the exit
// status (ExitDone, ExitFailed, ExitUsage); output goes to stdout, errors to stderr.
enum ExitStatus { ExitDone = 0, ExitFailed = 1, ExitUsage = 2 };

struct CommandArgument {
    QString name;        // as the help lists it ("DOCUMENTO")
    QString description; // Portuguese
};

struct CommandSpec {
    QString name;
    QString description;                 // one sentence, Portuguese
    QStringList synopsis;                // usage lines without "tavessa-cli "
    QList<QCommandLineOption> options;   // --help is added to every command
    QList<CommandArgument> arguments;    // the positional arguments, for the help only
};

using CommandFunction = std::function<int(const QCommandLineParser &parser)>;

struct CommandRegistration {
    CommandRegistration(CommandSpec spec, CommandFunction run);
};

namespace tav {
class DataModule;
}

// Helpers shared by the commands.
// Prints "tavessa-cli COMMAND: why" and the command's usage lines on stderr; returns ExitUsage.
int UsageError(const QString &command, const QString &why = QString());
// An option that takes a value, named by its long name.
QCommandLineOption ValueOption(const QString &name, const QString &description, const QString &valueName);
// Opens the data directory dir with its tables checked as at start-up (the forced rebuild when the check
// fails, or straight away with rebuild); false, with the reason on stderr, when it cannot.
bool OpenDataDirectory(tav::DataModule &data, const QString &dir, bool rebuild = false);
void PrintOut(const QString &text);   // UTF-8 line to stdout
void PrintError(const QString &text); // UTF-8 line to stderr
