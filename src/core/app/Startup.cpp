#include "Startup.h"

#include "document/CasePath.h"
#include "MessageService.h"
#include "Settings.h"
#include "Version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace tav {

MigrationOutcome MigrateFromFamily(Settings &settings)
{
    const QString marker = settings.readMachine(QStringLiteral("Pelinor"));
    if (marker == QLatin1String("1"))
        return MigrationOutcome::Skipped;
    if (!marker.isEmpty() && marker != QLatin1String("0"))
        return MigrationOutcome::Skipped;
    if (!settings.familyKeyExists()) {
        settings.writeMachine(QStringLiteral("Pelinor"), QStringLiteral("0"));
        return MigrationOutcome::FamilyMissing;
    }
    MigrationOutcome outcome = MigrationOutcome::FamilyFound;
    if (marker.isEmpty()) {
        for (const char *name : {"BaseDir", "DomFiscal", "NifTOC", "ImportPath"}) {
            const QString n = QString::fromLatin1(name);
            settings.writeMachine(n, settings.readFamily(n));
        }
        outcome = MigrationOutcome::FamilyFoundAndCopied;
    }
    settings.writeMachine(QStringLiteral("Pelinor"), QStringLiteral("1"));
    return outcome;
}

bool FamilyImportEnabled(const Settings &settings) { return settings.readMachine(QStringLiteral("Pelinor")) == QLatin1String("1"); }

QString ScreenTooSmallMessage(int width, int height)
{
    if (height >= 600 && width >= 800)
        return QString();
    return QStringLiteral("Esta aplicação necessita de uma resolução mínima de 800x600.\r\nA resolução actual é de ")
        + QString::asprintf("%dx%d. ", width, height) + QStringLiteral("A aplicação será terminada.");
}

VersionRelation CompareVersions(const QString &stored, const QString &program)
{
    const qint64 s = VersionNumber(stored), p = VersionNumber(program);
    if (p < s)
        return VersionRelation::ProgramOlder;
    if (s < p)
        return VersionRelation::ProgramNewer;
    return VersionRelation::Equal;
}

QString OlderProgramWarning(const QString &program, const QString &stored)
{
    return QStringLiteral("ATENÇÃO !\nEsta versão (") + program + QStringLiteral(") do Tavessa é anterior à versão ") + stored
        + QStringLiteral("\n") + QStringLiteral("que já esteve instalada neste computador.") + QStringLiteral("\n")
        + QStringLiteral("Podem ocorrer erros pois os ficheiros estão numa versão mais recente !") + QStringLiteral("\n\n")
        + QStringLiteral("                 Deseja continuar (por sua conta e risco) ?");
}

bool CheckVersion(Settings &settings, const QString &programVersion)
{
    const QString stored = settings.readMachine(QStringLiteral("Versao"));
    switch (CompareVersions(stored, programVersion)) {
    case VersionRelation::ProgramOlder:
        return AskKind(OlderProgramWarning(programVersion, stored), MessageKind::Warning) == MessageButton::Yes;
    case VersionRelation::ProgramNewer:
        settings.writeMachine(QStringLiteral("Versao"), programVersion);
        return true;
    case VersionRelation::Equal:
        return true;
    }
    return true;
}

namespace {

bool directoryWritable(const QString &dir)
{
    if (!QFileInfo(dir).isDir())
        return false;
    QTemporaryFile probe(WithTrailingSeparator(dir) + QStringLiteral("probe-XXXXXX"));
    return probe.open();
}

} // namespace

QString ChooseDataDirectory(Settings &settings, const QString &programDir, const QString &userDataDir)
{
    // The program directory is the default home of the data; an installed program cannot write there,
    // so its users get their own folder instead.
    auto fallback = [&]() {
        if (directoryWritable(programDir))
            return WithTrailingSeparator(programDir);
        QDir().mkpath(userDataDir);
        return WithTrailingSeparator(userDataDir);
    };
    const QString stored = settings.readMachine(QStringLiteral("BaseDir"));
    QString chosen;
    if (stored.isEmpty()) {
        chosen = fallback();
    } else if (!QFileInfo(QDir::fromNativeSeparators(stored)).isDir()) {
        Tell(QStringLiteral("\rImpossível aceder a ") + stored + QStringLiteral("\r\n") + QStringLiteral("Verifique o caminho para os dados."),
             MessageKind::Error);
        chosen = fallback();
    } else {
        return WithTrailingSeparator(stored);
    }
    settings.writeMachine(QStringLiteral("BaseDir"), QDir::toNativeSeparators(chosen));
    return chosen;
}

QString ProgramDirectory()
{
    return WithTrailingSeparator(QCoreApplication::applicationDirPath());
}

QString InstalledFilesDirectory()
{
    const QString dir = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tavessa"));
    return QFileInfo(dir).isDir() ? WithTrailingSeparator(dir) : QString();
}

QString DefaultDataHome()
{
    return InstalledFilesDirectory().isEmpty() ? ProgramDirectory() : QString();
}

QString FindProgramFile(const QString &name)
{
    for (const QString &dir : {ProgramDirectory(), InstalledFilesDirectory()}) {
        if (dir.isEmpty())
            continue;
        const QString entry = FindEntryNoCase(dir, name);
        if (!entry.isEmpty())
            return dir + entry;
    }
    return QString();
}

QString UserDataDirectory()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return WithTrailingSeparator(base + QStringLiteral("/Norvelta/") + InternalName());
}

} // namespace tav
