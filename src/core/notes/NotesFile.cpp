#include "NotesFile.h"

#include "RichText.h"
#include "document/CasePath.h"
#include "document/IniFile.h"
#include "document/SafeFile.h"

#include <QDir>
#include <QTextDocument>

namespace tav {

QString NotesFilePath(const QString &dataDir, const QString &nif)
{
    return ResolvePathNoCase(dataDir, nif + QStringLiteral("/Observa.IRS"));
}

namespace {

QString notesTooLargeText()
{
    return QStringLiteral("as observações são demasiado grandes (máximo de %1 MB).").arg(MaxNotesBytes / (1024 * 1024));
}

} // namespace

NotesLoad LoadNotesFile(const QString &path, QTextDocument &document)
{
    NotesLoad load;
    document.clear();
    QByteArray bytes;
    QString error;
    switch (ReadRegularFile(path, MaxNotesBytes, notesTooLargeText(), &bytes, &error)) {
    case DocumentRead::Missing:
        return load;
    case DocumentRead::Ok:
        break;
    default:
        load.message = QStringLiteral("\rNão foi possível abrir as observações:\r") + error;
        return load;
    }
    load.read = true;
    const RtfReadResult result = ReadRichText(bytes, document);
    if (!result.ok())
        load.message = QStringLiteral("\rO ficheiro ") + QDir::toNativeSeparators(path) + QStringLiteral(" está danificado.\r")
            + RichTextProblemText(result.problem) + QStringLiteral("\rFoi aberto até onde foi possível lê-lo.");
    document.setModified(false);
    return load;
}

bool SaveNotesFile(const QString &path, const QTextDocument &document, QString *message)
{
    SafeFile file(path);
    const QByteArray bytes = WriteRichText(document);
    if (bytes.size() > MaxNotesBytes) {
        // Notes that could not be opened again are not written.
        if (message)
            *message = QStringLiteral("\rNão foi possível guardar as observações:\r") + notesTooLargeText();
        return false;
    }
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (message)
        *message = QStringLiteral("\rNão foi possível guardar as observações:\r") + file.errorText();
    file.discard();
    return false;
}

} // namespace tav
