#include "CapitalGains.h"
#include "JoinedName.h"

#include "CalcConstants.h"
#include "reference/Coefficients.h"
#include "document/DocumentValues.h"
#include "document/IniFile.h"
#include "text/Rounding.h"
#include "document/DocumentNames.h"

#include <algorithm>
#include <cmath>

namespace tav {

namespace {

const QDate DayZero(1899, 12, 30);

const QString &key(const char *prefix, int n) { return JoinedName(prefix, n); }

// Row numbers of quadro 5 are texts such as "05"; anything that is not a number counts as 0.
int rowNumber(const DocumentValues &doc, const QString &k)
{
    bool ok = false;
    const int n = doc.readString(section::AnnexG, k).trimmed().toInt(&ok);
    return ok ? n : 0;
}

struct Reinvestment {
    const char *year, *firstRow, *secondRow, *value;
};
const Reinvestment Reinvestments[] = {{"14", "15", "16", "17"}, {"22", "23", "24", "25"}};

class GainsReader {
public:
    GainsReader(const DocumentValues &doc, const DevaluationCoefficients &coefficients, const QDate &today)
        : doc_(doc), coefficients_(coefficients), today_(DayNumberOf(today))
    {
    }

    double amount(const QString &k) const { return doc_.readAmount(section::AnnexG, k); }
    double raw(const QString &k) const { return doc_.readFloat(section::AnnexG, k, 0); }
    double saleDate(const QString &k) const { return doc_.readFloat(section::AnnexG, k, 0); }
    double acquisitionDate(const QString &k) const { return doc_.readFloat(section::AnnexG, k, today_); }
    double coefficient(const QString &sale, const QString &acquisition) const
    {
        return coefficients_.DevaluationCoefficient(saleDate(sale), acquisitionDate(acquisition));
    }

    // Quadro 4 rows that a reinvestment takes out of the ordinary computation. The first row of a
    // reinvestment is taken out only for a sale in its declared year; the second whatever its year.
    bool takenByReinvestment(int row, int yearOfSale) const
    {
        for (const Reinvestment &r : Reinvestments) {
            if (doc_.readInteger(section::AnnexG, QLatin1String(r.year)) == yearOfSale && rowNumber(doc_, QLatin1String(r.firstRow)) == row)
                return true;
            if (rowNumber(doc_, QLatin1String(r.secondRow)) == row)
                return true;
        }
        return false;
    }

    double realEstateBase() const
    {
        double sales = 0, corrected = 0, expenses = 0;
        for (int n = 5; n <= 12; ++n) {
            const double saleDay = saleDate(key("DR", n));
            const int yearOfSale = saleDay > 0 ? YearOfDayNumber(saleDay) : calc::NoSaleYear;
            if (takenByReinvestment(n, yearOfSale))
                continue;
            sales += amount(key("VR", n));
            corrected += coefficient(key("DR", n), key("DA", n)) * amount(key("VA", n));
            expenses += amount(key("DE", n));
        }
        return Round2(sales - (corrected + expenses));
    }

    // The gain of a reinvestment of the sale value of the own home, all figures read raw: nothing when the
    // whole sale value is reinvested, otherwise the part proportional to the value not reinvested.
    double reinvestmentGain(const Reinvestment &r, int declarationYear) const
    {
        if (doc_.readInteger(section::AnnexG, QLatin1String(r.year)) != declarationYear)
            return 0;
        const int p = rowNumber(doc_, QLatin1String(r.firstRow));
        const int q = rowNumber(doc_, QLatin1String(r.secondRow));
        if (p == 0 && q == 0)
            return 0;
        struct RowFigures {
            double sale = 0, corrected = 0, expenses = 0;
        };
        auto figures = [&](int n) {
            RowFigures f;
            f.sale = raw(key("VR", n));
            f.corrected = coefficient(key("DR", n), key("DA", n)) * raw(key("VA", n));
            f.expenses = raw(key("DE", n));
            return f;
        };
        const RowFigures fp = figures(p);
        const RowFigures fq = q != p ? figures(q) : RowFigures();
        const double saleValue = fp.sale + fq.sale;
        const double reinvested = raw(QLatin1String(r.value));
        if (saleValue <= reinvested)
            return 0;
        double gain = (fp.sale - (fp.corrected + fp.expenses)) + (fq.sale - (fq.corrected + fq.expenses));
        if (!(Round2(gain) == 0 && Round2(reinvested) == 0) && Round2(saleValue) != 0)
            gain = std::max(gain - Round2(gain * reinvested / saleValue), 0.0);
        return gain;
    }

    double correctedAcquisitions(const char *saleDatePrefix, const char *acquisitionDatePrefix, const char *valuePrefix,
                                 int first, int last) const
    {
        double corrected = 0;
        for (int n = first; n <= last; ++n)
            corrected += coefficient(key(saleDatePrefix, n), key(acquisitionDatePrefix, n)) * amount(key(valuePrefix, n));
        return corrected;
    }

    const DocumentValues &doc_;

private:
    const DevaluationCoefficients &coefficients_;
    double today_;
};

} // namespace

int YearOfDayNumber(double dayNumber)
{
    const QDate date = DayZero.addDays(qint64(std::trunc(dayNumber)));
    return date.isValid() ? date.year() : 0;
}

double DayNumberOf(const QDate &date) { return double(DayZero.daysTo(date)); }

DevaluationCoefficients::DevaluationCoefficients(CoefficientLookup lookup) : lookup_(std::move(lookup))
{
    if (!lookup_)
        lookup_ = [](int taxYear, int year) { return BuiltInCoefficient(taxYear, year); };
}

double DevaluationCoefficients::DevaluationCoefficient(double /*saleDate*/, double acquisitionDate) const
{
    const std::optional<double> c = lookup_(calc::CoefficientTaxYear, YearOfDayNumber(acquisitionDate));
    return c ? Round2(*c) : 1.0;
}

CapitalGainsQuadros ComputeCapitalGains(const DocumentValues &document, const DevaluationCoefficients &coefficients,
                                        const QDate &today)
{
    using namespace calc;
    const GainsReader g(document, coefficients, today);
    CapitalGainsQuadros q;

    double base = g.realEstateBase();
    const int declarationYear = document.readInteger(section::Household, QStringLiteral("Ano"), 2001);
    for (const Reinvestment &r : Reinvestments)
        base += g.reinvestmentGain(r, declarationYear);
    q.realEstate = std::max(Round2(base * RealEstateGainShare), 0.0);

    const double corrected6 = g.correctedAcquisitions("DR", "DA", "VA", 30, 32);
    q.intellectualProperty =
        std::max(Round2((g.amount(QStringLiteral("VRTQ6")) - (corrected6 + g.amount(QStringLiteral("DETQ6")))) * RealEstateGainShare), 0.0);

    q.contractualPositions =
        std::max(Round2((g.amount(QStringLiteral("VRTQ7")) - g.amount(QStringLiteral("VATQ7"))) * RealEstateGainShare), 0.0);

    const double corrected8 = g.correctedAcquisitions("RealData", "AqData", "AqValor", 39, 56);
    const double gain8 = g.amount(QStringLiteral("RealValorTotal")) - (corrected8 + g.amount(QStringLiteral("DepEncTotal")));
    if (document.readBool(section::AnnexG, QStringLiteral("Englob"))) {
        q.shares = std::max(Round2(SharesGainShare * gain8), 0.0);
        q.sharesShown = q.shares;
    } else {
        q.shares = 0; // not aggregated: counts only for the rate
        q.sharesShown = std::max(Round2(gain8), 0.0);
    }

    q.derivatives = Round2(DerivativesShare * g.amount(QStringLiteral("59"))) + g.amount(QStringLiteral("60")) +
                    g.amount(QStringLiteral("61")) + g.amount(QStringLiteral("62"));
    q.otherIncrements = g.amount(QStringLiteral("67"));
    q.investorClubs = Round2(SharesGainShare * std::max(g.amount(QStringLiteral("68")) - g.amount(QStringLiteral("70")), 0.0));
    return q;
}

double CapitalGainsForSelector(const CapitalGainsQuadros &q, int selector)
{
    switch (selector) {
    case 0:
        return q.realEstate + q.intellectualProperty + q.contractualPositions + q.shares + q.derivatives + q.otherIncrements +
               q.investorClubs;
    case 4:
    case 5:
        return q.realEstate;
    case 6:
    case 7:
        return q.intellectualProperty + q.contractualPositions;
    case 8:
        return q.sharesShown;
    case 9:
        return q.derivatives;
    case 10:
    case 11:
        return q.otherIncrements + q.investorClubs;
    default:
        return 0;
    }
}

double CapitalGains(const DocumentValues &document, int selector, const DevaluationCoefficients &coefficients, const QDate &today)
{
    return CapitalGainsForSelector(ComputeCapitalGains(document, coefficients, today), selector);
}

double CapitalGains(const IniFile &document, int selector, const DevaluationCoefficients &coefficients, const QDate &today)
{
    return CapitalGains(DocumentValues(document), selector, coefficients, today);
}

} // namespace tav
