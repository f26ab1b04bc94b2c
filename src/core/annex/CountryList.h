#pragma once

#include <QString>
#include <vector>

namespace tav {

// The list of countries of "IRS.LST" (section "Paises": the key is the country's name, the value its code),
// held in the order of the file.
struct Country {
    QString nome;   // at most 30 characters
    QString codigo; // at most 3 characters
};

class CountryList {
public:
    static constexpr int NameLength = 30;
    static constexpr int CodeLength = 3;
    static QString fallbackCode() { return QStringLiteral("999"); }
    static QString fileName() { return QStringLiteral("IRS.LST"); }

    // The list file of a directory, found without regard to the case of its name (empty when missing).
    static QString findIn(const QString &dir);

    // Reads the file; a missing or empty file leaves the list empty. Returns the number of countries.
    int load(const QString &fileName);
    const std::vector<Country> &countries() const { return countries_; }
    int size() const { return int(countries_.size()); }
    bool isEmpty() const { return countries_.empty(); }

    // Where the picker starts for the text of a country field: the first row whose code begins with the
    // text; the row of the fall-back code when none does; the first row when the text is empty.
    // -1 for an empty list; 0 when the fall-back row is missing too.
    int positionFor(const QString &fieldText) const;
    // The first country whose name begins with the letter (either case, accents ignored); -1 when none.
    int indexForLetter(QChar letter) const;
    // Whether code is exactly the code of a country of the list.
    bool containsCode(const QString &code) const;
    int indexOfCode(const QString &code) const;

private:
    std::vector<Country> countries_;
};

// The letter a name begins with, upper case and without accents ("Áustria" gives 'A').
QChar InitialLetter(const QString &name);

} // namespace tav
