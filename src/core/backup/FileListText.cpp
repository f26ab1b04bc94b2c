#include "FileListText.h"

#include "document/IniFile.h"

namespace tav {

QString FileListLine::text() const
{
    return name + QLatin1Char('\t') + QString::number(dosDateTime) + QLatin1Char('=') + QString::number(size);
}

bool FileListLine::parse(const QString &line, FileListLine *out)
{
    const int tab = line.lastIndexOf(QLatin1Char('\t'));
    const int equals = line.indexOf(QLatin1Char('='), tab + 1);
    if (tab < 0 || equals < 0)
        return false;
    bool dateOk = false;
    bool sizeOk = false;
    FileListLine parsed;
    parsed.name = line.left(tab);
    parsed.dosDateTime = line.mid(tab + 1, equals - tab - 1).toInt(&dateOk);
    parsed.size = line.mid(equals + 1).toLongLong(&sizeOk);
    if (!dateOk || !sizeOk)
        return false;
    *out = parsed;
    return true;
}

QByteArray FileListText::encoded() const { return EncodeWindows1252(text_); }

QStringList FileListText::lines(const QByteArray &encoded)
{
    QString text = DecodeWindows1252(encoded);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList result = text.split(QLatin1Char('\n'));
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

} // namespace tav
