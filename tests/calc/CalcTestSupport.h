#pragma once

// Small declaration documents built in memory and a run of the engine over them.

#include "calc/CapitalGains.h"
#include "document/IniFile.h"
#include "calc/TaxEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace calctest {

// Document entries written as "Section/Key=value" (amounts with a decimal comma, as the document stores them).
using Entries = std::vector<std::string>;

inline Entries operator+(Entries a, const Entries &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline tav::IniFile MakeDocument(const Entries &entries)
{
    tav::IniFile doc;
    for (const std::string &entry : entries) {
        const QString e = QString::fromStdString(entry);
        const int slash = e.indexOf(QLatin1Char('/'));
        const int equals = e.indexOf(QLatin1Char('='), slash);
        doc.writeString(e.left(slash), e.mid(slash + 1, equals - slash - 1), e.mid(equals + 1));
    }
    return doc;
}

// The cover-page fields that make a subject present: name and taxpayer number.
inline Entries Present(char letter)
{
    const std::string name = letter == 'A' ? "Nome_SujA" : std::string("Nome_") + letter;
    return {"Agregado/" + name + "=Sujeito " + letter, std::string("Agregado/NFC_") + letter + "=10000000" + char('0' + (letter - 'A'))};
}

// Day numbers as the document stores dates.
inline std::string Day(int year, int month, int day)
{
    return std::to_string(qint64(tav::DayNumberOf(QDate(year, month, day))));
}

// A fixed "today" (an absent acquisition date takes its year) and the built-in coefficient table.
inline tav::CalculationEnvironment TestEnvironment()
{
    tav::CalculationEnvironment environment;
    environment.today = [] { return QDate(2001, 6, 15); };
    return environment;
}

// One run of the engine over a document built from entries.
class Calculation {
public:
    explicit Calculation(const Entries &entries, tav::CalculationEnvironment environment = TestEnvironment())
        : doc(MakeDocument(entries)), engine(std::move(environment))
    {
        engine.setDocument(&doc);
        engine.RunCalculation(false);
    }
    Calculation(const Calculation &) = delete;
    Calculation &operator=(const Calculation &) = delete;

    const tav::CalculationState &st() const { return engine.state(); }
    const tav::WrittenKey *written(const QString &section, const QString &key) const
    {
        for (const tav::WrittenKey &w : engine.writtenKeys())
            if (w.section == section && w.key == key)
                return &w;
        return nullptr;
    }

    tav::IniFile doc;
    tav::TaxEngine engine;
};

// Amounts the engine does not round are compared to the micro-euro; rounded ones come out exact anyway.
constexpr double Tolerance = 1e-6;

// One expected figure of the engine state, named as the state names it.
struct Expected {
    std::string figure;
    std::function<double(const tav::CalculationState &)> get;
    double value;
};
#define FIGURE(expr) #expr, [](const tav::CalculationState &st) { return double(st.expr); }

struct WorkedCase {
    std::string name;
    Entries document;
    std::vector<Expected> expected;
};

inline std::ostream &operator<<(std::ostream &out, const WorkedCase &c) { return out << c.name; }

inline std::string CaseName(const ::testing::TestParamInfo<WorkedCase> &info) { return info.param.name; }

inline void CheckWorkedCase(const WorkedCase &c)
{
    Calculation run(c.document);
    for (const Expected &e : c.expected)
        EXPECT_NEAR(e.get(run.st()), e.value, Tolerance) << e.figure;
}

} // namespace calctest
