#include "ArchiveNames.h"

#include <QDir>
#include <QStringList>

namespace tav {

QString VolumeName(const QString &volume1, int volume)
{
    const int slash = std::max(volume1.lastIndexOf(QLatin1Char('/')), volume1.lastIndexOf(QLatin1Char('\\')));
    const int dot = volume1.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > slash ? volume1.left(dot) : volume1;
    return stem + QLatin1Char('.') + QString::number(volume).rightJustified(3, QLatin1Char('0'));
}

QString StoredNameFromLocal(const QString &localPath)
{
    QString name = localPath;
    name.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return name;
}

QString RestoreRelativePath(const QString &storedName, bool fullPath)
{
    if (storedName.contains(QChar(0)))
        return QString();
    QString name = storedName;
    // A drive prefix means nothing under the destination folder.
    if (name.size() >= 2 && name[1] == QLatin1Char(':') && name[0].isLetter())
        name = name.mid(2);
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = name.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    if (parts.isEmpty() || parts.last().isEmpty() || parts.last() == QLatin1String(".")
        || parts.last() == QLatin1String(".."))
        return QString();
    if (!fullPath)
        return parts.last();
    QStringList kept;
    for (const QString &part : parts) {
        if (part == QLatin1String(".."))
            return QString();
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        kept << part;
    }
    return kept.join(QLatin1Char('/'));
}

} // namespace tav
