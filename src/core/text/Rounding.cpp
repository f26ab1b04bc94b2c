#include "Rounding.h"

#include <cfloat>
#include <cmath>

namespace tav {

#if defined(__x86_64__) || defined(__i386__)
static_assert(LDBL_MANT_DIG == 64, "rounding needs the x87 extended type");
using Extended = long double;
#else
#error "RoundDecimals needs a 64-bit-mantissa extended type on this platform"
#endif

// volatile stops a fast-math build from fusing or reordering the extended steps.
double RoundDecimals(double x, int n)
{
    // Most amounts of a return are zero, and either zero rounds to +0 below: skip the extended steps.
    if (x == 0)
        return 0.0;
    Extended scale = 1;
    for (int i = 0; i < n; ++i)
        scale *= 10;
    volatile Extended y = static_cast<Extended>(x) * scale;
    const Extended whole = std::trunc(static_cast<Extended>(y));
    const Extended fraction = static_cast<Extended>(y) - whole;   // carries the sign of y
    // trunc(2 * fraction) for a fraction in (-1, 1) without a second switch of the x87 rounding mode: one
    // from a half on, else a zero of the fraction's sign (a NaN stays a NaN).
    const Extended bump = fraction >= 0.5L ? Extended(1) : fraction <= -0.5L ? Extended(-1) : fraction * 0;
    volatile Extended result = (whole + bump) / scale;
    return static_cast<double>(static_cast<Extended>(result));
}

} // namespace tav
