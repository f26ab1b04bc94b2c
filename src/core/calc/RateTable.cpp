#include "RateTable.h"

#include <limits>

namespace tav {

namespace {

constexpr double Unbounded = std::numeric_limits<double>::infinity();

// The law states the mainland parcels in escudos (16 000$, 137 000$, 437 000$, 713 000$, 913 000$); the
// fifth converts to 3556.43, the parcel that keeps the tax continuous at 34 417.05 and 49 879.79.
constexpr RateTable MainlandTable{{
    {3990.38, 12, 0},
    {6035.45, 14, 79.81},
    {14963.94, 24, 683.35},
    {34417.05, 34, 2179.75},
    {49879.79, 38, 3556.43},
    {Unbounded, 40, 4554.02},
}};

constexpr RateTable AzoresTable{{
    {3990.38, 9.6, 0},
    {6035.45, 11.2, 63.85},
    {14963.94, 19.2, 546.68},
    {34417.05, 27.2, 1743.8},
    {49879.79, 30.4, 2845.14},
    {Unbounded, 32, 3643.22},
}};

// The fifth parcel is 2240.1 + 4% of 34 417.05, rounded to cents.
constexpr RateTable MadeiraTable{{
    {3990.38, 10, 0},
    {6035.45, 12, 79.81},
    {14963.94, 23, 743.71},
    {34417.05, 33, 2240.1},
    {49879.79, 37, 3616.78},
    {Unbounded, 39, 4614.38},
}};

} // namespace

const RateTable &RateTableFor(TaxDomicile domicile)
{
    switch (domicile) {
    case TaxDomicile::Azores:
        return AzoresTable;
    case TaxDomicile::Madeira:
        return MadeiraTable;
    default:
        return MainlandTable;
    }
}

const RateBracket &BracketOf(const RateTable &table, double incomePerQuotient)
{
    for (const RateBracket &bracket : table)
        if (incomePerQuotient <= bracket.upperBound)
            return bracket;
    return table.back(); // only a NaN gets here
}

} // namespace tav
