// The backup, restore and list commands: thin wrappers over the backup archive component.
#include "Commands.h"

#include "backup/ArchiveNames.h"
#include "backup/BackupFile.h"
#include "document/CasePath.h"

#include <QFileInfo>
#include <map>

namespace {

const QString MissingArchiveText = QStringLiteral("Impossivel ler arquivo");

// Collects the component's error and prints it once, with the file it concerns.
struct ErrorSink {
    QString text;
    QString detail;

    void attach(tav::TBackupFile &backup)
    {
        backup.OnError = [this, &backup](int, const QString &errorText) {
            text = errorText;
            detail = backup.ErrorDetail();
        };
    }
    void set(const QString &t, const QString &d) { text = t; detail = d; }
    int print() const
    {
        PrintError(detail.isEmpty() ? text : text + QStringLiteral(": ") + detail);
        return 1;
    }
};


// The tool does not wait for disks: every volume must already lie beside the first one.
void lookForVolumesBeside(tav::TBackupFile &backup, const QString &archive, ErrorSink &errors)
{
    backup.OnNeedDisk = [archive, &errors](quint16 volume, bool &proceed) {
        const QString wanted = tav::VolumeName(archive, volume);
        const QFileInfo info(wanted);
        if (info.exists() || !tav::FindEntryNoCase(info.path(), info.fileName()).isEmpty())
            return;
        proceed = false;
        errors.set(MissingArchiveText, wanted);
    };
}

bool parseLevel(const QString &text, tav::TCompressionLevel *level)
{
    static const std::map<QString, tav::TCompressionLevel> levels = {
        {QStringLiteral("fastest"), tav::clFastest}, {QStringLiteral("none"), tav::clNone},
        {QStringLiteral("default"), tav::clDefault}, {QStringLiteral("max"), tav::clMax}};
    const auto it = levels.find(text);
    if (it == levels.end())
        return false;
    *level = it->second;
    return true;
}

bool parseMode(const QString &text, tav::TRestoreMode *mode)
{
    static const std::map<QString, tav::TRestoreMode> modes = {
        {QStringLiteral("all"), tav::rmAll},
        {QStringLiteral("no-overwrite"), tav::rmNoOverwrite},
        {QStringLiteral("newer"), tav::rmNewer},
        {QStringLiteral("existing"), tav::rmExisting},
        {QStringLiteral("existing-newer"), tav::rmExistingNewer}};
    const auto it = modes.find(text);
    if (it == modes.end())
        return false;
    *mode = it->second;
    return true;
}

int runBackup(const QCommandLineParser &parser)
{
    const QString command = QStringLiteral("backup");
    tav::TBackupFile backup;
    backup.BackupTitle = parser.value(QStringLiteral("title"));
    if (parser.isSet(QStringLiteral("level")) && !parseLevel(parser.value(QStringLiteral("level")), &backup.CompressionLevel))
        return UsageError(command, QStringLiteral("nível de compressão desconhecido '%1'").arg(parser.value(QStringLiteral("level"))));
    if (parser.isSet(QStringLiteral("max-size"))) {
        bool ok = false;
        backup.MaxSize = parser.value(QStringLiteral("max-size")).toLongLong(&ok);
        if (!ok || backup.MaxSize < 0)
            return UsageError(command, QStringLiteral("tamanho inválido '%1'").arg(parser.value(QStringLiteral("max-size"))));
    }
    backup.SaveFileID = parser.isSet(QStringLiteral("file-list"));
    QStringList positional = parser.positionalArguments();
    if (positional.size() < 2)
        return UsageError(command, QStringLiteral("backup pede o arquivo e pelo menos uma especificação de ficheiros"));
    const QString archive = positional.takeFirst();

    ErrorSink errors;
    errors.attach(backup);
    backup.OnNeedDisk = [](quint16, bool &) {}; // the next volume goes beside the previous one
    if (!backup.Backup(positional, archive))
        return errors.print();
    PrintOut(QStringLiteral("Ficheiros: %1").arg(backup.FileCount()));
    PrintOut(QStringLiteral("Bytes: %1").arg(backup.TotalBytes()));
    PrintOut(QStringLiteral("Volumes: %1").arg(backup.CurrentVolume()));
    return 0;
}

int runRestore(const QCommandLineParser &parser)
{
    const QString command = QStringLiteral("restore");
    tav::TBackupFile backup;
    if (parser.isSet(QStringLiteral("mode")) && !parseMode(parser.value(QStringLiteral("mode")), &backup.RestoreMode))
        return UsageError(command, QStringLiteral("modo desconhecido '%1'").arg(parser.value(QStringLiteral("mode"))));
    backup.RestoreFullPath = parser.isSet(QStringLiteral("full-path"));
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 2)
        return UsageError(command, QStringLiteral("restore pede o arquivo e a pasta de destino"));
    const QString archive = positional[0];
    ErrorSink errors;
    if (!QFileInfo::exists(archive)) {
        errors.set(MissingArchiveText, archive);
        return errors.print();
    }
    errors.attach(backup);
    lookForVolumesBeside(backup, archive, errors);
    if (!backup.Restore(archive, positional[1]))
        return errors.print();
    PrintOut(QStringLiteral("Ficheiros: %1").arg(backup.FileCount()));
    return 0;
}

int runList(const QCommandLineParser &parser)
{
    const QStringList args = parser.positionalArguments();
    if (args.size() != 1)
        return UsageError(QStringLiteral("list"), QStringLiteral("list pede um só arquivo"));
    const QString archive = args[0];
    ErrorSink errors;
    if (!QFileInfo::exists(archive)) {
        errors.set(MissingArchiveText, archive);
        return errors.print();
    }
    tav::TBackupFile backup;
    errors.attach(backup);
    lookForVolumesBeside(backup, archive, errors);
    QStringList lines;
    const QString title = backup.Information(archive, &lines);
    if (!errors.text.isEmpty())
        return errors.print();
    PrintOut(QStringLiteral("Título: ") + title);
    PrintOut(QStringLiteral("Bytes: %1").arg(backup.TotalBytes()));
    PrintOut(QStringLiteral("Ficheiros: %1").arg(backup.FileCount()));
    for (const QString &line : lines)
        PrintOut(line);
    return 0;
}

CommandRegistration backupCommand(
    {QStringLiteral("backup"),
     QStringLiteral("Faz uma cópia de segurança dos ficheiros indicados para um arquivo; os volumes seguintes ficam ao lado do "
                    "primeiro."),
     {QStringLiteral("backup [--title TÍTULO] [--level fastest|none|default|max] [--max-size BYTES] [--file-list] ARQUIVO "
                     "ESPECIFICAÇÃO...")},
     {ValueOption(QStringLiteral("title"), QStringLiteral("O título do arquivo."), QStringLiteral("TÍTULO")),
      ValueOption(QStringLiteral("level"), QStringLiteral("A compressão: fastest, none, default ou max."), QStringLiteral("NÍVEL")),
      ValueOption(QStringLiteral("max-size"), QStringLiteral("O tamanho máximo de cada volume, em bytes (0 sem limite)."),
                  QStringLiteral("BYTES")),
      QCommandLineOption(QStringLiteral("file-list"), QStringLiteral("Guarda a lista dos ficheiros no arquivo."))},
     {{QStringLiteral("ARQUIVO"), QStringLiteral("O primeiro volume do arquivo (por exemplo copia.001).")},
      {QStringLiteral("ESPECIFICAÇÃO..."), QStringLiteral("Os ficheiros a guardar (podem ter * e ?).")}}},
    runBackup);
CommandRegistration restoreCommand(
    {QStringLiteral("restore"),
     QStringLiteral("Repõe os ficheiros de um arquivo de segurança numa pasta; todos os volumes têm de estar ao lado do primeiro."),
     {QStringLiteral("restore [--mode all|no-overwrite|newer|existing|existing-newer] [--full-path] ARQUIVO DESTINO")},
     {ValueOption(QStringLiteral("mode"),
                  QStringLiteral("Que ficheiros repor: all (todos), no-overwrite (só os que não existem), newer (os que não existem ou "
                                 "são mais antigos que os do arquivo), existing (só os que existem), existing-newer (os que existem e "
                                 "são mais antigos que os do arquivo)."),
                  QStringLiteral("MODO")),
      QCommandLineOption(QStringLiteral("full-path"), QStringLiteral("Repõe os ficheiros com as pastas guardadas no arquivo."))},
     {{QStringLiteral("ARQUIVO"), QStringLiteral("O primeiro volume do arquivo.")},
      {QStringLiteral("DESTINO"), QStringLiteral("A pasta de destino.")}}},
    runRestore);
CommandRegistration listCommand({QStringLiteral("list"),
                                 QStringLiteral("Mostra o título, o tamanho e os ficheiros de um arquivo de segurança."),
                                 {QStringLiteral("list ARQUIVO")},
                                 {},
                                 {{QStringLiteral("ARQUIVO"), QStringLiteral("O primeiro volume do arquivo.")}}},
                                runList);

} // namespace
