#include "kernels/phase_wrap.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "kernels/trellis_constants.h"

namespace cpm {

// Within one binade of -theta, [2^(e-1), 2^e), the sums are multiples of the
// binade's unit u = 2^(e - digits): with -theta = T u and 2 pi = c u, one
// addition gives T - c rounded to an integer, that is T - d with d = floor(c)
// or floor(c) + 1 by the fraction of c, as long as T - c stays in the binade.
// Those additions are taken together; a tie (fraction one half, where the
// rounding to even alternates), the few additions that leave the binade and
// the small phases are taken one at a time.
template <class Real>
Real addTurnsUntilNonNegative(Real theta, Real twoPi) {
    constexpr int kDigits = std::numeric_limits<Real>::digits;
    constexpr std::int64_t kBinadeBottom = std::int64_t{1} << (kDigits - 1);
    const Real bulkFrom = Real(64) * twoPi;
    while (theta < Real(0)) {
        if (!(-theta >= bulkFrom)) {
            theta += twoPi;
            continue;
        }
        int e = 0;
        static_cast<void>(std::frexp(-theta, &e));
        const auto t = static_cast<std::int64_t>(std::ldexp(-theta, kDigits - e));
        const Real c = std::ldexp(twoPi, kDigits - e);
        const Real floorC = std::floor(c);
        const Real fraction = c - floorC;
        const auto q = static_cast<std::int64_t>(floorC);
        const std::int64_t d = fraction > Real(0.5) ? q + 1 : q;
        if (fraction == Real(0.5) || d < 1 || t - q - 1 < kBinadeBottom) {
            theta += twoPi;
            continue;
        }
        // Every addition from T - j d (j < n) keeps T - j d - c >= 2^(digits-1).
        const std::int64_t n = (t - q - 1 - kBinadeBottom) / d + 1;
        theta = -std::ldexp(static_cast<Real>(t - n * d), e - kDigits);
    }
    return theta;
}

template <class Real>
Real wrapNonNegative(Real theta) {
    using C = TrellisConstants<Real>;
    constexpr Real kLimit = static_cast<Real>(1048576.0) * C::kTwoPi;
    if (!(theta >= -kLimit && theta <= kLimit)) {
        theta = std::isfinite(theta) ? C::fmodOf(theta, C::kTwoPi) : Real(0);
    }
    return addTurnsUntilNonNegative(theta, C::kTwoPi);
}

template double addTurnsUntilNonNegative<double>(double, double);
template float addTurnsUntilNonNegative<float>(float, float);
template double wrapNonNegative<double>(double);
template float wrapNonNegative<float>(float);

}  // namespace cpm
