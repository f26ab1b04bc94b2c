#include "DocumentNames.h"

#include "DocumentValues.h"
#include "IniFile.h"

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

} // namespace tav
