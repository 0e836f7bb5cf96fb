/*
 * Derives the demodulator's work-vector and table sizes from M; an M outside 1 .. 2147483647
 * returns the defaults, all zero with fits false.
 */
#include "params/dpsk_demod_sizes.h"

#include <limits>

DpskDemodSizes dpskDemodSizes(std::int64_t M, int elementBytes) {
    DpskDemodSizes sizes;
    constexpr std::int64_t kMaxWidth = std::numeric_limits<std::int32_t>::max();
    if (M < 1 || M > kMaxWidth) {
        return sizes;
    }
    sizes.phDiffWidth = M + 1;
    sizes.phDiffBytes = sizes.phDiffWidth * elementBytes;
    sizes.tableBytes = M * static_cast<std::int64_t>(sizeof(double));
    // M = 2147483647 passes the range test, but its width of 2147483648 does not fit, so fits is
    // false while the byte counts are filled in.
    sizes.fits = sizes.phDiffWidth <= kMaxWidth;
    return sizes;
}
