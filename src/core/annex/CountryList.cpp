/*
 * Loads the name and code pairs of the "Paises" section of the country list file and answers the
 * picker's lookups: the starting row for a typed code, the first country by initial letter, and an
 * exact code search. Entries stay in file order, and every search is linear and returns the first
 * match.
 */
#include "CountryList.h"

#include "document/CasePath.h"
#include "document/IniFile.h"

namespace tav {

QString CountryList::findIn(const QString &dir)
{
    // The name is matched without regard to case, and the entry found is joined to the directory
    // with a separator.
    const QString entry = FindEntryNoCase(dir, fileName());
    return entry.isEmpty() ? QString() : WithTrailingSeparator(dir) + entry;
}

int CountryList::load(const QString &fileName)
{
    // Cleared first so that an empty file name, or a reload, never keeps old countries.
    countries_.clear();
    if (fileName.isEmpty())
        return 0;
    IniFile ini;
    ini.open(fileName);
    const QString section = QStringLiteral("Paises");
    for (const QString &name : ini.readSection(section)) {
        const QString code = ini.readString(section, name);
        // The name is cut to 30 characters before trimming, while the code is trimmed before it is
        // cut to 3.
        countries_.push_back({name.left(NameLength).trimmed(), code.trimmed().left(CodeLength)});
    }
    return size();
}

int CountryList::positionFor(const QString &fieldText) const
{
    if (countries_.empty())
        return -1;
    const QString text = fieldText.trimmed();
    if (text.isEmpty())
        return 0;
    for (int i = 0; i < size(); ++i) {
        // This is a case-insensitive prefix match, so the text "9" stops at the first code
        // beginning with 9.
        if (countries_[i].codigo.startsWith(text, Qt::CaseInsensitive))
            return i;
    }
    const int fallback = indexOfCode(fallbackCode());
    return fallback >= 0 ? fallback : 0;
}

int CountryList::indexForLetter(QChar letter) const
{
    const QChar wanted = letter.toUpper();
    // Typed accented letters fall outside A-Z after toUpper and give -1.
    if (wanted < QLatin1Char('A') || wanted > QLatin1Char('Z'))
        return -1;
    for (int i = 0; i < size(); ++i) {
        if (InitialLetter(countries_[i].nome) == wanted)
            return i;
    }
    return -1;
}

int CountryList::indexOfCode(const QString &code) const
{
    for (int i = 0; i < size(); ++i) {
        if (countries_[i].codigo == code)
            return i;
    }
    return -1;
}

bool CountryList::containsCode(const QString &code) const
{
    return !code.isEmpty() && indexOfCode(code) >= 0;
}

QChar InitialLetter(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QChar();
    // Decomposition splits an accented letter into its base letter and a combining mark, so "É"
    // leaves 'E' at position 0.
    const QString decomposed = trimmed.left(1).normalized(QString::NormalizationForm_D);
    return decomposed.at(0).toUpper();
}

} // namespace tav
