#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The commands of tavessa-cli. Each command file registers itself with a static CommandRegistration;
// a command gets the arguments after its name and returns the exit status (output on stdout, errors on stderr).
using CommandFunction = std::function<int(const QStringList &args)>;

struct CommandRegistration {
    CommandRegistration(const char *name, const char *usage, CommandFunction run);
};

namespace tav {
class DataModule;
}

// Helpers shared by the commands.
// Opens the data directory dir with its tables checked as at start-up (the forced rebuild when the check
// fails, or straight away with rebuild); false, with the reason on stderr, when it cannot.
bool OpenDataDirectory(tav::DataModule &data, const QString &dir, bool rebuild = false);
void PrintOut(const QString &text);   // UTF-8 line to stdout
void PrintError(const QString &text); // UTF-8 line to stderr
