#include "DocumentNames.h"

#include "CasePath.h"
#include "DocumentValues.h"
#include "IniFile.h"

#include <QFileInfo>
#include <algorithm>

namespace tav {

namespace {
constexpr int MaxAscendants = 4;
}

QString NifKey(QChar letter) { return QStringLiteral("NFC_") + letter; }

QString NameKey(QChar letter)
{
    return letter == QLatin1Char('A') ? QStringLiteral("Nome_SujA") : QStringLiteral("Nome_") + letter;
}

QString DisabilityKey(QChar letter)
{
    return letter == QLatin1Char('A') ? QStringLiteral("Deficiente") : QStringLiteral("Deficiente_") + letter;
}

QString Over80DisabilityKey(QChar letter) { return QStringLiteral("Def80") + letter; }

namespace {

template <class Document>
int CountAscendants(const Document &document)
{
    int count = 0;
    for (int n = 1; n <= MaxAscendants; ++n) {
        if (!document.readString(section::Household, QStringLiteral("AscNFC") + QString::number(n)).isEmpty())
            ++count;
    }
    return count;
}

} // namespace

int AscendantsCount(const IniFile &document) { return CountAscendants(document); }
int AscendantsCount(const DocumentValues &document) { return CountAscendants(document); }

QStringList ListSimulations(const QString &householdDir)
{
    QStringList names;
    for (const QString &file : ListFilesNoCase(householdDir, QStringLiteral("*.SMU")))
        names << QFileInfo(file).completeBaseName();
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

QString DefinitiveTargetName(const QString &year)
{
    return year == QLatin1String("2001") ? QStringLiteral("Definitivo") : QStringLiteral("Ano ") + year;
}

QString DefinitiveTargetFile(const QString &year)
{
    return year == QLatin1String("2001") ? QStringLiteral("Definitivo.IRS") : DefinitiveTargetName(year) + QStringLiteral(".SMU");
}

} // namespace tav
