#pragma once

#include <QString>

class QTextDocument;

namespace tav {

// The largest notes file read, and so the largest written.
constexpr qint64 MaxNotesBytes = 32 * 1024 * 1024;

// "Observa.IRS" in the taxpayer-number folder of the household (the existing spelling kept).
QString NotesFilePath(const QString &dataDir, const QString &nif);

// Reads a notes file into document. A missing file gives an empty document and no message; a damaged one
// gives what could be read and the message that says so; an unreadable one an empty document and its message.
struct NotesLoad {
    bool read = false; // the file existed and something of it was read
    QString message;   // empty when there is nothing to tell
};
NotesLoad LoadNotesFile(const QString &path, QTextDocument &document);

// Writes document as rich text over path through the safe writer; false with the message when it failed.
bool SaveNotesFile(const QString &path, const QTextDocument &document, QString *message);

} // namespace tav
