#include "CasePath.h"

#include <QDir>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace tav {

QString WithTrailingSeparator(const QString &dir)
{
    QString d = QDir::fromNativeSeparators(dir);
    while (d.size() > 1 && d.endsWith(QLatin1Char('/')))
        d.chop(1);
    return d.endsWith(QLatin1Char('/')) ? d : d + QLatin1Char('/');
}

QString FindEntryNoCase(const QString &dir, const QString &name)
{
    if (name.isEmpty())
        return QString();
    const QString base = WithTrailingSeparator(dir);
    if (QFileInfo::exists(base + name))
        return name;
    // A name without letters (a taxpayer number) has no other spelling: the folder, which may hold
    // thousands of households, need not be read.
    if (std::none_of(name.cbegin(), name.cend(), [](QChar c) { return c.toLower() != c || c.toUpper() != c; }))
        return QString();
    // The folder's names as they stand, without the file status QDir gathers for each of them.
    DIR *folder = ::opendir(QFile::encodeName(base).constData());
    if (!folder)
        return QString();
    QString found;
    while (const dirent *entry = ::readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        const QString e = QFile::decodeName(entry->d_name);
        if (e.compare(name, Qt::CaseInsensitive) == 0) {
            found = e;
            break;
        }
    }
    ::closedir(folder);
    return found;
}

QString ResolvePathNoCase(const QString &dir, const QString &relative)
{
    QString path = WithTrailingSeparator(dir);
    path.chop(1);
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = rel.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    bool exists = true;
    for (const QString &part : parts) {
        QString actual;
        if (exists) {
            actual = FindEntryNoCase(path.isEmpty() ? QStringLiteral("/") : path, part);
            if (actual.isEmpty())
                exists = false;
        }
        path += QLatin1Char('/') + (actual.isEmpty() ? part : actual);
    }
    return path;
}

QStringList ListFilesNoCase(const QString &dir, const QString &mask)
{
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(mask, QRegularExpression::UnanchoredWildcardConversion)
                                    .prepend(QLatin1Char('^')).append(QLatin1Char('$')),
                                QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    const QStringList entries = QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name); // no pipes or devices
    for (const QString &e : entries)
        if (re.match(e).hasMatch())
            out << e;
    return out;
}

} // namespace tav
