#pragma once

namespace tav {

// Rounds half away from zero to n decimals. The product x * 10^n is taken in 64-bit-mantissa extended
// precision on the binary value of x, so 167.095 (stored just below) gives 167.09 and 2.345 (stored just
// above) gives 2.35. The returned double is the extended quotient rounded once more to double.
double RoundDecimals(double x, int n);
inline double Round2(double x) { return RoundDecimals(x, 2); }

} // namespace tav
