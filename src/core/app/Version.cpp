#include "Version.h"

#include <QStringList>

#ifndef TAVESSA_FILE_VERSION
#error "the build sets TAVESSA_FILE_VERSION"
#endif

namespace tav {

QString FileVersion() { return QStringLiteral(TAVESSA_FILE_VERSION); }

QString InternalName() { return QStringLiteral("Tavessa"); }

qint64 VersionNumber(const QString &text)
{
    QString digits = text;
    digits.remove(QLatin1Char('.'));
    if (digits.isEmpty())
        return 0;
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    bool ok = false;
    const qint64 v = digits.toLongLong(&ok);
    return ok ? v : 0;
}

QString VersionShown(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    QStringList shown;
    for (int i = 0; i < 3; ++i)
        shown << QString::number(i < parts.size() ? parts[i].toInt() : 0);
    return shown.join(QLatin1Char('.'));
}

} // namespace tav
