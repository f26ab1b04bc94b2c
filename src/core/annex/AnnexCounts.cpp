#include "AnnexCounts.h"

#include "document/IniFile.h"
#include "document/DocumentNames.h"

#include <algorithm>

namespace tav {

namespace {
const QString Subjects = QStringLiteral("ABCDE");

bool AnyFlag(const IniFile &doc, const QString &section, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        if (doc.readBool(section, QString::fromLatin1(key)))
            return true;
    }
    return false;
}

// Sections prefix + n + subject + suffix, for every n of forms and every subject, in which any of the keys is true.
int CountSections(const IniFile &doc, std::initializer_list<int> forms, const QString &prefix, const QString &suffix,
                  std::initializer_list<const char *> keys)
{
    int count = 0;
    for (int n : forms) {
        for (const QChar s : Subjects) {
            if (AnyFlag(doc, prefix + QString::number(n) + s + suffix, keys))
                ++count;
        }
    }
    return count;
}
} // namespace

const std::array<const char *, AnnexCounts::Size> &AnnexCounts::keys()
{
    static const std::array<const char *, Size> k = {"AnxB", "AnxC", "AnxD", "AnxE", "AnxF", "AnxG",
                                                     "AnxG1", "AnxH", "AnxI", "AnxJ", "Outros"};
    return k;
}

int AnnexCounts::value(const QString &key) const
{
    for (int i = 0; i < Size; ++i) {
        if (key.compare(QLatin1String(keys()[i]), Qt::CaseInsensitive) == 0)
            return values[i];
    }
    return -1;
}

AnnexCounts ComputeAnnexCounts(const IniFile &doc)
{
    AnnexCounts c;
    // The third Annex B form holds documents of the previous layout.
    c[0] = CountSections(doc, {1, 2, 3}, QStringLiteral("B"), QString(), {"Dados1", "Dados2", "Dados3", "Dados4"});
    c[1] = CountSections(doc, {1, 2}, QStringLiteral("B"), QStringLiteral("-Org"),
                         {"Dados1", "Dados2", "Dados3", "Dados4"});
    c[2] = CountSections(doc, {1, 2}, QStringLiteral("D"), QString(), {"Dados1", "Dados2"});
    c[3] = doc.sectionExists(section::CapitalIncome) && doc.readBool(section::CapitalIncome, QStringLiteral("Dados")) ? 1 : 0;
    c[4] = doc.sectionExists(section::PropertyIncome) && doc.readBool(section::PropertyIncome, QStringLiteral("Dados")) ? 1 : 0;
    c[5] = AnyFlag(doc, section::AnnexG, {"Dados1", "Dados2", "Dados3", "Dados4", "Dados5"}) ? 1 : 0;
    if (doc.sectionExists(section::Shares)) {
        const int rows = doc.readCount(section::Shares, QStringLiteral("Registos"), countLimit::ShareRows);
        c[6] = (rows + ShareRowsPerG1Sheet - 1) / ShareRowsPerG1Sheet;
    }
    c[7] = AnyFlag(doc, section::AnnexH, {"Dados4", "Dados5", "Dados6", "Dados7", "Dados7A", "Dados8", "Dados9"})
        ? 1 : 0;
    c[8] = 0;
    int j = 0;
    for (const QChar s : Subjects) {
        if (doc.readBool(QStringLiteral("J") + s, QStringLiteral("Dados")))
            ++j;
    }
    c[9] = j;
    c[10] = 0;
    for (int &v : c.values)
        v = std::min(v, 99);
    return c;
}

bool AnnexCountsStored(const IniFile &doc)
{
    return doc.sectionExists(section::AnnexCounts);
}

AnnexCounts ReadAnnexCounts(const IniFile &doc)
{
    AnnexCounts c;
    for (int i = 0; i < AnnexCounts::Size; ++i)
        c[i] = std::clamp(doc.readInteger(section::AnnexCounts, QString::fromLatin1(AnnexCounts::keys()[i])), 0, 99);
    return c;
}

AnnexCounts StoredOrComputedAnnexCounts(const IniFile &doc)
{
    return AnnexCountsStored(doc) ? ReadAnnexCounts(doc) : ComputeAnnexCounts(doc);
}

void WriteAnnexCounts(IniFile &doc, const AnnexCounts &counts)
{
    for (int i = 0; i < AnnexCounts::Size; ++i)
        doc.writeInteger(section::AnnexCounts, QString::fromLatin1(AnnexCounts::keys()[i]), counts[i]);
}

} // namespace tav
