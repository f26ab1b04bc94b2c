#pragma once

#include <array>

namespace tav {

// Tax domicile as the document stores it ("Agregado"/"DomFiscal").
enum class TaxDomicile { Mainland = 0, Azores = 1, Madeira = 2, Abroad = 3 };

struct RateBracket {
    double upperBound; // inclusive; the last bracket has none
    double rate;       // percent
    double parcel;     // subtracted from income × rate: keeps the tax continuous at the bounds
};

constexpr int RateBracketCount = 6;
using RateTable = std::array<RateBracket, RateBracketCount>;

// The table of the domicile: Azores and Madeira have their own; any other domicile uses the mainland one.
const RateTable &RateTableFor(TaxDomicile domicile);
// The first bracket whose upper bound the value does not exceed.
const RateBracket &BracketOf(const RateTable &table, double incomePerQuotient);

} // namespace tav
