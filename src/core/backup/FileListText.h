#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tav {

// The text of the archive's file list entry: one line per stored file, "name<TAB>date=size", each line ending
// in CR LF, Windows-1252 encoded. The date is the packed MS-DOS date and time as a signed decimal number.
struct FileListLine {
    QString name;
    qint32 dosDateTime = 0;
    qint64 size = 0;

    QString text() const;
    // False when line does not have the form above.
    static bool parse(const QString &line, FileListLine *out);
};

class FileListText {
public:
    void append(const FileListLine &line) { text_ += line.text() + QStringLiteral("\r\n"); }
    QByteArray encoded() const;
    // The lines of a stored list text (line breaks removed).
    static QStringList lines(const QByteArray &encoded);

private:
    QString text_;
};

} // namespace tav
