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
    Extended scale = 1;
    for (int i = 0; i < n; ++i)
        scale *= 10;
    volatile Extended y = static_cast<Extended>(x) * scale;
    const Extended whole = std::trunc(static_cast<Extended>(y));
    const Extended fraction = static_cast<Extended>(y) - whole;   // carries the sign of y
    const Extended bump = std::trunc(2 * fraction);
    volatile Extended result = (whole + bump) / scale;
    return static_cast<double>(static_cast<Extended>(result));
}

} // namespace tav
